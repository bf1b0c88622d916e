// The watch of one person's match messages: the seed goes out once, the
// resend after a reconnection fills the rolls missed, and the reveal
// checks all of it.

#include "fairplay/DiceWatch.h"

#include <gtest/gtest.h>

#include "platform/codec/Hex.h"

namespace fairplay {
namespace {

using Json = DiceWatch::Json;

// Plays the server's side of one match from a fixed secret, so that a test can build each message
// with rolls that truly derive. The commitment is computed from serverSeed by its initializer, so
// serverSeed must stay declared above it.
struct Server {
    std::string serverSeed = std::string(64, '3');
    std::string commitment = *commitmentOf(serverSeed);
    std::vector<SeatSeed> seeds;
    // The deriver is built anew on each call from the seeds as they stand. A test must therefore
    // fill the seeds before it asks for a roll or a message with rolls; changing them later
    // changes the dice.
    int rollOf(std::uint64_t n) const {
        return DiceDeriver(*platform::codec::hexToBytes(serverSeed), tableText(seeds)).roll(n);
    }
    Json update() const { return {{"ROOM_NAME", "room-1"}, {"DICE_COMMITMENT", commitment}}; }
    Json seedsEvent(std::uint64_t rollsSoFar) const {
        Json list = Json::array();
        for (const auto& s : seeds) list.push_back({{"pos", s.pos}, {"SEED", s.seed}});
        Json rolls = Json::array();
        // The resend lists the rolls from the start of the match, not just the missed ones:
        // rollsSoFar 10 gives rolls 0 to 9.
        for (std::uint64_t n = 0; n < rollsSoFar; ++n) rolls.push_back(rollOf(n));
        return {{"DICE_COMMITMENT", commitment},
                {"DICE_SEEDS", list},
                {"ROLLS", rolls},
                {"ROOM_NAME", "room-1"}};
    }
    // A shown value of 0 stands for the derived roll. That works because faces run from 1 to 6, so
    // 0 can't be one.
    Json turn(std::uint64_t n, int shown = 0) const {
        return {{"DICE", shown ? shown : rollOf(n)}, {"ROLL_INDEX", n}, {"ROOM_NAME", "room-1"}};
    }
    Json reveal(std::uint64_t count) const {
        // The reveal repeats the commitment and the seeds with an empty ROLLS list, so it brings
        // the secret and the count but no rolls of its own.
        Json j = seedsEvent(0);
        j["SERVER_SEED"] = serverSeed;
        j["ROLL_COUNT"] = count;
        return j;
    }
};

TEST(DiceWatch, SendsItsSeedOnceAndVerifiesAMatchSeenInTwoParts) {
    std::vector<std::string> sent;
    DiceWatch watch([&](const std::string& room, const std::string& seed) {
        EXPECT_EQ(room, "room-1");
        sent.push_back(seed);
    });
    Server server;
    watch.onMessage("UPDATE_PLAYER_EVENT", {{"ROOM_NAME", "room-1"}});  // an older server
    EXPECT_FALSE(watch.active());
    watch.onMessage("UPDATE_PLAYER_EVENT", server.update());
    // The same update again, as after a reconnection, must not send a second seed. The size is
    // asserted, not just expected, because sent[0] is read below.
    watch.onMessage("UPDATE_PLAYER_EVENT", server.update());
    ASSERT_EQ(sent.size(), 1u);
    watch.onMessage("DiceSeedRequest",
                    {{"status", true}, {"ROOM_NAME", "room-1"}, {"SEED", sent[0]}});
    // The table must hold the very seed the watch sent, or its own-seed check would fail. Place 1
    // gave none.
    server.seeds = {{0, sent[0]}, {2, "other"}};
    watch.onMessage("DICE_SEEDS_EVENT", server.seedsEvent(0));
    for (std::uint64_t n = 0; n < 5; ++n) watch.onMessage("DICE_TURN_EVENT", server.turn(n));
    // The link drops for rolls 5..9; the resend brings them.
    watch.onMessage("UPDATE_PLAYER_EVENT", server.update());
    // Rolls 0 to 4 are already known and overlap with this list; 5 to 9 are new.
    watch.onMessage("DICE_SEEDS_EVENT", server.seedsEvent(10));
    // Roll 9 is shown once more, now by a pin event. The count of 10 further down proves that a
    // repeat is not stored twice.
    watch.onMessage("PIN_TURN_EVENT", server.turn(9));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(watch.verdict());
    watch.onMessage("DICE_REVEAL_EVENT", server.reveal(10));
    ASSERT_TRUE(watch.verdict());
    EXPECT_TRUE(watch.verdict()->verified) << watch.verdict()->problem;
    EXPECT_EQ(watch.witness().rolls().size(), 10u);
    EXPECT_EQ(watch.witness().ownSeed(), sent[0]);
}

TEST(DiceWatch, AShownRollThatDoesNotDeriveAndANewRoomAreTold) {
    Server server;
    DiceWatch watch({});
    watch.onMessage("UPDATE_PLAYER_EVENT", server.update());
    watch.onMessage("DICE_SEEDS_EVENT", server.seedsEvent(0));
    // v % 6 + 1 gives a valid face that is never the derived one: 3 becomes 4 and 6 becomes 1.
    watch.onMessage("DICE_TURN_EVENT", server.turn(0, server.rollOf(0) % 6 + 1));
    watch.onMessage("DICE_REVEAL_EVENT", server.reveal(1));
    ASSERT_TRUE(watch.verdict());
    EXPECT_FALSE(watch.verdict()->verified);

    Json next = server.update();
    // The commitment stays the same, so the room's name alone must make the watch drop its verdict
    // and its rolls.
    next["ROOM_NAME"] = "room-2";
    watch.onMessage("UPDATE_PLAYER_EVENT", next);
    EXPECT_EQ(watch.room(), "room-2");
    EXPECT_FALSE(watch.verdict());
    EXPECT_TRUE(watch.witness().rolls().empty());
}

// After the app starts anew in the middle of a match, the watch picks it up
// from the seed kept before and the server's resend: no second seed goes
// out, and a table that has lost the person's seed is told. A kept seed of
// another match changes nothing.
TEST(DiceWatch, ResumedAfterARestartKeepsTheOwnSeedInTheCheck) {
    Server server;
    server.seeds = {{0, "kept-seed"}, {2, "other"}};
    for (const bool seedKept : {true, false}) {
        // Without the kept seed the server still derives its rolls from the smaller table, so the
        // dice agree and the lost seed is the one thing left to fail the check.
        if (!seedKept) server.seeds = {{2, "other"}};
        std::vector<std::string> sent;
        DiceWatch watch([&](const std::string&, const std::string& seed) { sent.push_back(seed); });
        watch.resume(server.commitment, "kept-seed");
        watch.onMessage("UPDATE_PLAYER_EVENT", server.update());
        // The resend gives rolls 0 to 5 and the next turn gives roll 6, which makes the 7 that the
        // reveal names.
        watch.onMessage("DICE_SEEDS_EVENT", server.seedsEvent(6));
        watch.onMessage("DICE_TURN_EVENT", server.turn(6));
        watch.onMessage("DICE_REVEAL_EVENT", server.reveal(7));
        EXPECT_TRUE(sent.empty()) << "a seed after play started";
        ASSERT_TRUE(watch.verdict());
        EXPECT_EQ(watch.verdict()->verified, seedKept) << watch.verdict()->problem;
        EXPECT_EQ(watch.witness().rolls().size(), 7u);
        if (!seedKept) {
            EXPECT_EQ(watch.verdict()->problem, "Your seed is not among the table's seeds.");
        }
    }
    // The first kept seed belongs to a different commitment; the second has the right commitment
    // but contains spaces, which a player's seed may not.
    for (const auto& [commitment, seed] :
         {std::pair{std::string(64, 'e'), "kept-seed"}, {server.commitment, "not a seed!"}}) {
        int sent = 0;
        DiceWatch watch([&](const std::string&, const std::string&) { ++sent; });
        watch.resume(commitment, seed);
        watch.onMessage("UPDATE_PLAYER_EVENT", server.update());
        EXPECT_EQ(sent, 1) << seed;
        // Sending a seed does not yet make it the own seed: no answer to it has come here.
        EXPECT_FALSE(watch.witness().ownSeed()) << seed;
    }
}

}  // namespace
}  // namespace fairplay
