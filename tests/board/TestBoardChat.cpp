// The room's chat on the online board: who sees a phrase (a table), the
// bubble's timing, the emoji's flight and where it lands, the server's
// refusal, and the chat panel opened from a seat's gift button (tabs,
// phrases by key, typed messages at private tables, the emoji list).

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/BoardChat.h"
#include "board/ChatEmojiView.h"
#include "board/ChatPhrases.h"
#include "board/EmojiPanal.h"
#include "platform/ui/Find.h"
#include "platform/ui/Placement.h"
#include "server/common/ChatPhrases.h"

namespace LudoGame::test {
namespace {

namespace ui = platform::ui;

// Of the six rows only a to b is hidden: the two names differ, neither of them is "me", and the
// receiver is seated. Each other row breaks at least one of these conditions, and that is enough
// for the phrase to be shown.
TEST(BoardChatRules, WhoSeesAPhrase) {
    struct Case {
        const char* from;
        const char* to;
        bool toSeated;
        bool shown;  // on the board of "me"
    };
    const Case cases[] = {
        {"me", "me", true, true},  // to oneself
        {"a", "a", true, true},    // another's to themselves: everyone
        {"a", "b", true, false},   // between two others at the board
        {"a", "x", false, true},   // to somebody not at the board: everyone
        {"me", "a", true, true},   // sent by this player
        {"a", "me", true, true},   // to this player
    };
    for (const auto& c : cases) {
        EXPECT_EQ(board::phraseShown(c.from, c.to, "me", c.toSeated), c.shown)
            << c.from << " to " << c.to;
    }
}

// The panel's phrases and the server's list are one vocabulary: a phrase
// the panel offers is never refused as a typed message outside a table.
TEST(BoardChatRules, EveryPhraseIsOneTheServerRelaysInEveryRoom) {
    // The check runs one way: a key known to the server but absent from the panel would pass. It
    // is the key that must match, since the key and not the visible text travels in the request.
    for (const chat::Phrase& phrase : chat::presetPhrases()) {
        EXPECT_TRUE(server::isPresetPhrase(phrase.key)) << phrase.key;
    }
}

class BoardChatTest : public BoardFixture {
  protected:
    void SetUp() override {
        store.set(Constants::LocalKeys::PlayerType, "4playerToggle");
        open();
        // With "me" at place 0 the other places are seats 1 to 3 as numbered. roomCategory 0 keeps
        // the panel's typing box hidden; the private table test raises the same notice again with
        // 1 to get it.
        raise(ServerManager::UpdatePlayerEventer,
              R"({"roomStatus":true,"roomCategory":0,"PLAYER":[{"userName":"me","pos":0},
                 {"userName":"a","pos":1},{"userName":"b","pos":2},{"userName":"c","pos":3}]})");
        loop.advanceFrames(2);
    }
    void chat(const std::string& json) { raise(ServerManager::ChatRequestResponseEventer, json); }
    // Dereferences the lookup at once, so the name has to belong to somebody seated; "nobody" must
    // not be passed.
    PlayerView& seat(const char* user) { return *view->seatOfUser(user); }
    bool bubbleShown(const char* user) { return seat(user).chatTextShowImage->activeSelf(); }
    ChatEmojiView& panel() { return *ChatEmojiView::instance; }
};

TEST_F(BoardChatTest, APhraseShowsOnTheSendersSeatForFiveSeconds) {
    chat(R"({"MESSAGE":"all_the_best","from":"a","to":"me","type":0})");
    EXPECT_TRUE(bubbleShown("a"));
    EXPECT_EQ(seat("a").chatText->text(), "All the best!") << "a phrase's key shows its text";
    // The bubble must last through 5.275 s and be gone by 5.775 s. Five seconds counted from 0.375
    // s end at 5.375 s, which lies between the two checks, so a change of the timing by half a
    // second either way fails here.
    loop.advance(platform::Seconds(0.375 + 4.9));
    EXPECT_TRUE(bubbleShown("a"));
    loop.advance(platform::Seconds(0.5));
    EXPECT_FALSE(bubbleShown("a"));

    chat(R"({"MESSAGE":"see you","from":"b","to":"c","type":0})");
    EXPECT_FALSE(bubbleShown("b")) << "between two others";
    chat(R"({"MESSAGE":"typed at a table","from":"c","to":"c","type":0})");
    EXPECT_TRUE(bubbleShown("c"));
    EXPECT_EQ(seat("c").chatText->text(), "typed at a table");
}

