// Match records as text: written and read back whole, broken input refused
// with a reason, and the record's own dice check.

#include "fairplay/MatchRecord.h"

#include <gtest/gtest.h>

#include "platform/codec/Hex.h"

namespace fairplay {
namespace {

// A finished match whose dice truly derive from its secret, so a test can spoil one thing and know
// what made the check fail. The tests count on the event order: turn and roll pairs at indexes 0
// to 9, moves at 10 and 11, then away and end.
MatchRecord sample() {
    MatchRecord r;
    r.room = "room-3-17";
    r.game = {3, "FUN", 0, 2, 10, 18};
    r.startedAt = 1767225600000;
    r.endedAt = 1767225900000;
    r.seats = {{0, "a@example.com", "Asha", "a.png", false, {-1, -1, -1, -1}, 2, 1, 18},
               {2, "bot3", "Bot", "", true, {-1, -1, -1, -1}, 3, 0, 0}};
    // 64 hex digits, as commitmentOf needs; its result is used below without a test for failure.
    r.serverSeed = std::string(63, 'a') + "b";
    r.commitment = *commitmentOf(r.serverSeed);
    // The bot at place 2 gives no seed, so the table text is made from place 0 alone.
    r.seeds = {{0, "asha-seed"}};
    const DiceDeriver dice(*platform::codec::hexToBytes(r.serverSeed), tableText(r.seeds));
    for (std::uint64_t n = 0; n < 5; ++n) {
        const std::int64_t t = static_cast<std::int64_t>(n) * 3000;
        // Even rolls go to place 0 and odd ones to place 2: roll 3 is at 9000 ms for place 2, its
        // roll event at 9900.
        const int pos = n % 2 ? 2 : 0;
        r.events.push_back({t, EventKind::Turn, pos, n, dice.roll(n)});
        r.events.push_back({t + 900, EventKind::Roll, pos});
    }
    // The two zeros after the place are the roll index and the dice, which a move's line leaves
    // out. Then come pin, target and captures.
    r.events.push_back({16000, EventKind::Move, 0, 0, 0, 1, 0, 0});
    r.events.push_back({17000, EventKind::Move, 2, 0, 0, 9, 14, 1});
    r.events.push_back({18000, EventKind::Away, 2});
    // The end belongs to no place, hence -1.
    r.events.push_back({19000, EventKind::End, -1});
    r.rollCount = 5;
    return r;
}

TEST(MatchRecord, WritesJsonLinesAndReadsThemBackWhole) {
    const MatchRecord r = sample();
    const std::string text = writeRecord(r);
    // One header line plus 14 events, each ended by a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 14);
    EXPECT_NE(text.find("\n{\"t\":0,\"e\":\"turn\",\"p\":0,\"i\":0,\"v\":"), std::string::npos);
    EXPECT_NE(text.find("{\"t\":17000,\"e\":\"move\",\"p\":2,\"pin\":9,\"to\":14,\"cap\":1}\n"),
              std::string::npos);
    auto back = readRecord(text);
    ASSERT_TRUE(back) << back.error();
    // Writing the record again and comparing the text covers each written field without comparing
    // the structs.
    EXPECT_EQ(writeRecord(*back), text);
    EXPECT_EQ(back->seats[1].userName, "bot3");
    EXPECT_TRUE(back->seats[1].bot);
    EXPECT_EQ(back->events[11].captured, 1);
    EXPECT_EQ(back->events.back().pos, -1);
}

TEST(MatchRecord, BrokenTextIsRefusedWithAReason) {
    const std::string good = writeRecord(sample());
    const std::string header = good.substr(0, good.find('\n') + 1);
    struct Case {
        std::string text;
        const char* reason;
    };
    // The event cases break one value each in an otherwise good line, such as a face of 7 or place
    // 5, so the reason can be matched to that field.
    const Case cases[] = {
        {"", "record header"},
        {"[1,2]\n", "record header"},
        {"{\"record\":2}\n", "not a match record"},
        {header + "{\"t\":1,\"e\":\"jump\",\"p\":0}\n", "line 2"},
        {header + "{\"t\":1,\"e\":\"turn\",\"p\":0,\"i\":0,\"v\":7}\n", "\"v\""},
        {header + "{\"t\":1,\"e\":\"move\",\"p\":0,\"pin\":99,\"to\":3}\n", "\"pin\""},
        {header + "{\"t\":1,\"e\":\"roll\",\"p\":5}\n", "\"p\""},
        {header + "not json\n", "line 2"},
        {good.substr(0, good.find("\"seats\"")) + "\"seats\":7}\n", "seats"},
    };
    for (const auto& c : cases) {
        auto read = readRecord(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << read.error();
    }
}

TEST(MatchRecord, ItsDiceCheckFindsAChangedRollAGapAndAWrongCount) {
    EXPECT_TRUE(checkRecord(sample()).verified) << checkRecord(sample()).problem;
    EXPECT_TRUE(checkRecord(sample(), "asha-seed").verified);
    // The dice are unchanged here; the check fails only because this seed is not in the record's
    // table.
    EXPECT_FALSE(checkRecord(sample(), "someone-else").verified);

    MatchRecord changed = sample();
    // Each roll takes two events, so index 4 is the turn of roll 2. The new value is another valid
    // face, so it can only be caught by deriving the roll.
    changed.events[4].dice = changed.events[4].dice % 6 + 1;
    EXPECT_NE(checkRecord(changed).problem.find("Roll 2 was shown as"), std::string::npos);

    MatchRecord gap = sample();
    gap.events.erase(gap.events.begin() + 2);  // roll 1's turn
    // The later turns keep their own indexes, so the check can name the missing roll instead of
    // just a wrong count.
    EXPECT_EQ(checkRecord(gap).problem, "Roll 1 is missing from the record.");

    MatchRecord count = sample();
    count.rollCount = 6;
    EXPECT_EQ(checkRecord(count).problem, "The record holds 5 rolls but names 6.");

    MatchRecord seed = sample();
    // The seed is still well formed, but one changed letter gives another table text and so other
    // rolls.
    seed.seeds[0].seed = "asha-seeD";
    EXPECT_FALSE(checkRecord(seed).verified);
}

}  // namespace
}  // namespace fairplay
