// The recent-matches screen: the rows of the player's matches, the replay a
// row opens and the way back to the list without a new request, what a
// guest, an empty list and a failed request are told, and the way back to
// the lobby. The list comes from a history whose answers the test gives
// (the request itself is tested against an HTTPS peer in tests/session).

#include "lobby/RecentMatchesView.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "account/MessageView.h"
#include "account/ShellWorld.h"
#include "board/FairDiceView.h"
#include "lobby/LobbyView.h"
#include "lobby/LobbyWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "session/App.h"
#include "session/MatchSamples.h"

namespace LudoGame::test {
namespace {

namespace ui = platform::ui;
using LudoGame::testing::kMira;
using LudoGame::testing::sampleMatch;
using Answer = ApiManager::RecentMatches;

Ludo::model::RecentMatch listed(const fairplay::MatchRecord& r) {
    return {r.room, r.game.id, r.endedAt, fairplay::writeRecord(r)};
}

class RecentMatchesTest : public ::testing::Test {
  protected:
    RecentMatchesTest() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        App::instance = &app;
        signIn();
        auto& scenes = w.scenes;
        scenes.registerScene("LobbyScene", [this](ui::Node&) {
            ++lobbies;
            return platform::success();
        });
        scenes.registerScene("ReplayBoard", [this](ui::Node&) {
            ++replays;
            return platform::success();
        });
        scenes.registerScene(
            "RecentMatches",
            buildRecentMatchesScene(scenes, history,
                                    std::filesystem::path(LUDO_SOURCE_DIR) / "assets" / "layouts"));
    }
    ~RecentMatchesTest() override {
        (void)w.scenes.load("LobbyScene");
        w.frames(2);
        App::instance = nullptr;
    }

    void signIn() {
        Ludo::model::User me;
        me.userName = kMira;
        app.setUser(me);
    }
    // Opens the screen; the answers wait until `answer`.
    RecentMatchesView& open() {
        EXPECT_TRUE(w.scenes.load("RecentMatches").ok());
        w.frames(2);
        EXPECT_NE(RecentMatchesView::instance, nullptr);
        return *RecentMatchesView::instance;
    }
    void answer(Answer reply) {
        ASSERT_FALSE(asked.empty()) << "nothing was asked";
        auto done = std::move(asked.front());
        asked.pop_front();
        done(std::move(reply));
        w.frames(1);
    }
    ui::Node& screen() { return RecentMatchesView::instance->node(); }
    std::string text(ui::Node& root, std::string_view name) {
        auto* label = ui::find<ui::Label>(root, name);
        return label && label->node().activeInHierarchy() ? label->text() : "<hidden>";
    }
    bool shown(std::string_view name) {
        auto* node = ui::findNode(screen(), name);
        return node && node->activeInHierarchy();
    }

    ShellWorld w;
    App app;
    std::deque<std::function<void(Answer)>> asked;
    MatchHistory history{[this](auto done) { asked.push_back(std::move(done)); }};
    int lobbies = 0;
    int replays = 0;
};

TEST_F(RecentMatchesTest, ListsTheMatchesAndOpensTheReplayOfARow) {
    auto lost = sampleMatch("room-1-7", kLobbyStartMs - 86'400'000);
    lost.seats[0].status = 4;
    lost.seats[0].winAmount = 0;
    lost.seats[1].status = 3;
    lost.events[2].dice = lost.events[2].dice % 6 + 1;
    RecentMatchesView& view = open();
    EXPECT_EQ(text(screen(), "statusText"), RecentMatchesView::kLoading);
    answer(std::vector{listed(sampleMatch("room-1-9", kLobbyStartMs)), listed(lost),
                       Ludo::model::RecentMatch{"room-1-2", 1, kLobbyStartMs, "{"}});

    const auto rows = view.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(shown("statusText"));
    const struct {
        const char* date;
        const char* result;
        const char* players;
        const char* dice;
    } expected[] = {
        {"22 Dec 2025, 10:40", "Won · +180 chips", "Mira, Ravi", "Fair dice: verified"},
        {"21 Dec 2025, 10:40", "Lost", "Mira, Ravi", "Fair dice: NOT verified"},
        {"22 Dec 2025, 10:40", "", "", RecentMatchesView::kUnreadable.data()},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(*rows[i], "date"), expected[i].date);
        EXPECT_EQ(text(*rows[i], "result"), expected[i].result);
        EXPECT_EQ(text(*rows[i], "players"), expected[i].players);
        EXPECT_EQ(text(*ui::findNode(*rows[i], "fairDice"), "caption"), expected[i].dice);
    }
    EXPECT_EQ(text(*rows[0], "mode"), "Classic · 2 players · 100 chips");