TEST_F(BoardChatTest, AnEmojiFliesToTheReceiversPictureAndGoesHome) {
    ui::Node& spot = *seat("a").emojiImage;
    chat(R"({"MESSAGE":"Emoji/3","from":"a","to":"b","type":1})");
    EXPECT_EQ(hooks.emojiPictures, std::vector<std::string>{"Emoji/3"});
    EXPECT_TRUE(spot.activeSelf());
    EXPECT_EQ(spot.getComponent<ui::Image>()->sprite(), "Emoji/3");
    loop.advance(platform::Seconds(1.05));
    // Canvas positions are compared because the flying node and the picture need not share a
    // parent, and local positions would then not match.
    const ui::Vec2 at = ui::canvasCentre(spot);
    const ui::Vec2 target = ui::canvasCentre(seat("b").PlayerImage->node());
    EXPECT_NEAR(at.x, target.x, 1);
    EXPECT_NEAR(at.y, target.y, 1);
    EXPECT_NEAR(spot.size().x, BoardChat::kEmojiSize, 0.01);
    // At 5.05 s the flight is over: the node is hidden, hangs under its own seat again and has no
    // sprite, so the next emoji starts from the sender without the old picture.
    loop.advance(platform::Seconds(4.0));
    EXPECT_FALSE(spot.activeSelf());
    EXPECT_EQ(spot.parent(), &seat("a").node()) << "back at the sender's seat";
    EXPECT_EQ(spot.getComponent<ui::Image>()->sprite(), "");

    // To somebody not at the board: onto the sender's own picture.
    chat(R"({"MESSAGE":"Emoji/5","from":"a","to":"nobody","type":1})");
    loop.advance(platform::Seconds(1.05));
    const ui::Vec2 own = ui::canvasCentre(seat("a").PlayerImage->node());
    EXPECT_NEAR(ui::canvasCentre(spot).x, own.x, 1);
    EXPECT_NEAR(ui::canvasCentre(spot).y, own.y, 1);
}

TEST_F(BoardChatTest, TheServersRefusalIsShown) {
    // A refusal comes through the same event as a chat message, but with a status, a lower-case
    // message field and no sender. It must end in the message hook and leave the bubble of each
    // seat hidden.
    chat(R"({"status":false,"message":"You do not have enough chips."})");
    EXPECT_EQ(hooks.messages, std::vector<std::string>{"You do not have enough chips."});
    for (auto* s : view->playerViews) EXPECT_FALSE(s->chatTextShowImage->activeSelf());
}

