// The daily bonus pop-up in the lobby against a scripted game server: the
// ladder's slots and today's mark from the server's list, one claim per
// showing, a granted claim's reward coins, a refused claim's message, and
// the doubled claim without an ad to show.

#include <gtest/gtest.h>

#include "account/DailyBonusView.h"
#include "account/LoaderView.h"
#include "lobby/LobbyWorld.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;

// Ids count from 1 in list order and cash is 100 times the id, so a slot's text tells which entry
// filled it: "+300" is the third entry, whatever its name.
Json ladder(std::vector<std::string> names, int day, bool due = true) {
    Json list = Json::array();
    int id = 0;
    for (const std::string& name : names) {
        ++id;
        list.push_back({{"name", name}, {"id", id}, {"cash", 100.0 * id}});
    }
    return Json{{"list", list}, {"dailyBonus", due}, {"day", day}};
}

const std::vector<std::string> kWeek{"Day 1", "Day 2", "Day 3", "Day 4", "Day 5", "Day 6", "Day 7"};

// Each test starts with a signed-in user, an open lobby and a live connection. The user comes
// first so that the lobby finds one when it starts.
class BonusPopUp : public ::testing::Test {
  protected:
    void SetUp() override {
        w.signIn("ravi");
        lobby = &w.open();
        w.connect();
    }
    DailyBonusView& view() { return *DailyBonusView::instance; }
    std::vector<std::string> chips() {
        std::vector<std::string> out;
        for (const auto& item : view().dailyBonusItemView) out.push_back(item.chipsText->text());
        return out;
    }
    // The zero-based slot drawn in today's colour, or -1 for none. The loop goes on after a hit so
    // that a second marked slot is reported as well.
    int marked() {
        int at = -1;
        for (std::size_t i = 0; i < DailyBonusView::kDays; ++i) {
            if (view().dailyBonusItemView[i].dailyBonusPanel->color() == DailyBonusView::kToday) {
                EXPECT_EQ(at, -1) << "two steps marked";
                at = static_cast<int>(i);
            }
        }
        return at;
    }

    LobbyWorld w;
    LobbyView* lobby = nullptr;
};

// All cases run in one lobby, so a shorter list must also clear what the case before it wrote: the
// fourth case expects "" in slots that the third had filled.
TEST_F(BonusPopUp, TheLadderFillsItsSlotsAndMarksToday) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        int day;
        std::vector<std::string> chips;
        // A slot index from 0, or -1 when no slot is marked.
        int marked;
        std::string dayText;
        int claimId;  // 0: nothing to claim
    };
    // The mark follows the day and stops at the last slot: day 9 marks slot 6 and claims entry 7.
    // The claim follows the entry's name: without "Day 3", day 4 marks slot 3 but claims id 3,
    // because "Day 4" is the third entry. In the case with other names, "Day 1" has id 2 and "Day
    // 2" id 5, which gives "+200" and "+500". The day text is "Day 7" within the week and the day
    // itself beyond it.
    const Case cases[] = {
        {"first day",
         kWeek,
         1,
         {"+100", "+200", "+300", "+400", "+500", "+600", "+700"},
         0,
         "Day 7",
         1},
        {"beyond the week",
         kWeek,
         9,
         {"+100", "+200", "+300", "+400", "+500", "+600", "+700"},
         6,
         "Day 9",
         7},
        // The entries after a missing step move up a slot; the mark keeps its day.
        {"no third day",
         {"Day 1", "Day 2", "Day 4", "Day 5", "Day 6", "Day 7"},
         4,
         {"+100", "+200", "+300", "+400", "+500", "+600", ""},
         3,
         "Day 7",
         3},
        {"other names take no slot",
         {"Bonus", "Day 1", "Day 8", "Day 10", "Day 2"},
         2,
         {"+200", "+500", "", "", "", "", ""},
         1,
         "Day 7",
         5},
        {"no list yet", {}, 0, {"", "", "", "", "", "", ""}, -1, "Day 7", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.push("DailyBonusEvent", ladder(c.names, c.day));
        // The pushed bonus is due and may have opened the pop-up already; the click makes sure
        // that it is open for the empty list too.
        lobby->dailyBonusClick();
        EXPECT_TRUE(view().shown());
        EXPECT_EQ(chips(), c.chips);
        EXPECT_EQ(marked(), c.marked);
        EXPECT_EQ(view().dayText->text(), c.dayText);
        EXPECT_EQ(view().cBonus ? view().cBonus->id : 0, c.claimId);
        EXPECT_EQ(view().claimReward->interactable(), c.claimId != 0);
        view().hide();
        // Lets the closing finish before the next case opens the pop-up again.
        w.shell.advance(0.5);
    }
}

TEST_F(BonusPopUp, OneClaimPerShowingAndTheCoinsForAGrantedOne) {
    w.push("DailyBonusEvent", ladder(kWeek, 3));
    ASSERT_TRUE(view().shown()) << "a due bonus opens the pop-up";
    view().claimRewardClick();
    // Pressed again before any answer has come; this must not send a second request.
    view().claimRewardClick();
    ASSERT_TRUE(w.waitForRequest("BonusClaimRequest"));
    // A wrongly sent second request gets time to arrive before the count is checked.
    w.runFrames(10);
    ASSERT_EQ(w.requests("BonusClaimRequest").size(), 1u);
    EXPECT_EQ(w.requests("BonusClaimRequest")[0].param, (Json{{"id", 3}}));

    // The server answers a claim under the command name of the request.
    w.push("BonusClaimRequest", Json{{"status", true}, {"message", "You received 300 chips."}});
    w.shell.advance(0.5);
    EXPECT_FALSE(view().shown());
    EXPECT_NE(lobby->node().parent()->childNamed("Coin10"), nullptr) << "the reward coins fly";
    // On success the coins are the whole feedback; the server's text is not shown.
    EXPECT_EQ(w.message(), "");
}

TEST_F(BonusPopUp, ARefusedClaimShowsItsMessageAndNoCoins) {
    w.push("DailyBonusEvent", ladder(kWeek, 2, false));
    EXPECT_FALSE(view().shown()) << "nothing due: no pop-up on its own";
    // A bonus that is not due can still be opened by hand and claimed, and the server then
    // decides.
    lobby->dailyBonusClick();
    view().claimRewardClick();
    ASSERT_TRUE(w.waitForRequest("BonusClaimRequest"));
    w.push("BonusClaimRequest",
           Json{{"status", false}, {"message", "You have already claimed today's bonus."}});
    w.shell.advance(0.5);
    EXPECT_FALSE(view().shown());
    EXPECT_EQ(w.message(), "You have already claimed today's bonus.");
    EXPECT_EQ(lobby->node().parent()->childNamed("Coin10"), nullptr);
}

// With no ad to show, the doubled claim must leave nothing behind: no loader over the lobby, no
// disabled claim button and no request to the server.
TEST_F(BonusPopUp, TheDoubledClaimWithoutAnAdLeavesTheClaimPossible) {
    w.push("DailyBonusEvent", ladder(kWeek, 1));
    view().doubleClaimRewardClick();
    EXPECT_FALSE(LoaderView::instance->shown());
    EXPECT_TRUE(view().claimReward->interactable());
    w.runFrames(5);
    EXPECT_TRUE(w.requests("BonusClaimRequest").empty());
}

}  // namespace
}  // namespace LudoGame::test
