// Chat in a room without sockets: what is relayed, what is refused (typed
// texts outside private tables, texts too long, sending too fast), and an
// emoji's stored price.

#include <gtest/gtest.h>

#include "server/common/EmojiCatalog.h"
#include "server/game/ChatService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

using C = ChatService;

// One message and what follows from it. An empty refusal marks the message as relayed, and
// ChatTest branches on that, so exactly one of relayed and refusal is filled in each case.
struct ChatCase {
    const char* name;
    RoomCategory room;
    int type;
    std::string message;
    double chips;         // of the sender
    std::string relayed;  // "" when refused
    std::string refusal;  // "" when relayed
    double chipsAfter;
};

// Seats two people in one room and lets the first speak; the second shows what the room hears.
class ChatRoom : public ServiceFixture {
  protected:
    // The sender (connection 1) and a listener (connection 2) seated in a
    // new room of `category`.
    Match& seatTwo(RoomCategory category, double senderChips = 1000) {
        sender = person(1, "talk@example.com", senderChips);
        const auto listener = person(2, "hear@example.com");
        auto created = matches.create(game(GameType::FUN, 4), category, "");
        EXPECT_TRUE(created);
        Match& match = matches.add(std::move(created), category != RoomCategory::privates);
        std::vector<SeatPlayer> players;
        // Seating takes no entry fee here, so the sender's balance changes by an emoji's price
        // alone.
        for (auto user : {sender, listener}) {
            matches.seat(user, match.roomName());
            players.push_back(seatPlayerFor(*accounts.byId(user)));
        }
        if (category == RoomCategory::privates) {
            match.startWith(std::move(players));  // a table seats its friends at once
        } else {
            for (auto& p : players) match.addPlayer(std::move(p));
        }
        // Drops what the seating sent, so the outbox holds chat traffic from here on.
        outbox.sent.clear();
        return match;
    }
    void say(const Match& match, int type, const std::string& message) {
        Json p = Json::object();
        p["ROOM_NAME"] = match.roomName();
        p["type"] = type;
        p["MESSAGE"] = message;
        p["to"] = "hear@example.com";
        p["amount"] = 0;  // the stored price counts
        call(chat, &ChatService::onChat, 1, p);
    }

    EmojiCatalog emojis{*db};
    // At most 200 characters, and a burst of 5 messages refilled at 0.5 a second.
    ChatService chat{context(), matches, emojis, clock, ChatLimits{200, 0.5, 5}};
    std::int64_t sender = 0;
};

class ChatTest : public ChatRoom, public ::testing::WithParamInterface<ChatCase> {};

TEST_P(ChatTest, RelaysToTheRoomOrRefusesTheSender) {
    const auto& c = GetParam();
    Match& match = seatTwo(c.room, c.chips);
    say(match, c.type, c.message);

    const Json heard = outbox.last(2, "ChatRequest");
    if (c.refusal.empty()) {
        EXPECT_EQ(heard.value("MESSAGE", ""), c.relayed);
        EXPECT_EQ(heard.value("from", ""), "talk@example.com");
        // No case uses type -1, so a missing type cannot pass for 0.
        EXPECT_EQ(heard.value("type", -1), c.type);
        // The sender gets the same relay as the listener.
        EXPECT_EQ(outbox.last(1, "ChatRequest"), heard);
    } else {
        // A refusal goes back to the sender and must not reach the listener.
        EXPECT_TRUE(heard.is_null());
        EXPECT_EQ(outbox.last(1, "ChatRequest").dump(), status(false, c.refusal).dump());
    }
    EXPECT_EQ(chipsOf(sender), moneyFromUnits(c.chipsAfter));
}

const RoomCategory kPrivate = RoomCategory::privates;
const RoomCategory kNormal = RoomCategory::normal;
// 200 Devanagari letters: 600 bytes, 200 characters.
const std::string kHindi200 = [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "\xE0\xA4\x95";
    return s;
}();

