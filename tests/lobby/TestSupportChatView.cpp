// The support chat: the bubble rules as a table, then the screen in the
// lobby against a scripted game server (the conversation fetched on every
// opening, pushes appended, each message once after reopening, what a send
// does with and without a connection).

#include <gtest/gtest.h>

#include "lobby/LobbyWorld.h"
#include "wallet/ChatBubble.h"
#include "wallet/SupportChatView.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;
using bubble::Origin;

// Below 15 characters the blanks are 34 minus twice the character count: "hello!" has 6, so 34 -
// 12 = 22, and 14 characters leave 34 - 28 = 6. From 15 on nothing is added, although the same sum
// would still give 4. The cases of 35 and 36 mark where wrapping starts.
TEST(ChatBubble, PaddingAndWrapping) {
    struct Case {
        std::string message;
        std::size_t blanks;  // padded at the end
        bool wraps;
    };
    const Case cases[] = {
        {"", 34, false},
        {"hello!", 22, false},
        {std::string(14, 'a'), 6, false},
        {std::string(15, 'a'), 0, false},
        {std::string(35, 'a'), 0, false},
        {std::string(36, 'a'), 0, true},
        // Characters, not bytes: 12 Devanagari letters are 36 bytes.
        {"\xE0\xA4\x95\xE0\xA4\x96\xE0\xA4\x97\xE0\xA4\x98\xE0\xA4\x99\xE0\xA4\x9A"
         "\xE0\xA4\x9B\xE0\xA4\x9C\xE0\xA4\x9D\xE0\xA4\x9E\xE0\xA4\x9F\xE0\xA4\xA0",
         10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(bubble::padded(c.message), c.message + std::string(c.blanks, ' '));
        EXPECT_EQ(bubble::wraps(c.message), c.wraps);
        EXPECT_EQ(bubble::shownText(c.message), "\n" + bubble::padded(c.message));
    }
}

// Side and colour depend on whose message it is, but the corners also on how it arrived. Of the
// four pairs only own with Fetched and other with Pushed have radii; the remaining two give an
// empty result.
TEST(ChatBubble, SideColourAndCorners) {
    using R = platform::ui::CornerRadii;
    EXPECT_EQ(bubble::side(true), bubble::Side::Right);
    EXPECT_EQ(bubble::side(false), bubble::Side::Left);
    EXPECT_EQ(bubble::boxColour(true), platform::ui::Color::rgb8(100, 240, 100));
    EXPECT_EQ(bubble::boxColour(false), platform::ui::Color::white());
    EXPECT_EQ(bubble::cornerRadii(true, Origin::Fetched), (R{20, 20, 0, 20}));
    EXPECT_EQ(bubble::cornerRadii(false, Origin::Pushed), (R{20, 20, 20, 0}));
    EXPECT_FALSE(bubble::cornerRadii(true, Origin::Pushed));
    EXPECT_FALSE(bubble::cornerRadii(false, Origin::Fetched));
}

class SupportChat : public ::testing::Test {
  protected:
    // The user is set before the lobby opens and connects. Its id 7 is what makes a message the
    // player's own, so a message from 7 gives a right-hand bubble and one from 1 a left-hand
    // bubble.
    void SetUp() override {
        Ludo::model::User me;
        me.id = 7;
        me.userName = "ravi";
        me.fullName = "Ravi";
        w.app.setUser(me);
        w.open();
        w.connect();
    }
    static Json message(int id, int from, const std::string& text) {
        return Json{{"id", id},
                    {"message", text},
                    {"fromUser", {{"id", from}}},
                    {"createdAt", "2026-12-25T10:19:00Z"}};
    }
    SupportChatView& view() { return *SupportChatView::instance; }
    // The bubbles: their texts, with ">" before the player's own (right).
    std::vector<std::string> bubbles() {
        std::vector<std::string> out;
        platform::ui::Node* list = view().container.get();
        for (std::size_t i = 0; list && i < list->childCount(); ++i) {
            platform::ui::Node* row = list->child(i);
            // A destroyed row can still be among the children for a while, so rows already marked
            // are not counted.
            if (row->destroying()) continue;
            auto* text = platform::ui::find<platform::ui::Label>(*row, "MessageText");
            auto* box = platform::ui::findNode(*row, "LeftBox");
            // A left box sits at x = 0, while an own box is placed so that its right edge meets
            // the row's. An own box as wide as the row would also sit at 0 and read as left, so
            // this helper needs short own texts.
            const bool right = box->position().x > 0;
            std::string shown = text->text().substr(1);  // after the line break
            // Removes the padding. For a text of blanks only, npos + 1 wraps to 0 and the whole
            // string goes, so an empty message reads as "".
            shown.erase(shown.find_last_not_of(' ') + 1);
            out.push_back((right ? ">" : "") + shown);
        }
        return out;
    }

    LobbyWorld w;
};

TEST_F(SupportChat, EachOpeningFetchesTheConversationAndShowsEachMessageOnce) {
    view().show();
    ASSERT_TRUE(w.waitForRequest("SupportChatFetchRequest"));
    w.push("SupportChatFetchRequest", Json{{"DATA", Json::array({message(1, 7, "My chips are gone"),
                                                                 message(2, 1, "Let us see")})}});
    EXPECT_EQ(bubbles(), (std::vector<std::string>{">My chips are gone", "Let us see"}));
    w.push("SupportChatPushRequest", message(3, 1, "They are back now"));
    EXPECT_EQ(bubbles().back(), "They are back now");

    view().hide();
    w.shell.frames(2);
    EXPECT_TRUE(bubbles().empty());
    // A push while closed is not shown; the next fetch has it.
    w.push("SupportChatPushRequest", message(4, 1, "Anything else?"));
    view().show();
    // The request of the first opening is already on record, so the count of 2 waits for the one
    // made by this reopening.
    ASSERT_TRUE(w.waitForRequest("SupportChatFetchRequest", 2));
    w.push(
        "SupportChatFetchRequest",
        Json{{"DATA",
              Json::array({message(1, 7, "My chips are gone"), message(2, 1, "Let us see"),
                           message(3, 1, "They are back now"), message(4, 1, "Anything else?")})}});
    // Message 3 came by push and again in the fetch, and message 4 was pushed while the view was
    // closed, yet each has one bubble: the reopened view is filled from the fetch alone.
    EXPECT_EQ(bubbles(), (std::vector<std::string>{">My chips are gone", "Let us see",
                                                   "They are back now", "Anything else?"}));
}

TEST_F(SupportChat, OwnBubblesAreGreenOnTheRightAndLongOnesWrap) {
    view().show();
    w.push("SupportChatFetchRequest",
           Json{{"DATA", Json::array({message(1, 7, "Hi"), message(2, 1, std::string(60, 'x'))})}});
    platform::ui::Node* list = view().container.get();
    ASSERT_EQ(list->childCount(), 2u);
    auto boxOf = [&](std::size_t i) {
        return platform::ui::find<platform::ui::Image>(*list->child(i), "LeftBox");
    };
    auto textOf = [&](std::size_t i) {
        return platform::ui::find<platform::ui::Label>(*list->child(i), "MessageText");
    };
    EXPECT_EQ(boxOf(0)->color(), bubble::kOwnColour);
    EXPECT_EQ(boxOf(0)->cornerRadii(), (platform::ui::CornerRadii{20, 20, 0, 20}));
    EXPECT_EQ(boxOf(1)->color(), bubble::kOtherColour);
    EXPECT_EQ(textOf(0)->wrap(), platform::ui::TextWrap::NoWrap);
    EXPECT_EQ(textOf(1)->wrap(), platform::ui::TextWrap::Wrap);
    const float rowWidth = list->size().x - SupportChatView::kRowMargin;
    EXPECT_FLOAT_EQ(boxOf(0)->node().position().x + boxOf(0)->node().size().x, rowWidth);
    EXPECT_FLOAT_EQ(boxOf(1)->node().position().x, 0);
    EXPECT_GT(boxOf(1)->node().size().y, boxOf(0)->node().size().y) << "the long one has lines";
    // y grows downwards here, so the second row must begin below the bottom of the first box, not
    // merely below its top.
    EXPECT_GT(list->child(1)->position().y,
              list->child(0)->position().y + boxOf(0)->node().size().y);
}

// A conversation taller than the view shows its newest message, three
// frames after each bubble.
TEST_F(SupportChat, TheViewScrollsToTheNewestMessage) {
    view().show();
    Json list = Json::array();
    for (int i = 1; i <= 14; ++i)
        list.push_back(message(i, i % 2 ? 7 : 1, "Message " + std::to_string(i)));
    w.push("SupportChatFetchRequest", Json{{"DATA", list}});
    // Without overflow there would be nothing to scroll and the position checks would prove
    // little, so the list must first be taller than the view.
    EXPECT_GT(view().scrollView->overflow().y, 0);
    EXPECT_FLOAT_EQ(view().scrollView->verticalNormalizedPosition(), 1.0f);
    // Position 1 is the newest end. Moving to 0 first makes the next check depend on the push;
    // otherwise the view would already be where it is expected.
    view().scrollView->setVerticalNormalizedPosition(0);
    w.push("SupportChatPushRequest", message(15, 1, "And one more"));
    EXPECT_FLOAT_EQ(view().scrollView->verticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(view().scrollbar->value(), 1.0f);
}

TEST_F(SupportChat, SendingBlanksNothingAndATextWithoutAConnectionStays) {
    view().show();
    platform::ui::InputField& input = *view().messageInput.get();
    input.setText("   ");
    view().send();
    // There is no event to wait for when nothing is sent, so a few frames give a request sent by
    // mistake the time to arrive.
    w.runFrames(5);
    EXPECT_TRUE(w.requests("SupportChatPushRequest").empty());
    EXPECT_EQ(input.text(), "   ");

    input.setText("Where is my prize?");
    view().send();
    ASSERT_TRUE(w.waitForRequest("SupportChatPushRequest"));
    EXPECT_EQ(w.requests("SupportChatPushRequest")[0].param,
              (Json{{"message", "Where is my prize?"}}));
    EXPECT_EQ(input.text(), "");
    EXPECT_TRUE(bubbles().empty()) << "nothing shows until the server pushes it";

    w.peer.dropClient();
    // The client notices the drop only after some frames. Until isConnected() turns false, send()
    // could still take the connected path and clear the input.
    ASSERT_TRUE(w.runUntil([&] { return !w.session->vnt()->isConnected(); }));
    input.setText("Hello?");
    view().send();
    EXPECT_EQ(input.text(), "Hello?");
    EXPECT_EQ(w.message(), "Connection lost \n Please check your Connection");
}

}  // namespace
}  // namespace LudoGame::test