    // The dice check of a row opens its details; the back key closes them.
    ui::find<ui::Button>(*rows[1], "fairDice")->onClick.raise();
    ASSERT_TRUE(FairDiceView::instance->node().activeSelf());
    w.stage.setBackHeld(true);
    w.frames(2);
    w.stage.setBackHeld(false);
    EXPECT_FALSE(FairDiceView::instance->node().activeSelf());
    EXPECT_EQ(lobbies, 0);

    // A row whose record cannot be read opens nothing.
    EXPECT_FALSE(rows[2]->getComponent<ui::Button>()->interactable());
    view.openReplay(2);
    w.frames(2);
    EXPECT_EQ(replays, 0);

    rows[1]->getComponent<ui::Button>()->onClick.raise();
    w.frames(2);
    EXPECT_EQ(replays, 1);
    ASSERT_NE(history.chosen(), nullptr);
    EXPECT_EQ(history.chosen()->roomName, "room-1-7");

    // Back from the replay: the same list, with no request.
    RecentMatchesView& again = open();
    EXPECT_TRUE(asked.empty()) << "the way back asked the server again";
    EXPECT_EQ(again.rows().size(), 3u);
    EXPECT_FALSE(history.chosen());

    // From the lobby it asks again; a failed refresh keeps the list and says why.
    open();
    answer(platform::Error{"Cannot reach the game's server."});
    EXPECT_EQ(RecentMatchesView::instance->rows().size(), 3u);
    ASSERT_TRUE(MessageView::instance->node().activeSelf());
    EXPECT_EQ(MessageView::instance->message->text(), "Cannot reach the game's server.");
}

TEST_F(RecentMatchesTest, AFailureAnEmptyListAndAGuestAreSaidInPlace) {
    open();
    answer(platform::Error{"The game's server answered Internal Server Error."});
    EXPECT_EQ(text(screen(), "statusText"), "The game's server answered Internal Server Error.");
    ASSERT_TRUE(shown("retryButton"));
    ui::find<ui::Button>(screen(), "retryButton")->onClick.raise();
    EXPECT_EQ(text(screen(), "statusText"), RecentMatchesView::kLoading);
    EXPECT_FALSE(shown("retryButton"));
    answer(std::vector<Ludo::model::RecentMatch>{});
    EXPECT_EQ(text(screen(), "statusText"), RecentMatchesView::kNone);
    EXPECT_TRUE(RecentMatchesView::instance->rows().empty());

    app.setUser(std::nullopt);
    open();
    EXPECT_EQ(text(screen(), "statusText"), RecentMatchesView::kGuest);
    EXPECT_TRUE(asked.empty());

    // Back to the lobby, by the button and by the back key.
    ui::find<ui::Button>(screen(), "backButton")->onClick.raise();
    w.frames(2);
    EXPECT_EQ(lobbies, 1);
    open();
    w.stage.setBackHeld(true);
    w.frames(2);
    w.stage.setBackHeld(false);
    EXPECT_EQ(lobbies, 2);
}

// The lobby's entry: a guest is asked to log in first.
TEST(LobbyView, RecentMatchesAskAGuestToLogInFirst) {
    LobbyWorld w(false);
    std::vector<std::string> loaded;
    w.shell.scenes.registerScene("RecentMatches", [&](ui::Node&) {
        loaded.push_back("RecentMatches");
        return platform::success();
    });
    w.open();
    auto* button = ui::find<ui::Button>(*w.node("Lobby"), "recentMatchesButton");
    ASSERT_NE(button, nullptr);
    button->onClick.raise();
    w.shell.frames(2);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(w.node("LogInPanel")->activeInHierarchy());
    w.signIn();
    button->onClick.raise();
    w.shell.frames(2);
    EXPECT_EQ(loaded, std::vector<std::string>{"RecentMatches"});
}

}  // namespace
}  // namespace LudoGame::test
