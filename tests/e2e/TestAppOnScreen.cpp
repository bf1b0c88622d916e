// The whole app, headless, against the whole backend on loopback, driven
// through its screens as a player does: every step is a pointer press and
// release at a widget's centre, or typed text. It starts from an empty data
// folder, opens the lobby, fetches the settings over HTTPS, connects to the
// game server they name, signs a new user up through the sign-up panel,
// logs out and in again through the login panel, and plays a two-player
// classic match against a server bot by pressing the dice and the pins,
// until the winner or loser screen; then the database's ledger, the profile
// the app holds and the lobby's header agree on the balance. A second test
// stops the backend in the middle of a match and starts it again: the app
// shows the disconnect screen, reconnects on its own and the match goes on
// from the reconnect notice. A third runs the app with its built-in settings,
// which start the backend inside it. The end screen's dice check is
// verified for a whole match and after the app itself restarts mid-match,
// and the finished match replays from the recent matches to its final board.
//
// The app runs on a fake clock of 1/60 s per frame; the servers run in real
// time with fast timers. Every wait is bounded in real time. Frames are
// drawn with the real renderer to build/.../screenshots/online-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "account/DailyBonusView.h"
#include "account/WelcomeView.h"
#include "app/AppRuntime.h"
#include "app/LocalBackend.h"
#include "board/BoardView.h"
#include "board/EndScreens.h"
#include "board/PinView.h"
#include "board/PlayerView.h"
#include "board/ReplayView.h"
#include "e2e/FastBackend.h"
#include "e2e/ScreenPlayer.h"
#include "e2e/ScreenRun.h"
#include "lobby/LobbyView.h"
#include "lobby/RecentMatchesView.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/FakeDevices.h"
#include "platform/device/Reachability.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/StageCamera.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlayerInput.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/SecureRandom.h"
#include "session/App.h"
#include "session/ServerManager.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using platform::ui::Node;
constexpr const char* kSecret = "7771234567";
constexpr const char* kEmail = "mira@example.com";
constexpr const char* kPassword = "tiger-42";

class AppOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-screen-" + server::randomHex(6));
        ASSERT_FALSE(std::filesystem::exists(folder));
        ASSERT_NO_FATAL_FAILURE(startBackend(0, 0));
        // An external deployment as far as the app knows: the test owns the
        // backend, to give it fast timers and to stop it.
        player =
            std::make_unique<ScreenPlayer>(folder / "app", BackendAddress::of(*backend), kSecret,
                                           [this](app::Settings& s) { adjustSettings(s); });
        runtime = &player->runtime();
    }
    void TearDown() override {
        player.reset();
        if (backend) backend->stop();
        backend.reset();
        std::filesystem::remove_all(folder);
    }

    // What a test changes in the settings that point at the backend.
    virtual void adjustSettings(app::Settings&) {}
    // What a test changes in the backend's settings.
    virtual void adjustBackend(server::backend::EmbeddedBackendSettings&) {}

    void startBackend(std::uint16_t gamePort, std::uint16_t webPort) {
        auto s = fastBackendSettings(folder / "backend", kSecret, gamePort, webPort);
        // The built board themes, as the app's embedded backend serves them.
        const auto themes = app::themesFolderBeside(LUDO_CONTENT_DIR);
        s.web.contentDir = (themes / "content").string();
        s.web.inventoryDir = (themes / "inventory").string();
        adjustBackend(s);
        backend = std::make_unique<server::backend::EmbeddedBackend>(std::move(s));
        const auto started = backend->start();
        ASSERT_TRUE(started.ok()) << started.error();
    }

    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return player->runUntil(done, limit);
    }
    void frames(int n) { player->frames(n); }
    void save(const std::string& shot) { player->save(shot); }

    platform::ui::Stage& stage() { return player->stage(); }
    LudoGame::LobbyView* lobby() const { return LudoGame::LobbyView::instance; }
    LudoGame::BoardView* board() const { return LudoGame::BoardView::instance; }

    static Node* shown(Node& root, std::string_view name) {
        return ScreenPlayer::shown(root, name);
    }
    Node* shown(std::string_view name) { return player->shown(name); }
    Node* shownIn(std::string_view panel, std::string_view name) {
        return player->shownIn(panel, name);
    }
    // A mouse click at the node's centre; false when no widget takes it there.
    bool click(Node* node) { return player->click(node); }
    // Clicks the field and types into it.
    bool type(Node* field, const std::string& text) { return player->type(field, text); }
    static bool shownScreen(const platform::ui::Component* view) {
        return ScreenPlayer::shownScreen(view);
    }
    std::string headerChips() { return player->headerChips(); }
    void closeWelcome() { ASSERT_NO_FATAL_FAILURE(player->closeWelcome("online-0-welcome")); }
    void closeDailyBonus() { ASSERT_NO_FATAL_FAILURE(player->closeDailyBonus()); }

    // Lobby → the sign-up panel (through the login panel) → a new account.
    void signUpThroughThePanel() {
        ASSERT_TRUE(runUntil([&] { return lobby() && shown("playClassicButton"); }))
            << "the lobby did not open";
        ASSERT_TRUE(runUntil([&] { return runtime->session().vnt()->isConnected(); }))
            << "no game-server connection";
        ASSERT_NO_FATAL_FAILURE(closeWelcome());
        save("online-1-lobby");
        ASSERT_TRUE(click(shown("playClassicButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("LogInPanel", "signUpButton") != nullptr; }))
            << "a guest's classic game asks for a login";
        frames(30);  // the pop-up animation
        ASSERT_TRUE(click(shownIn("LogInPanel", "signUpButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("SignUpPanel", "signUpButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(type(shownIn("SignUpPanel", "userName"), "Mira"));
        ASSERT_TRUE(type(shownIn("SignUpPanel", "emailId"), kEmail));
        ASSERT_TRUE(type(shownIn("SignUpPanel", "password"), kPassword));
        save("online-2-sign-up");
        ASSERT_TRUE(click(shownIn("SignUpPanel", "signUpButton")));
        ASSERT_TRUE(runUntil([&] {
            const auto& user = LudoGame::App::instance->user();
            return user && user->userName == kEmail && !shown("SignUpPanel");
        })) << "the sign-up did not sign the player in";
        ASSERT_NO_FATAL_FAILURE(closeDailyBonus());
    }

    // The header's log-out button, then the login panel with the password.
    // With a web server the app cannot use: the lobby opens quietly (offline
    // play needs no server); Classic says why online play cannot start, and
    // so does a login, at once, with no loader. Draws the message as `shot`.
    void tellsWhyOnlinePlayCannotStart(const std::string& expected, const char* shot) {
        ASSERT_TRUE(runUntil([&] { return lobby() && shown("playClassicButton"); }));
        ASSERT_TRUE(runUntil([&] {
            return LudoGame::ServerManager::connectionProblem() == expected;
        })) << "the settings request did not fail as it should";
        frames(10);
        EXPECT_EQ(shown("MessageView"), nullptr) << "the opening is not the moment to complain";
        EXPECT_FALSE(LudoGame::App::instance->gameSettingData());
        const auto message = [&]() -> std::string {
            Node* m = shownIn("MessageView", "message");
            return m ? m->getComponent<platform::ui::Label>()->text() : "";
        };
        ASSERT_TRUE(click(shown("playClassicButton")));
        ASSERT_TRUE(runUntil([&] { return !message().empty(); }));
        EXPECT_EQ(message(), expected);
        frames(30);
        save(shot);

        ASSERT_TRUE(click(shownIn("MessageView", "okButton")));
        ASSERT_TRUE(runUntil([&] { return !shown("MessageView"); }));
        ASSERT_NO_FATAL_FAILURE(logInThroughThePanel("profileButton", kEmail, kPassword));
        frames(2);
        EXPECT_FALSE(shown("LoaderView")) << "a login nobody can answer waits behind the loader";
        EXPECT_EQ(message(), expected);
    }

    // `opener` (a lobby button that asks a guest to log in), then the login
    // panel with these inputs and its login button.
    void logInThroughThePanel(const char* opener, const std::string& email,
                              const std::string& password) {
        ASSERT_TRUE(click(shown(opener)));
        ASSERT_TRUE(runUntil([&] { return shownIn("LogInPanel", "logInButton") != nullptr; }));
        frames(30);  // the pop-up animation
        ASSERT_TRUE(type(shownIn("LogInPanel", "userName"), email));
        ASSERT_TRUE(type(shownIn("LogInPanel", "password"), password));
        ASSERT_TRUE(click(shownIn("LogInPanel", "logInButton")));
    }

    void logOutAndInAgain() {
        frames(30);
        ASSERT_TRUE(click(shown("logOutButton"))) << "no log-out button after the sign-up";
        ASSERT_TRUE(runUntil([&] { return !LudoGame::App::instance->user(); }));
        ASSERT_NO_FATAL_FAILURE(logInThroughThePanel("playClassicButton", kEmail, kPassword));
        ASSERT_TRUE(runUntil([&] {
            const auto& user = LudoGame::App::instance->user();
            return user && user->userName == kEmail && !shown("LogInPanel");
        })) << "the login did not sign the player in";
        ASSERT_NO_FATAL_FAILURE(closeDailyBonus());
    }

    // Classic, two players, the first fee, Play: the online board opens.
    void startAClassicMatch() {
        frames(30);
        ASSERT_TRUE(click(shown("playClassicButton")));
        ASSERT_TRUE(runUntil(
            [&] { return shownIn("selectColorAndPlayerPanel", "playButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(click(shownIn("selectColorAndPlayerPanel", "2playerToggle")));
        save("online-3-selection");
        ASSERT_TRUE(click(shownIn("selectColorAndPlayerPanel", "playButton")));
        ASSERT_TRUE(runUntil([&] { return board() != nullptr; })) << "no board opened";
    }

    // Plays as a person would until `stop`: rolls when the board's dice
    // button may be pressed and taps a pin that shows its ring. Returns
    // false when `limit` of real time ran out.
    bool play(const std::function<bool()>& stop,
              std::chrono::milliseconds limit = std::chrono::seconds(90)) {
        return runUntil(
            [&] {
                if (stop()) return true;
                LudoGame::BoardView* b = board();
                if (!b) return false;
                platform::ui::Button* dice = b->diseSpriteHolder;
                if (dice && dice->interactable() && dice->node().activeInHierarchy() && b->dice &&
                    b->dice->canDiceRoll) {
                    if (click(&dice->node())) ++diceClicks;
                    return false;
                }
                for (LudoGame::PinView* pin : b->pinList) {
                    auto* ring = pin->rotatePinBottomImage.get();
                    if (ring && ring->node().activeInHierarchy() && click(&pin->node())) {
                        ++pinClicks;
                        frames(3);  // one tap, then wait for the answer
                        break;
                    }
                }
                return false;
            },
            limit);
    }
    bool matchOver() const {
        return shownScreen(LudoGame::CongratulationView::instance) ||
               shownScreen(LudoGame::LoseView::instance);
    }
    // The fair-dice line of the end screen shown.
    std::string endScreenFairDice() {
        Node* screen = shownScreen(LudoGame::CongratulationView::instance)
                           ? &LudoGame::CongratulationView::instance->node()
                           : &LudoGame::LoseView::instance->node();
        Node* line = shown(*screen, "fairDice");
        auto* caption = line ? platform::ui::find<platform::ui::Label>(*line, "caption") : nullptr;
        return caption ? caption->text() : "<no fair-dice line>";
    }
    // The board's pins as (id, route index).
    std::vector<std::pair<int, int>> boardPins() const {
        std::vector<std::pair<int, int>> pins;
        for (const LudoGame::PinView* pin : board()->pinList)
            if (pin->id != 0) pins.emplace_back(pin->id, pin->currentPositon);
        std::sort(pins.begin(), pins.end());
        return pins;
    }

    // The ledger's chip rows of the account chain up to its balance.
    server::Money ledgerBalance() {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        EXPECT_TRUE(db) << db.error();
        if (!db) return -1;
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        const auto account = accounts.byUserName(kEmail);
        EXPECT_TRUE(account);
        if (!account) return -1;
        server::Ledger ledger(**db, server::systemWallClock());
        server::Money previous = -1;
        for (const auto& entry : ledger.entriesOf(account->id)) {
            if (entry.wallet != server::Wallet::Chips) continue;
            if (previous >= 0) {
                EXPECT_EQ(entry.balanceAfter, previous + entry.amount) << entry.reason;
            }
            previous = entry.balanceAfter;
        }
        EXPECT_EQ(previous, account->chips) << "the last ledger row is not the balance";
        return account->chips;
    }

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    std::unique_ptr<ScreenPlayer> player;
    app::AppRuntime* runtime = nullptr;
    int diceClicks = 0;
    int pinClicks = 0;
};

TEST_F(AppOnScreen, ANewPlayerSignsUpAndPlaysAClassicMatchToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    ASSERT_NO_FATAL_FAILURE(logOutAndInAgain());
    EXPECT_EQ(headerChips(), "1000");
    ASSERT_NO_FATAL_FAILURE(startAClassicMatch());

    bool shotTaken = false;
    ASSERT_TRUE(play([&] {
        if (!shotTaken && pinClicks >= 3) {
            save("online-4-board");
            shotTaken = true;
        }
        return matchOver();
    })) << "the match did not end ("
        << diceClicks << " dice, " << pinClicks << " pins)";
    frames(60);
    save("online-5-end");
    EXPECT_GT(diceClicks, 0);
    EXPECT_GT(pinClicks, 0);
    std::cout << diceClicks << " dice clicks, " << pinClicks << " pin clicks\n";

    // The app checked the dice it was shown against the server's reveal,
    // with its own seed among the table's, and the end screen says so.
    EXPECT_EQ(endScreenFairDice(), "Fair dice: verified");
    const auto& verdict = board()->fairDice().verdict();
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->verified) << verdict->problem;
    ASSERT_TRUE(board()->fairDice().witness().ownSeed());
    EXPECT_GT(verdict->rolls.size(), 10u);
    frames(180);  // the last pin's walk, under the end screen
    const auto livePins = boardPins();

    // The balance: 1000 chips, less the fee of 100, plus the prize of 180
    // for a win; the app's profile shows the ledger's figure.
    const bool won = shownScreen(LudoGame::CongratulationView::instance);
    const server::Money balance = ledgerBalance();
    EXPECT_EQ(balance, server::moneyFromUnits(won ? 1000 - 100 + 180 : 900));
    ASSERT_TRUE(runUntil([&] {
        const auto& user = LudoGame::App::instance->user();
        return user && server::moneyFromUnits(user->totalAmount) == balance;
    })) << "the profile does not show the ledger's balance";

    // Back in the lobby, the header shows it too.
    Node* endScreen = won ? &LudoGame::CongratulationView::instance->node()
                          : &LudoGame::LoseView::instance->node();
    ASSERT_TRUE(click(shown(*endScreen, "backButton")));
    ASSERT_TRUE(runUntil([&] { return lobby() && shown("playClassicButton"); }));
    EXPECT_EQ(headerChips(), won ? "1080" : "900");
    frames(30);
    save("online-6-lobby-after");

    // The match is in the player's recent matches, and its replay at ×4
    // ends on the board the match ended on.
    ASSERT_TRUE(click(shown("recentMatchesButton")));
    ASSERT_TRUE(runUntil([&] {
        auto* list = LudoGame::RecentMatchesView::instance;
        return list && list->rows().size() == 1;
    })) << "the match is not in the recent matches";
    frames(10);
    save("online-6a-recent-matches");
    Node* row = LudoGame::RecentMatchesView::instance->rows().front();
    EXPECT_EQ(platform::ui::find<platform::ui::Label>(*row, "result")->text(),
              won ? "Won · +180 chips" : "Lost");
    EXPECT_EQ(platform::ui::find<platform::ui::Label>(*shown(*row, "fairDice"), "caption")->text(),
              "Fair dice: verified");
    ASSERT_TRUE(click(row));
    ASSERT_TRUE(runUntil([&] { return LudoGame::ReplayView::instance != nullptr; }));
    ASSERT_TRUE(click(shown("speed4")));
    ASSERT_TRUE(runUntil([&] { return LudoGame::ReplayView::instance->finished(); },
                         std::chrono::seconds(60)))
        << "the replay did not end";
    frames(180);  // the last pin's walk
    save("online-6b-replay-end");
    EXPECT_EQ(boardPins(), livePins);
    ASSERT_TRUE(click(shownIn("ReplayControls", "backButton")));
    ASSERT_TRUE(runUntil([&] { return LudoGame::RecentMatchesView::instance != nullptr; }));
    ASSERT_TRUE(click(shownIn("RecentMatches", "backButton")));
    ASSERT_TRUE(runUntil([&] { return lobby() && shown("playClassicButton"); }));
    frames(30);

    // The lobby's Exit asks first; "yes" closes the app.
    bool quit = false;
    runtime->setQuit([&] { quit = true; });
    ASSERT_TRUE(click(shownIn("Lobby", "backButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("exitPanel", "yesButton") != nullptr; }));
    EXPECT_FALSE(quit);
    ASSERT_TRUE(click(shownIn("exitPanel", "yesButton")));
    EXPECT_TRUE(quit);
    runtime->setQuit({});
}

// The lobby's free-coins button: a rewarded ad watched to its end is paid
// by the server (the first step of its ladder), the header shows the
// ledger's new balance and the button counts one step less.
// With the promotions' art, whose pictures the house ad network's creatives
// show: its ads reach the screen.
class AppOnScreenWithAds : public AppOnScreen {
  protected:
    void adjustBackend(server::backend::EmbeddedBackendSettings& s) override {
        s.web.promotionDir =
            (std::filesystem::path(LUDO_CONTENT_DIR) / "Texture/Promotion").string();
    }
};

TEST_F(AppOnScreenWithAds, AFreeCoinsVideoWatchedToItsEndPaysWhatTheLedgerShows) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    ASSERT_TRUE(runUntil([&] { return headerChips() == "1000"; }));
    const auto label = [&](std::string_view name) {
        auto* l = platform::ui::find<platform::ui::Label>(stage().root(), name);
        return l ? l->text() : "<none>";
    };
    ASSERT_TRUE(runUntil([&] { return label("adsCountText") == "x 4"; }));
    EXPECT_EQ(label("rewardText"), "1100");
    frames(30);
    save("online-7a-free-coins");
    ASSERT_TRUE(click(shown("getCoinButton")));
    ASSERT_TRUE(runUntil([&] { return uitest::adOnScreen(stage().root()); }))
        << "no rewarded ad came";
    EXPECT_EQ(label("adsCountText"), "x 3") << "the step is used when the ad is ready";
    EXPECT_EQ(label("rewardText"), "900");
    // Watched to its end: the countdown runs out (closing sooner forgoes it).
    ASSERT_TRUE(runUntil([&] {
        auto* ads = platform::ui::findNode(stage().root(), "Ads");
        return ads && !uitest::shownNode(*ads, "countdown");
    }));
    ASSERT_TRUE(uitest::clickCentre(stage(), uitest::adCloseButton(stage().root())));
    ASSERT_TRUE(runUntil([&] { return headerChips() == "1200"; }))
        << "the header does not show the paid reward: " << headerChips();
    EXPECT_EQ(ledgerBalance(), server::moneyFromUnits(1200));
    EXPECT_EQ(LudoGame::App::instance->user()->totalAmount, 1200.0f);
    frames(30);
    save("online-7c-free-coins-paid");
}

// A player below 500 chips meets the low-coin offer at sign-in: it counts
// down from five seconds and starts its video by itself; watched to its
// end, the server pays the next multiple of 100 above the shortfall.
class AppOnScreenLowOnChips : public AppOnScreenWithAds {
  protected:
    void adjustBackend(server::backend::EmbeddedBackendSettings& s) override {
        AppOnScreenWithAds::adjustBackend(s);
        s.game.lobby.startChips = server::moneyFromUnits(350);
    }
};

TEST_F(AppOnScreenLowOnChips, TheLowCoinOfferStartsItsVideoAndTheServerPaysIt) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    ASSERT_TRUE(runUntil([&] { return shownIn("AdIntroView", "countdown") != nullptr; }))
        << "no low-coin offer";
    const auto label = [&](std::string_view panel, std::string_view name) {
        Node* n = shownIn(panel, name);
        auto* l = n ? n->getComponent<platform::ui::Label>() : nullptr;
        return l ? l->text() : "<none>";
    };
    EXPECT_EQ(label("AdIntroView", "message"), "Watch this video and receive \n200 coins");
    frames(30);
    save("online-8a-low-coin-offer");
    ASSERT_TRUE(runUntil([&] { return uitest::adOnScreen(stage().root()); }))
        << "the offer's video did not start by itself";
    EXPECT_TRUE(runUntil([&] { return !shown("AdIntroView"); })) << "the offer stays open";
    ASSERT_TRUE(runUntil([&] {
        auto* ads = platform::ui::findNode(stage().root(), "Ads");
        return ads && !uitest::shownNode(*ads, "countdown");
    }));
    ASSERT_TRUE(uitest::clickCentre(stage(), uitest::adCloseButton(stage().root())));
    ASSERT_TRUE(runUntil([&] { return headerChips() == "550"; }))
        << "the header does not show the paid offer: " << headerChips();
    EXPECT_EQ(ledgerBalance(), server::moneyFromUnits(550));
}

TEST_F(AppOnScreen, AMatchGoesOnAfterTheBackendRestarts) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    ASSERT_NO_FATAL_FAILURE(startAClassicMatch());
    ASSERT_TRUE(play([&] { return pinClicks >= 2 || matchOver(); })) << "the match did not start";
    ASSERT_FALSE(matchOver()) << "the match ended before the restart";

    // The backend goes away in the middle of the match...
    const std::uint16_t gamePort = backend->gamePort();
    const std::uint16_t webPort = backend->webPort();
    backend->stop();
    backend.reset();
    ASSERT_TRUE(runUntil([&] { return shownScreen(LudoGame::DisconnectView::instance); }))
        << "no disconnect screen";
    EXPECT_EQ(LudoGame::DisconnectView::instance->message->text(),
              "You are disconnected \n try to reconnect");
    save("online-7-disconnected");

    // ... and comes back on the same ports over the same data folder.
    ASSERT_NO_FATAL_FAILURE(startBackend(gamePort, webPort));
    ASSERT_EQ(backend->gamePort(), gamePort) << "the game port was taken meanwhile";
    ASSERT_TRUE(runUntil([&] { return !shownScreen(LudoGame::DisconnectView::instance); }))
        << "the app did not reconnect into the match";
    ASSERT_NE(board(), nullptr);
    EXPECT_FALSE(board()->reconnectGame.rooms.empty());

    const int pinsBefore = pinClicks;
    ASSERT_TRUE(play([&] { return matchOver(); }))
        << "the match did not go on to its end after the restart";
    EXPECT_GT(pinClicks, pinsBefore);
    save("online-8-end-after-restart");
    // The dice check went on over the reconnection: the server resent the
    // seeds and the rolls missed while the backend was away.
    EXPECT_EQ(endScreenFairDice(), "Fair dice: verified");
    const bool won = shownScreen(LudoGame::CongratulationView::instance);
    EXPECT_EQ(ledgerBalance(), server::moneyFromUnits(won ? 1000 - 100 + 180 : 900));
}

// The app closes in the middle of a match and starts again over its data
// folder: it logs in with its token, goes back into the match from the
// reconnect notice, rebuilds its dice check from what the server resends
// (with the seed it sent before the restart, not a second one), and the end
// screen says the dice are verified.
TEST_F(AppOnScreen, TheDiceAreStillCheckedAfterTheAppRestartsMidMatch) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    ASSERT_NO_FATAL_FAILURE(startAClassicMatch());
    ASSERT_TRUE(play([&] { return pinClicks >= 2 || matchOver(); })) << "the match did not start";
    ASSERT_FALSE(matchOver()) << "the match ended before the restart";
    ASSERT_TRUE(board()->fairDice().witness().ownSeed()) << "the server took no seed of the app";
    const std::string seed = *board()->fairDice().witness().ownSeed();
    const std::size_t rollsSeen = board()->fairDice().witness().rolls().size();

    player->restart();
    runtime = &player->runtime();
    ASSERT_TRUE(runUntil([&] { return board() != nullptr; }))
        << "the app did not go back into its match";
    ASSERT_TRUE(runUntil([&] { return board()->fairDice().witness().rolls().size() >= rollsSeen; }))
        << "the rolls before the restart were not resent";
    EXPECT_EQ(board()->fairDice().witness().ownSeed(), seed);
    ASSERT_TRUE(play([&] { return matchOver(); })) << "the match did not go on to its end";
    frames(60);
    save("online-9-end-after-app-restart");
    EXPECT_EQ(endScreenFairDice(), "Fair dice: verified");
    const auto& verdict = board()->fairDice().verdict();
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->verified) << verdict->problem;
    // Every roll of the match was seen, the ones before the restart too.
    EXPECT_EQ(board()->fairDice().witness().rolls().size(), verdict->rolls.size());
    EXPECT_EQ(verdict->rolls.front().index, 0u);
}

// The lobby's panels as a new player meets them, against the real backend:
// a refused login keeps the guest's name, sign-up names the first wrong
// field in the form's order, the classic list offers bite as a mode of its
// own, the turbo panel says turbo, the private-table panel shows the prize,
// and Exit asks about closing the app.
TEST_F(AppOnScreen, ThePanelsANewPlayerMeets) {
    ASSERT_TRUE(runUntil([&] { return lobby() && runtime->session().vnt()->isConnected(); }));
    ASSERT_NO_FATAL_FAILURE(closeWelcome());
    const auto messageText = [&]() -> std::string {
        Node* m = shownIn("MessageView", "message");
        return m ? m->getComponent<platform::ui::Label>()->text() : "";
    };
    const auto dismiss = [&] {
        ASSERT_TRUE(click(shownIn("MessageView", "okButton")));
        ASSERT_TRUE(runUntil([&] { return !shown("MessageView"); }));
    };
    const auto header = [&] {
        return platform::ui::find<platform::ui::Label>(stage().root(), "fullName")->text();
    };

    // A refused login.
    ASSERT_NO_FATAL_FAILURE(
        logInThroughThePanel("profileButton", "nobody@example.com", "wrong-pass"));
    ASSERT_TRUE(runUntil([&] { return !messageText().empty(); }));
    frames(20);
    EXPECT_EQ(header(), "Guest");
    save("online-panels-1-login-refused");
    ASSERT_NO_FATAL_FAILURE(dismiss());

    // Sign-up, with the fields checked in the form's order.
    ASSERT_TRUE(click(shownIn("LogInPanel", "signUpButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("SignUpPanel", "signUpButton") != nullptr; }));
    frames(30);
    ASSERT_TRUE(click(shownIn("SignUpPanel", "signUpButton")));
    ASSERT_TRUE(runUntil([&] { return !messageText().empty(); }));
    EXPECT_EQ(messageText(), "Please enter your full name.");
    frames(20);
    save("online-panels-2-sign-up-name-first");
    ASSERT_NO_FATAL_FAILURE(dismiss());
    ASSERT_TRUE(type(shownIn("SignUpPanel", "userName"), "Mira"));
    ASSERT_TRUE(click(shownIn("SignUpPanel", "signUpButton")));
    ASSERT_TRUE(runUntil([&] { return !messageText().empty(); }));
    EXPECT_EQ(messageText(), "Please enter a valid e-mail address.");
    ASSERT_NO_FATAL_FAILURE(dismiss());
    ASSERT_TRUE(type(shownIn("SignUpPanel", "emailId"), kEmail));
    ASSERT_TRUE(type(shownIn("SignUpPanel", "password"), kPassword));
    ASSERT_TRUE(click(shownIn("SignUpPanel", "signUpButton")));
    ASSERT_TRUE(runUntil([&] {
        const auto& user = LudoGame::App::instance->user();
        return user && !shown("SignUpPanel") && header() == "Mira";
    })) << "the sign-up did not sign the player in";
    ASSERT_NO_FATAL_FAILURE(closeDailyBonus());
    frames(30);

    // Classic: chips games only, classic then bite as its own mode.
    const auto panelText = [&](const char* panel, const char* label) {
        Node* n = shownIn(panel, label);
        return n ? n->getComponent<platform::ui::Label>()->text() : std::string("<hidden>");
    };
    // Waits until `panel` shows the entry fee `entry`.
    const auto showsEntry = [&](const char* panel, const char* entry) {
        return runUntil([&] { return panelText(panel, "EntryAmountText") == entry; });
    };
    // Draws the panel as `shot`, then closes it.
    const auto saveAndClose = [&](const char* panel, const char* shot) {
        frames(20);
        save(shot);
        ASSERT_TRUE(click(shownIn(panel, "backButton")));
        ASSERT_TRUE(runUntil([&] { return !shown(panel); }));
    };
    const char* const online = "selectColorAndPlayerPanel";
    ASSERT_TRUE(click(shown("playClassicButton")));
    ASSERT_TRUE(showsEntry(online, "100")) << "the classic panel shows no first game";
    EXPECT_EQ(panelText(online, "title"), "Online Classic");
    ASSERT_NE(shownIn(online, "biteModeToggle"), nullptr);
    for (const auto& game : LudoGame::LobbyView::instance->gameListClassicResponses->GAME) {
        EXPECT_EQ(game.gameType, Ludo::model::Game::GameType::FUN) << game.id;
    }
    frames(20);
    save("online-panels-3-classic");
    ASSERT_TRUE(click(shownIn(online, "biteModeToggle")));
    ASSERT_TRUE(showsEntry(online, "200")) << "no bite game";
    EXPECT_EQ(panelText(online, "WinAmountText"), "360");
    ASSERT_NO_FATAL_FAILURE(saveAndClose(online, "online-panels-4-bite"));

    // Turbo says so.
    ASSERT_TRUE(click(shown("playTurboButton")));
    ASSERT_TRUE(showsEntry(online, "100"));
    EXPECT_EQ(panelText(online, "title"), "Online Turbo");
    EXPECT_EQ(shownIn(online, "biteModeToggle"), nullptr);
    ASSERT_NO_FATAL_FAILURE(saveAndClose(online, "online-panels-5-turbo"));

    // The private-table panel: four-player games with their prizes.
    const char* const friends = "PrivateTablePlayerSeclectPanel";
    ASSERT_TRUE(click(shown("playClassicFriendButton")));
    ASSERT_TRUE(showsEntry(friends, "100"));
    EXPECT_EQ(panelText(friends, "WinAmountText"), "360");
    ASSERT_NO_FATAL_FAILURE(saveAndClose(friends, "online-panels-6-private-table"));

    // Exit asks about the app.
    ASSERT_TRUE(click(shownIn("Lobby", "backButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("exitPanel", "noButton") != nullptr; }));
    EXPECT_EQ(panelText("exitPanel", "exitText"), "Do you want to close\nLudo Tavolin?");
    save("online-panels-7-exit");
    ASSERT_TRUE(click(shownIn("exitPanel", "noButton")));
}

// Logging out from the lobby while the match goes on without the player:
// the board was left through the disconnect screen.
// The store and the inventory as a player meets them: diamonds bought
// through the store's purchase sheet (credited through the ledger, the
// header follows), a board theme bought with them and picked, and a game
// against the computer on that board, downloaded on the way. Draws
// screenshots/store-*.png and prints the download-and-open figures.
TEST_F(AppOnScreen, DiamondsFromTheStoreBuyABoardThemeThatTheNextGameIsPlayedOn) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    frames(30);
    const auto labelIn = [&](std::string_view panel, std::string_view name) -> std::string {
        Node* p = shown(panel);
        auto* label = p ? platform::ui::find<platform::ui::Label>(*p, name) : nullptr;
        return label ? label->text() : "<none>";
    };

    // The store: the diamond packs, the first one through the sheet.
    ASSERT_TRUE(click(shown("purchaseCoinButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("StoreView", "diamondsTab") != nullptr; }));
    frames(30);
    ASSERT_TRUE(click(shownIn("StoreView", "diamondsTab")));
    ASSERT_TRUE(runUntil([&] { return shownIn("DiamondPanel", "priceButton") != nullptr; }))
        << "no diamond packs";
    const std::string diamondsBefore = labelIn("StoreView", "diamondText");
    save("store-1-diamonds");
    ASSERT_TRUE(click(shownIn("DiamondPanel", "priceButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("PurchaseSheet", "buyButton") != nullptr; }));
    frames(30);
    save("store-2-purchase-sheet");
    ASSERT_TRUE(click(shownIn("PurchaseSheet", "buyButton")));
    ASSERT_TRUE(runUntil([&] {
        return !shown("PurchaseSheet") && labelIn("StoreView", "diamondText") != diamondsBefore;
    })) << "the header kept "
        << diamondsBefore;
    const std::string diamondsAfter = labelIn("StoreView", "diamondText");
    save("store-3-credited");
    {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        ASSERT_TRUE(db) << db.error();
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        const auto account = accounts.byUserName(kEmail);
        ASSERT_TRUE(account);
        int diamondRows = 0;
        for (const auto& entry :
             server::Ledger(**db, server::systemWallClock()).entriesOf(account->id))
            if (entry.wallet == server::Wallet::Diamond) ++diamondRows;
        EXPECT_EQ(diamondRows, 1) << "one ledger row for the pack";
        EXPECT_GT(account->diamond, 0);
    }
    ASSERT_TRUE(click(shownIn("StoreView", "closeButton")));
    ASSERT_TRUE(runUntil([&] { return !shown("StoreView"); }));
    frames(10);

    // The inventory: the Royal board, bought with diamonds, then picked.
    ASSERT_TRUE(click(shown("themesButton")));
    const auto royalRow = [&]() -> Node* {
        Node* panel = shown("TheamePanel");
        if (!panel) return nullptr;
        Node* found = nullptr;
        const std::function<void(Node&)> walk = [&](Node& n) {
            auto* label = n.getComponent<platform::ui::Label>();
            if (!found && n.name() == "nameText" && label && label->text() == "Royal Board" &&
                n.activeInHierarchy())
                found = n.parent();
            for (std::size_t i = 0; i < n.childCount(); ++i) walk(*n.child(i));
        };
        walk(*panel);
        return found;
    };
    ASSERT_TRUE(runUntil([&] { return royalRow() != nullptr; })) << "no Royal row";
    frames(30);
    save("store-4-themes");
    ASSERT_TRUE(click(shown(*royalRow(), "thumbnail")));
    ASSERT_TRUE(runUntil([&] { return shownIn("TheameDetailView", "buyButton") != nullptr; }));
    frames(30);
    ASSERT_TRUE(click(shownIn("TheameDetailView", "buyButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("ConfirmView", "PositiveButton") != nullptr; }));
    frames(30);
    ASSERT_TRUE(click(shownIn("ConfirmView", "PositiveButton")));
    ASSERT_TRUE(runUntil([&] { return royalRow() && shown(*royalRow(), "toggle"); }))
        << "the Royal board was not bought";
    frames(30);
    save("store-5-royal-bought");
    if (shownIn("MessageView", "okButton")) {
        ASSERT_TRUE(click(shownIn("MessageView", "okButton")));
        ASSERT_TRUE(runUntil([&] { return !shown("MessageView"); }));
    }
    EXPECT_TRUE(runUntil([&] { return labelIn("InventoryView", "diamondText") != diamondsAfter; },
                         std::chrono::seconds(5)))
        << "the header kept " << diamondsAfter << " after the price";
    ASSERT_TRUE(click(shown(*royalRow(), "toggle")));
    frames(5);
    const auto pick = runtime->web().gameUtil().cachedTheam();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->prefabId, "Theme/Royal");
    save("store-6-royal-picked");
    ASSERT_TRUE(click(shownIn("InventoryView", "closeButton")));
    ASSERT_TRUE(runUntil([&] { return !shown("InventoryView"); }));
    frames(10);

    // A game against the computer: the theme comes down, the board wears it.
    ASSERT_TRUE(click(shown("playWithComputerButton")));
    ASSERT_TRUE(runUntil([&] { return shown("withComputerPlayerButton") != nullptr; }));
    frames(30);
    const auto tapped = Clock::now();
    ASSERT_TRUE(click(shown("withComputerPlayerButton")));
    const auto boardPicture = [&]() -> std::string {
        auto* picture = board()
                            ? platform::ui::find<platform::ui::Image>(board()->node(), "boardImage")
                            : nullptr;
        return picture ? picture->sprite() : "";
    };
    ASSERT_TRUE(runUntil([&] { return !boardPicture().empty(); })) << "no board opened";
    const auto firstFrame = Clock::now();
    EXPECT_EQ(boardPicture(), "Theme/Royal/board");
    EXPECT_FALSE(shown("MessageView")) << "the theme came down whole";
    frames(60);
    // The app's own pictures, the downloaded theme's among them.
    rendertest::StageCamera themed{runtime->content(),
                                   std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots"};
    themed.save(stage(), player->loop.time(), "store-7-royal-board");
    std::uintmax_t bytes = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder / "app" / "content"))
        if (f.is_regular_file()) bytes += f.file_size();
    std::cout << "themed board, first time: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(firstFrame - tapped).count()
              << " ms from the tap to the board's first frame, " << bytes
              << " bytes downloaded on disk\n";
}

TEST_F(AppOnScreen, LoggingOutWithAMatchStillRunningAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(signUpThroughThePanel());
    ASSERT_NO_FATAL_FAILURE(startAClassicMatch());
    ASSERT_TRUE(play([&] { return pinClicks >= 1 || matchOver(); })) << "the match did not start";
    ASSERT_FALSE(matchOver());
    backend->stop();
    ASSERT_TRUE(runUntil([&] { return shownScreen(LudoGame::DisconnectView::instance); }));
    ASSERT_TRUE(click(shownIn("DisconnectView", "backButton")));
    ASSERT_TRUE(runUntil([&] { return lobby() && shown("logOutButton"); }));
    frames(30);

    ASSERT_TRUE(click(shown("logOutButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("ConfirmView", "NagativeButton") != nullptr; }))
        << "no question before logging out";
    frames(20);
    save("online-logout-during-a-match");
    ASSERT_TRUE(click(shownIn("ConfirmView", "NagativeButton")));
    frames(5);
    EXPECT_TRUE(LudoGame::App::instance->user().has_value());
    ASSERT_TRUE(click(shown("logOutButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("ConfirmView", "PositiveButton") != nullptr; }));
    ASSERT_TRUE(click(shownIn("ConfirmView", "PositiveButton")));
    EXPECT_FALSE(LudoGame::App::instance->user().has_value());
    backend.reset();
}

// `--server URL` at a web server the app cannot use: the lobby says why at
// once, and the login panel, with no game server to ask, says so too instead
// of waiting behind the loader.
class AppAgainstAnUntrustedWebServer : public AppOnScreen {
  protected:
    // The backend's own certificate is not given: only the system's CAs.
    void adjustSettings(app::Settings& s) override { s.caFile.clear(); }
};

class AppAgainstAnUnreachableWebServer : public AppOnScreen {
  protected:
    void adjustSettings(app::Settings& s) override {
        // A port nothing listens on: the backend's own, once it is stopped.
        auto gone = std::make_unique<server::backend::EmbeddedBackend>(
            fastBackendSettings(folder / "gone", kSecret));
        ASSERT_TRUE(gone->start().ok());
        s.apiBaseUrl = s.apiBaseUrlLocal = gone->baseUrl();
        unreachable = s.apiBaseUrlLocal;
        gone->stop();
    }
    std::string unreachable;
};

TEST_F(AppAgainstAnUntrustedWebServer, SaysTheCertificateIsNotTrusted) {
    const std::string expected =
        "The game's server at " + backend->baseUrl().substr(0, backend->baseUrl().size() - 1) +
        " is not trusted: its certificate is not from an authority this app knows (caFile "
        "setting, see --help).";
    ASSERT_NO_FATAL_FAILURE(tellsWhyOnlinePlayCannotStart(expected, "online-untrusted-web-server"));
}

TEST_F(AppAgainstAnUnreachableWebServer, SaysTheServerCannotBeReached) {
    const std::string expected = "Cannot reach the game's server at " +
                                 unreachable.substr(0, unreachable.size() - 1) +
                                 ".\nPlease check your connection.";
    ASSERT_NO_FATAL_FAILURE(
        tellsWhyOnlinePlayCannotStart(expected, "online-unreachable-web-server"));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// What a newcomer gets from `scripts/run`: with the built-in settings the app
// starts the backend inside itself on loopback (its own data folder, its own
// certificate trusted through the CA file) and the lobby comes online.
TEST(AppWithDefaultSettings, StartsItsOwnBackendAndTheLobbyComesOnline) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-default-" + server::randomHex(6));
    auto data = platform::DataFolder::open(folder);
    ASSERT_TRUE(data) << data.error();
    app::Settings settings;
    ASSERT_TRUE(settings.embeddedBackend);
    const auto backendFolder = data->folder("backend");
    ASSERT_TRUE(backendFolder) << backendFolder.error();
    auto backend = app::startLocalBackend(
        *backendFolder, app::themesFolderBeside(platform::content::builtInContentFolder()),
        settings);
    ASSERT_TRUE(backend) << backend.error();
    EXPECT_TRUE(settings.isLocal);
    EXPECT_EQ(settings.hostLocal, "127.0.0.1");
    {
        platform::FakeClock clock{platform::Seconds(1.0 / 60)};
        platform::FrameLoop loop{clock};
        platform::media::SilentAudio audio;
        platform::media::NoVibrator vibrator;
        platform::device::FakeReachability reachability;
        platform::device::test::FakeDevices devices;
        app::AppRuntime runtime(
            {loop,
             *data,
             audio,
             vibrator,
             reachability,
             LUDO_CONTENT_DIR,
             {devices.links, devices.clipboard, devices.capture, devices.webViews}},
            settings);
        ASSERT_TRUE(runtime.start().ok());
        EXPECT_TRUE(runApp(loop, runtime, [&] {
            return LudoGame::LobbyView::instance && runtime.session().vnt()->isConnected() &&
                   LudoGame::App::instance->gameSettingData();
        })) << "the lobby did not come online";
        const auto& reply = LudoGame::App::instance->gameSettingData();
        ASSERT_TRUE(reply && reply->data && !reply->data->servers.empty());
        EXPECT_EQ(reply->data->servers.front().tcp, (*backend)->gamePort());
    }
    (*backend)->stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace e2e