TEST_F(BoardChatTest, TheGiftButtonOpensThePanelAimedAtItsSeat) {
    // Set before the gift click, since the panel fills its list as it opens. The pair covers a
    // priced entry, shown as 10, and one whose price is shown as Free.
    hooks.emojis = {Emoji{1, Ludo::model::InventoryPayType::COIN, "Laugh", 10, "Emoji/1", ""},
                    Emoji{2, Ludo::model::InventoryPayType::ADS, "Smile", 0, "Emoji/2", ""}};
    seat("b").giftClick();
    loop.advanceFrames(2);
    ASSERT_TRUE(panel().shown());
    EXPECT_EQ(panel().pv.get(), &seat("b"));
    EXPECT_EQ(hooks.count(BoardSound::popUpMusic), 1);
    // The emoji page first: the list with the pictures and prices.
    EXPECT_TRUE(panel().emojiPopUp->activeSelf());
    const auto tab = [](const ui::Ref<ui::Button>& b) {
        return b->node().getComponent<ui::Image>()->color();
    };
    EXPECT_EQ(tab(panel().emojiButton), ChatEmojiView::kTabOn);
    EXPECT_EQ(tab(panel().chatButton), ChatEmojiView::kTabOff);
    EmojiPanal& list = *panel().emojiPanal.get();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].amountText->text(), "10");
    EXPECT_EQ(list.items[1].amountText->text(), "Free");
    EXPECT_EQ(list.items[0].node->name(), "Emoji/1");
    EXPECT_TRUE(list.items[0].node->activeSelf());

    // The receiver is the seat the panel was opened for. An emoji goes out as type 1 with its
    // picture key, amount and payType, while the phrase further down goes out as type 0 without a
    // price.
    panel().emojiClick(list.items[0].emoji);
    ASSERT_FALSE(requests.sent.empty());
    EXPECT_EQ(
        requests.sent.back(),
        R"(ChatRequest {"to":"b","type":1,"MESSAGE":"Emoji/1","amount":10,"payType":"COIN","ROOM_NAME":"room1"})");

    panel().chatButtonClick();
    EXPECT_TRUE(panel().chatPopUp->activeSelf());
    EXPECT_FALSE(panel().emojiPopUp->activeSelf());
    EXPECT_EQ(tab(panel().chatButton), ChatEmojiView::kTabOn);
    EXPECT_FALSE(panel().writeChatPanel->activeSelf()) << "typing is for private tables";
    // The button is found by the phrase's key, which is also what is sent; the caption is the
    // readable text and does not appear in the request.
    auto* hello = ui::find<ui::Button>(*panel().chatPopUp.get(), "hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(ui::find<ui::Label>(hello->node(), "caption")->text(), "Hello!");
    hello->click();
    EXPECT_EQ(requests.sent.back(),
              R"(ChatRequest {"to":"b","type":0,"MESSAGE":"hello","ROOM_NAME":"room1"})");

    // Any chat message closes it.
    chat(R"({"MESSAGE":"hello","from":"me","to":"b","type":0})");
    loop.advance(platform::Seconds(0.5));
    EXPECT_FALSE(panel().shown());
}

TEST_F(BoardChatTest, TypedMessagesAtAPrivateTable) {
    raise(
        ServerManager::UpdatePlayerEventer,
        R"({"roomStatus":true,"roomCategory":1,"PLAYER":[{"userName":"me","pos":0},{"userName":"a","pos":2}]})");
    seat("a").giftClick();
    panel().chatButtonClick();
    ASSERT_TRUE(panel().writeChatPanel->activeSelf());
    // Counted after the panel is open, so requests sent up to then do not matter and a blank
    // message that slipped through would raise the number.
    const std::size_t before = requests.sent.size();
    panel().message->setText("   ");
    panel().sendMessageClick();
    EXPECT_EQ(requests.sent.size(), before) << "blanks are not sent";
    panel().message->setText("good game!");
    panel().sendMessageClick();
    EXPECT_EQ(requests.sent.back(),
              R"(ChatRequest {"to":"a","type":0,"MESSAGE":"good game!","ROOM_NAME":"room1"})");
    // Each opening starts with an empty input.
    panel().hide();
    loop.advance(platform::Seconds(0.5));
    seat("a").giftClick();
    EXPECT_EQ(panel().message->text(), "");
}

TEST_F(BoardChatTest, TheEmojiListIsFetchedTwoSecondsAfterTheBoardOpens) {
    // Filled in after SetUp has opened the board and still picked up, because the list is fetched
    // later. The gift button is not clicked, so the panel gets its items without being opened.
    hooks.emojis = {Emoji{1, Ludo::model::InventoryPayType::DIAMOND, "Heart", 2, "Emoji/11", ""}};
    loop.advance(platform::Seconds(2.1));
    ASSERT_EQ(panel().emojiPanal->items.size(), 1u);
    EXPECT_EQ(hooks.emojiPictures, std::vector<std::string>{"Emoji/11"});
}

}  // namespace
}  // namespace LudoGame::test
