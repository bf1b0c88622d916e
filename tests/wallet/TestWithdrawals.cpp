// The withdrawal screen's rules (the amount check, the texts of a row) as
// tables, and the recycled list: which rows offer a cancel, and that a
// recycled row's button cancels the request it shows now.

#include <gtest/gtest.h>

#include "account/MessageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScrollView.h"
#include "wallet/WalletWorld.h"
#include "wallet/WithdrawListAdapter.h"
#include "wallet/WithdrawRules.h"
#include "wallet/WithdrawalView.h"

namespace LudoGame::test {
namespace {

using wallet::kEnterAmount;
using wallet::kMinimumAmount;

// Builds a row's model with its last field empty. The default date serves the tests that don't
// look at it.
ludo::WithdrawModel request(int id, double amount, std::string status,
                            std::string createdAt = "2024-03-07T15:04:00.000Z") {
    return {id, amount, std::move(status), std::move(createdAt), ""};
}

TEST(WithdrawRules, TheAmountIsCheckedBeforeAnythingIsSent) {
    // An empty optional means the amount may be sent. Zero, negative and unreadable input all
    // count as no amount entered, and 12abc is refused whole rather than read as 12. The minimum
    // is inclusive: 199.99 is refused and 200 passes.
    const std::pair<const char*, std::optional<std::string_view>> cases[] = {
        {"", kEnterAmount},         {"   ", kEnterAmount},    {"0", kEnterAmount},
        {"-200", kEnterAmount},     {"abc", kEnterAmount},    {"12abc", kEnterAmount},
        {"199.99", kMinimumAmount}, {"1", kMinimumAmount},    {"200", std::nullopt},
        {" 200 ", std::nullopt},    {"250.50", std::nullopt}, {"100000", std::nullopt},
    };
    for (const auto& [typed, problem] : cases)
        EXPECT_EQ(wallet::withdrawAmountProblem(typed), problem) << '"' << typed << '"';
    // Outer spaces and tabs are dropped, which is why 200 with spaces around it is accepted above.
    EXPECT_EQ(wallet::trimmed("  200 \t"), "200");
}

TEST(WithdrawRules, RowTexts) {
    // The result is always two characters in these cases: short input is padded with zeros on the
    // left, and longer input keeps its end, so 123 gives 23.
    EXPECT_EQ(WithdrawListAdapter::getLastTwoDigit(7), "07");
    EXPECT_EQ(WithdrawListAdapter::getLastTwoDigit(123), "23");
    EXPECT_EQ(WithdrawListAdapter::getLastTwoDigit(0), "00");
    EXPECT_EQ(WithdrawListAdapter::getLastTwoDigit("5"), "05");
    EXPECT_EQ(WithdrawListAdapter::getLastTwoDigit(""), "00");

    struct Case {
        const char* status;
        const char* shown;
        bool cancel;
    };
    // The match is exact and case-sensitive. ListCreated is the one status here shown under
    // another word; the rest pass through unchanged, and lower-case pending offers no cancel.
    const Case statuses[] = {{"Pending", "Pending", true},
                             {"ListCreated", "Processing", false},
                             {"Paid", "Paid", false},
                             {"pending", "pending", false},
                             {"", "", false}};
    for (const Case& c : statuses) {
        EXPECT_EQ(wallet::statusText(request(1, 200, c.status)), c.shown) << c.status;
        EXPECT_EQ(wallet::cancellable(request(1, 200, c.status)), c.cancel) << c.status;
    }
    // Amounts are written without padding decimals, so 200 stays 200 and 250.5 does not become
    // 250.50.
    EXPECT_EQ(wallet::amountText(request(1, 200, "Pending")), "200");
    EXPECT_EQ(wallet::amountText(request(1, 250.5, "Pending")), "250.5");
    EXPECT_EQ(wallet::amountText(request(1, 0.1, "Pending")), "0.1");
}

TEST(WithdrawRules, TheDateReadsDayMonthYearAndATwelveHourClock) {
    struct Case {
        const char* createdAt;
        int offsetMinutes;
        const char* shown;
    };
    // Hours above 12 lose 12, so 15:04 reads 03:04 PM, while 12 stays 12 and midnight stays 00,
    // not 12. The offset is added before the date is split: 20:00 plus 330 minutes is 25:30, which
    // rolls day, month and year over to 01:30 on 1 January. A space may stand in place of the T,
    // and text that is no date comes back as it was.
    const Case cases[] = {
        {"2024-03-07T15:04:00.000Z", 0, "07.03.2024 03:04 PM"},
        {"2024-03-07T00:05:00Z", 0, "07.03.2024 00:05 AM"},
        {"2024-03-07T12:30:00Z", 0, "07.03.2024 12:30 PM"},
        {"2024-03-07T11:59:00Z", 0, "07.03.2024 11:59 AM"},
        {"2024-03-07T13:00:00Z", 0, "07.03.2024 01:00 PM"},
        {"2024-12-31T23:59:00Z", 0, "31.12.2024 11:59 PM"},
        // In the device's time: India is 5:30 ahead, across midnight.
        {"2024-12-31T20:00:00Z", 330, "01.01.2025 01:30 AM"},
        {"2024-03-07 15:04:00", 0, "07.03.2024 03:04 PM"},
        {"yesterday", 0, "yesterday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wallet::dateText(c.createdAt, c.offsetMinutes), c.shown) << c.createdAt;
}

// Builds the wallet panels in a scene of their own, opens the withdrawal screen and records every
// cancel click as row index and request id. The list pointer is borrowed from the view, which the
// stage's nodes keep.
struct ListWorld : WalletWorld {
    WithdrawListAdapter* list = nullptr;
    std::vector<std::pair<int, int>> clicks;  // row index, request id
    // OnItemClick is static, so it is not tied to this world's list. The subscription is declared
    // after clicks, so it is made after the vector and destroyed before it, and its callback
    // captures this.
    platform::Subscription clicked = WithdrawListAdapter::OnItemClick.subscribe(
        [this](int index, const ludo::WithdrawModel& item) {
            clicks.emplace_back(index, item.id);
        });

    ListWorld() {
        platform::ui::Node& scene = stage.root().addChild("lobby");
        scene.setAsFirstSibling();
        EXPECT_TRUE(buildWalletPanels(scene, defaultLayoutFolder(), {store}));
        WithdrawalView::instance->node().setActive(true);
        frames();
        list = WithdrawalView::instance->withdrawListAdapter.get();
    }
    // Call this again after each SetItems and a frame, since the rows on show may have changed.
    std::vector<platform::ui::Node*> rows() {
        return list->node().getComponent<platform::ui::ListView>()->visibleRows();
    }
    static std::string text(platform::ui::Node& row, std::string_view child) {
        return row.childNamed(child)->getComponentInChildren<platform::ui::Label>()->text();
    }
    // The button is the first child of Action. The row hides that child, so the tests check the
    // button's own active flag.
    static platform::ui::Node& cancel(platform::ui::Node& row) {
        return *row.childNamed("Action")->child(0);
    }
};

TEST(WithdrawListAdapter, OnlyAPendingRowOffersACancelAndItNamesItsRequest) {
    ListWorld w;
    ASSERT_NE(w.list, nullptr);
    w.list->SetItems({request(31, 200, "Pending"), request(30, 450.5, "ListCreated"),
                      request(29, 1000, "Paid")});
    w.frames();
    const auto rows = w.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ListWorld::text(*rows[0], "Amount"), "200");
    EXPECT_EQ(ListWorld::text(*rows[0], "Status"), "Pending");
    EXPECT_EQ(ListWorld::text(*rows[1], "Amount"), "450.5");
    EXPECT_EQ(ListWorld::text(*rows[1], "Status"), "Processing");
    EXPECT_EQ(ListWorld::text(*rows[2], "Status"), "Paid");
    EXPECT_TRUE(ListWorld::cancel(*rows[0]).activeSelf());
    EXPECT_FALSE(ListWorld::cancel(*rows[1]).activeSelf());
    EXPECT_FALSE(ListWorld::cancel(*rows[2]).activeSelf());
    // Clicks the component directly rather than through the stage. The expected pair is row 0 and
    // request 31.
    ListWorld::cancel(*rows[0]).getComponent<platform::ui::Button>()->click();
    EXPECT_EQ(w.clicks, (std::vector<std::pair<int, int>>{{0, 31}}));
}

TEST(WithdrawListAdapter, ARecycledRowsButtonCancelsWhatItShowsNow) {
    ListWorld w;
    w.list->SetItems({request(31, 200, "Pending"), request(30, 300, "Pending")});
    w.frames();
    // The list again, the first request no longer pending, the second now
    // in the first row.
    w.list->SetItems({request(30, 300, "Pending"), request(31, 200, "Cancelled")});
    w.frames();
    const auto rows = w.rows();
    ASSERT_EQ(rows.size(), 2u);
    // A handler left over from the first binding would report 31, and one added on top of it would
    // record two clicks instead of one.
    ListWorld::cancel(*rows[0]).getComponent<platform::ui::Button>()->click();
    EXPECT_FALSE(ListWorld::cancel(*rows[1]).activeSelf());
    // The hidden button is clicked as well and must add nothing, so the single entry expected
    // below is the one from row 0.
    ListWorld::cancel(*rows[1]).getComponent<platform::ui::Button>()->click();
    EXPECT_EQ(w.clicks, (std::vector<std::pair<int, int>>{{0, 30}}));
    // An empty list has to clear the rows already on show.
    w.list->SetItems({});
    w.frames();
    EXPECT_TRUE(w.rows().empty());
}

TEST(WithdrawalView, AnAmountThatMayNotBeSentIsToldAndKept) {
    ListWorld w;
    WithdrawalView& view = *WithdrawalView::instance;
    // The first two inputs give the same message and the third a different one, each through the
    // real button.
    for (const auto& [typed, message] : {std::pair<const char*, std::string_view>{"", kEnterAmount},
                                         {"0", kEnterAmount},
                                         {"199.99", kMinimumAmount}}) {
        view.amountIF->setText(typed);
        ASSERT_TRUE(w.click("withdrawButton"));
        w.advance(0.5);
        EXPECT_EQ(MessageView::instance->message->text(), message) << typed;
        // The typed text stays in the field after the refusal, so the player can correct it.
        EXPECT_EQ(view.amountIF->text(), typed);
        // The dialog is put away so that the next round starts without it over the screen.
        MessageView::instance->node().setActive(false);
    }
}

}  // namespace
}  // namespace LudoGame::test