// The text limit is tried on both sides, 200 and 201, and with 200 letters of three bytes each,
// which shows that characters count. Type 0 is text and type 1 an emoji; outside a private room a
// type 0 message passes when it is a phrase such as all_the_best. Emoji/3 costs 20: a sender with
// 100 keeps 80, one with 19 is refused and keeps the 19.
INSTANTIATE_TEST_SUITE_P(
    Messages, ChatTest,
    ::testing::Values(
        ChatCase{"text", kPrivate, 0, "  hello there  ", 100, "hello there", "", 100},
        ChatCase{"textOutsidePrivate", kNormal, 0, "hello there", 100, "", C::kPrivateOnly, 100},
        ChatCase{"phraseAnywhere", kNormal, 0, " all_the_best ", 100, "all_the_best", "", 100},
        ChatCase{"blank", kPrivate, 0, " \t ", 100, "", C::kCannotSend, 100},
        ChatCase{"longest", kPrivate, 0, std::string(200, 'a'), 100, std::string(200, 'a'), "",
                 100},
        ChatCase{"tooLong", kPrivate, 0, std::string(201, 'a'), 100, "", C::kCannotSend, 100},
        ChatCase{"longestInHindi", kPrivate, 0, kHindi200, 100, kHindi200, "", 100},
        ChatCase{"unknownType", kPrivate, 2, "hello", 100, "", C::kCannotSend, 100},
        ChatCase{"freeEmoji", kNormal, 1, "Emoji/2", 100, "Emoji/2", "", 100},
        ChatCase{"paidEmoji", kNormal, 1, "Emoji/3", 100, "Emoji/3", "", 80},
        ChatCase{"emojiTooDear", kNormal, 1, "Emoji/3", 19, "", C::kNoChips, 19},
        ChatCase{"diamondEmoji", kNormal, 1, "Emoji/11", 100, "", C::kNoDiamonds, 100},
        ChatCase{"noSuchEmoji", kNormal, 1, "Emoji/Nope", 100, "", C::kNoEmoji, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatRoom, ChatOutsideOnesRoomIsRefused) {
    // Signed in but seated nowhere, so naming a room is not enough.
    person(1, "alone@example.com");
    Json p = Json::object();
    p["ROOM_NAME"] = "room-1-1";
    p["MESSAGE"] = "hello";
    call(chat, &ChatService::onChat, 1, p);
    EXPECT_EQ(outbox.last(1, "ChatRequest").value("message", ""), C::kNotInRoom);
}

// Five at once, then one every two seconds; a refused message costs nothing
// (an emoji sent too fast is not charged).
TEST_F(ChatRoom, TooManyMessagesTooFastAreRefused) {
    Match& match = seatTwo(kPrivate);
    for (int i = 0; i < 5; ++i) say(match, 0, "message " + std::to_string(i));
    EXPECT_EQ(outbox.to(2, "ChatRequest").size(), 5u);
    // The burst is spent, so this sixth message, an emoji costing 10, is refused and the balance
    // stays at 1000.
    say(match, 1, "Emoji/1");
    EXPECT_EQ(outbox.last(1, "ChatRequest").value("message", ""), C::kTooFast);
    EXPECT_EQ(chipsOf(sender), moneyFromUnits(1000));

    clock.step(platform::Seconds(1.9));
    // 1.9 s gives back 0.95 of a message, too little. The refused try takes nothing, so 0.2 s
    // later 1.05 is there and the emoji goes through for 10 chips, leaving 990.
    say(match, 0, "not yet");
    EXPECT_EQ(outbox.to(2, "ChatRequest").size(), 5u);
    clock.step(platform::Seconds(0.2));
    say(match, 1, "Emoji/1");
    EXPECT_EQ(outbox.to(2, "ChatRequest").size(), 6u);
    EXPECT_EQ(chipsOf(sender), moneyFromUnits(990));

    // A quiet spell gives back the whole burst, never more.
    clock.step(platform::Seconds(60));
    // 60 s would refill 30 messages but the burst caps them at 5: the 6 heard so far and 5 more
    // make 11, and the last of these six is refused.
    for (int i = 0; i < 6; ++i) say(match, 0, "again " + std::to_string(i));
    EXPECT_EQ(outbox.to(2, "ChatRequest").size(), 11u);
    EXPECT_EQ(outbox.last(1, "ChatRequest").value("message", ""), C::kTooFast);
}

}  // namespace
}  // namespace server::game::test
