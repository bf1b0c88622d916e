// Chat in a room without sockets: what is relayed, what is refused, and an
// emoji's stored price.

#include <gtest/gtest.h>

#include "server/common/EmojiCatalog.h"
#include "server/game/ChatService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

struct ChatCase {
    const char* name;
    int type;
    std::string message;
    double chips;         // of the sender
    std::string relayed;  // "" when refused
    std::string refusal;  // "" when relayed
    double chipsAfter;
};

class ChatTest : public ServiceFixture, public ::testing::WithParamInterface<ChatCase> {
  protected:
    EmojiCatalog emojis{*db};
    ChatService chat{context(), matches, emojis, 200};
};

TEST_P(ChatTest, RelaysToTheRoomOrRefusesTheSender) {
    const auto& c = GetParam();
    const auto sender = person(1, "talk@example.com", c.chips);
    const auto listener = person(2, "hear@example.com");
    auto created = matches.create(game(GameType::FUN, 4), RoomCategory::normal, "");
    ASSERT_TRUE(created);
    Match& match = matches.add(std::move(created), true);
    for (auto user : {sender, listener}) {
        matches.seat(user, match.roomName());
        match.addPlayer(seatPlayerFor(*accounts.byId(user)));
    }
    outbox.sent.clear();

    Json p = Json::object();
    p["ROOM_NAME"] = match.roomName();
    p["type"] = c.type;
    p["MESSAGE"] = c.message;
    p["to"] = "hear@example.com";
    p["amount"] = 0;  // the stored price counts
    call(chat, &ChatService::onChat, 1, p);

    const Json heard = outbox.last(2, "ChatRequest");
    if (c.refusal.empty()) {
        EXPECT_EQ(heard.value("MESSAGE", ""), c.relayed);
        EXPECT_EQ(heard.value("from", ""), "talk@example.com");
        EXPECT_EQ(heard.value("type", -1), c.type);
        EXPECT_EQ(outbox.last(1, "ChatRequest"), heard);
    } else {
        EXPECT_TRUE(heard.is_null());
        EXPECT_EQ(outbox.last(1, "ChatRequest").dump(), status(false, c.refusal).dump());
    }
    EXPECT_EQ(chipsOf(sender), moneyFromUnits(c.chipsAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ChatTest,
    ::testing::Values(
        ChatCase{"text", 0, "  hello  ", 100, "hello", "", 100},
        ChatCase{"blank", 0, " \t ", 100, "", "The message cannot be sent.", 100},
        ChatCase{"longest", 0, std::string(200, 'a'), 100, std::string(200, 'a'), "", 100},
        ChatCase{"tooLong", 0, std::string(201, 'a'), 100, "", "The message cannot be sent.", 100},
        ChatCase{"unknownType", 2, "hello", 100, "", "The message cannot be sent.", 100},
        ChatCase{"freeEmoji", 1, "Emoji/Smile", 100, "Emoji/Smile", "", 100},
        ChatCase{"paidEmoji", 1, "Emoji/Kiss", 100, "Emoji/Kiss", "", 80},
        ChatCase{"emojiTooDear", 1, "Emoji/Kiss", 19, "", "You do not have enough chips.", 19},
        ChatCase{"diamondEmoji", 1, "Emoji/Crown", 100, "", "You do not have enough diamonds.",
                 100},
        ChatCase{"noSuchEmoji", 1, "Emoji/Nope", 100, "", "This emoji is not available.", 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceFixture, ChatOutsideOnesRoomIsRefused) {
    EmojiCatalog emojis{*db};
    ChatService chat{context(), matches, emojis, 200};
    person(1, "alone@example.com");
    Json p = Json::object();
    p["ROOM_NAME"] = "room-1-1";
    p["MESSAGE"] = "hello";
    call(chat, &ChatService::onChat, 1, p);
    EXPECT_EQ(outbox.last(1, "ChatRequest").value("message", ""), "You are not in this room.");
}

}  // namespace
}  // namespace server::game::test
