// The fair dice and the match record through the room service, the match
// registry and a real (in-memory) database: a whole match played by two
// people, one of whom sends a seed, checked afterwards as each of them saw
// it and from the stored record; and the refusals of seeds.

#include <gtest/gtest.h>

#include "fairplay/DiceCheck.h"
#include "fairplay/MatchRecord.h"
#include "server/game/RoomService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

// Plays both seats by calling RoomService directly and reads the results back from the recorded
// outbox. join() fills in `room`, which the other helpers put into their requests, so it has to
// come first.
class FairDiceTest : public ServiceFixture {
  protected:
    Json withRoom(Json p = Json::object()) {
        p["ROOM_NAME"] = room;
        return p;
    }
    // The room name is taken from the reply, so each join points the helpers at the room that
    // connection was given.
    void join(ConnectionId id, int gameId) {
        Json p = Json::object();
        p["GAME_ID"] = gameId;
        call(rooms, &RoomService::onJoinRoomRequest, id, p);
        room = outbox.last(id, "JoinRoomRequest").value("ROOM_NAME", "");
    }
    Json seed(ConnectionId id, const std::string& text) {
        Json p = withRoom();
        p["SEED"] = text;
        call(rooms, &RoomService::onDiceSeed, id, p);
        return outbox.last(id, "DiceSeedRequest");
    }
    // One step is 0.1 s on the clock, so 600 steps make a minute. Saving follows the tick so that
    // it can pick up what that tick changed.
    void step() {
        clock.step(platform::Seconds(0.1));
        matches.tick();
        matches.saveChanged();
        matches.sweep();
    }
    // Plays for both people: rolls on their turn and moves their first
    // movable pin, until the match ends.
    void playToTheEnd() {
        // Lives outside the step loop, so each recorded message is handled once, including those
        // that the calls below add while the inner loop runs.
        std::size_t seen = 0;
        // The bound stands for 20000 s of game time; a match that never ends then fails the
        // caller's GAME_EXIT check instead of looping forever.
        for (int guard = 0; guard < 200000 && !outbox.last(1, "GAME_EXIT").is_object(); ++guard) {
            step();
            for (; seen < outbox.sent.size(); ++seen) {
                // A copy, because the calls below can append to outbox.sent and so invalidate a
                // reference into it.
                const Sent s = outbox.sent[seen];
                if (s.to != 1 && s.to != 2) continue;
                const std::string turnOf =
                    s.param.contains("PLAYER") && s.param["PLAYER"].is_object()
                        ? s.param["PLAYER"].value("userName", "")
                        : "";
                // A turn event may go to both people; only the copy sent to the one whose turn it
                // is gets an answer, or a turn would be played twice. Messages without a player
                // fall to connection 2, which does no harm, as only the two turn events are acted
                // on.
                const ConnectionId mine = turnOf == "ana@example.com" ? 1 : 2;
                if (s.to != mine) continue;
                if (s.command == "DICE_TURN_EVENT") {
                    call(rooms, &RoomService::onDiceClick, mine, withRoom());
                } else if (s.command == "PIN_TURN_EVENT") {
                    // The key is spelled "moveble" in the messages. Only one pin may be clicked
                    // per turn event, hence the break.
                    for (const auto& pin : s.param["PLAYER"]["pins"])
                        if (pin["moveble"].get<bool>()) {
                            Json p = withRoom();
                            p["PIN_ID"] = pin["id"];
                            call(rooms, &RoomService::onPinClick, mine, p);
                            break;
                        }
                }
            }
            // Sampled about a minute in, because the stored events are gone once the match is
            // over; a match that ended sooner would leave the count at 0.
            if (guard == 600) eventsDuringPlay = matchStore.events(room).size();
        }
    }
    // What connection `id` was shown, as its app keeps it.
    fairplay::DiceWitness witnessOf(ConnectionId id, const std::string& ownSeed) {
        // Fed in the order of arrival and only from messages to `id`, so the later check rests on
        // what this one player could see.
        fairplay::DiceWitness w;
        if (!ownSeed.empty()) w.ownSeed(ownSeed);
        for (const auto& s : outbox.sent) {
            if (s.to != id) continue;
            // Looked up by key, not by command, since more than one kind of message carries the
            // commitment.
            if (s.param.contains("DICE_COMMITMENT")) w.commitment(s.param["DICE_COMMITMENT"]);
            if (s.command == "DICE_SEEDS_EVENT") w.seeds(seedsOf(s.param));
            if (s.command == "DICE_TURN_EVENT") w.roll(s.param["ROLL_INDEX"], s.param["DICE"]);
        }
        return w;
    }
    static std::vector<fairplay::SeatSeed> seedsOf(const Json& p) {
        std::vector<fairplay::SeatSeed> out;
        for (const auto& s : p["DICE_SEEDS"]) out.push_back({s["pos"], s["SEED"]});
        return out;
    }
    fairplay::DiceReveal revealTo(ConnectionId id) {
        const Json r = outbox.last(id, "DICE_REVEAL_EVENT");
        return {r["DICE_COMMITMENT"], r["SERVER_SEED"], seedsOf(r), r["ROLL_COUNT"]};
    }

    RoomService rooms{context(), matches, games, [](std::int64_t) { return false; }};
    std::string room;
    std::size_t eventsDuringPlay = 0;
};

// Ana joins and sends a seed, Bea joins without one, and the match is played out. The dice are
// then checked twice: from the messages each player received, and from the stored record alone.
TEST_F(FairDiceTest, AWholeMatchVerifiesForEachPlayerAndFromItsRecord) {
    const GameOffer offer = game(GameType::FUN, 2);
    const auto ana = person(1, "ana@example.com");
    const auto bea = person(2, "bea@example.com");
    join(1, offer.id);
    // The commitment comes with the seating, before anyone could send a seed.
    const std::string commitment =
        outbox.last(1, "UPDATE_PLAYER_EVENT").value("DICE_COMMITMENT", "");
    ASSERT_EQ(commitment.size(), 64u);
    // Has to happen before Bea joins, as the second player sets the start of the match going and
    // the seeds are fixed from then on.
    EXPECT_EQ(seed(1, "ana-lucky-7").value("status", false), true);
    join(2, offer.id);  // Bea sends no seed
    EXPECT_EQ(outbox.last(2, "UPDATE_PLAYER_EVENT").value("DICE_COMMITMENT", ""), commitment);

    playToTheEnd();
    ASSERT_TRUE(outbox.last(1, "GAME_EXIT").is_object()) << "the match did not end";
    const auto seeds = seedsOf(outbox.last(1, "DICE_SEEDS_EVENT"));
    // Only seeds that were sent are listed, so Bea's seat adds no entry.
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].seed, "ana-lucky-7");
    EXPECT_EQ(seed(1, "too-late")["status"], false);

    // Bea's empty text makes witnessOf() leave out the own seed; her rolls must verify without
    // one.
    for (auto [id, own] : {std::pair<ConnectionId, std::string>{1, "ana-lucky-7"}, {2, ""}}) {
        const auto witness = witnessOf(id, own);
        EXPECT_GT(witness.rolls().size(), 10u);
        const auto verdict = fairplay::check(witness, revealTo(id));
        EXPECT_TRUE(verdict.verified) << id << ": " << verdict.problem;
    }

    // The record: every event stored while playing, kept whole at the end.
    EXPECT_GT(eventsDuringPlay, 0u);
    // The events kept during play are cleared at the end, and the finished record is found under
    // each of the two players instead.
    EXPECT_TRUE(matchStore.events(room).empty());
    const auto mine = recordStore.recent(ana, 10);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(recordStore.recent(bea, 10).size(), 1u);
    EXPECT_EQ(mine[0].roomName, room);
    auto record = fairplay::readRecord(mine[0].record);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->commitment, commitment);
    EXPECT_EQ(record->game.gameType, "FUN");
    ASSERT_EQ(record->seats.size(), 2u);
    EXPECT_EQ(record->seats[0].userName, "ana@example.com");
    EXPECT_EQ(record->events.back().kind, fairplay::EventKind::End);
    const auto verdict = fairplay::checkRecord(*record, "ana-lucky-7");
    EXPECT_TRUE(verdict.verified) << verdict.problem;
    // The record's rolls are those the players were shown.
    std::map<std::uint64_t, int> shown = witnessOf(1, "").rolls();
    for (const auto& e : record->events)
        if (e.kind == fairplay::EventKind::Turn) {
            // A roll Ana was never shown reads as 0 from the map, which is no die face, so a
            // missing roll fails here too.
            EXPECT_EQ(shown[e.roll], e.dice) << e.roll;
        }
    EXPECT_EQ(record->endedAt, nowMs);
    EXPECT_LT(record->startedAt, record->endedAt);
}

TEST_F(FairDiceTest, SeedsAreRefusedFromStrangersInBadShapeAndOncePlayStarts) {
    const GameOffer offer = game(GameType::FUN, 2);
    person(1, "ana@example.com");
    person(2, "bea@example.com");
    person(3, "cid@example.com");
    join(1, offer.id);
    struct Case {
        ConnectionId from;
        std::string seed;
        const char* message;
    };
    // Each row breaks one rule: connection 3 is signed in but never joined, the lengths 0 and 65
    // lie just outside the range, and the semicolon is not an accepted character.
    for (const auto& c : std::vector<Case>{
             {3, "mine", "You are not playing in this room."},
             {1, "", "A seed is 1 to 64 letters, digits, '-' or '_'."},
             {1, std::string(65, 'a'), "A seed is 1 to 64 letters, digits, '-' or '_'."},
             {1, "semi;colon", "A seed is 1 to 64 letters, digits, '-' or '_'."},
         }) {
        const Json reply = seed(c.from, c.seed);
        EXPECT_EQ(reply["status"], false) << c.seed;
        EXPECT_EQ(reply["message"], c.message) << c.seed;
    }
    // Before play a seed may be replaced; the last one counts.
    EXPECT_EQ(seed(1, "first")["status"], true);
    EXPECT_EQ(seed(1, "second")["SEED"], "second");
    join(2, offer.id);
    // 100 steps are 10 s on the clock.
    for (int i = 0; i < 100; ++i) step();  // the countdown and the start
    const auto seeds = seedsOf(outbox.last(1, "DICE_SEEDS_EVENT"));
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].seed, "second");
    // Bea has a seat and the text is well formed, so only the timing can be the reason for this
    // refusal.
    EXPECT_EQ(seed(2, "late")["message"], "The seeds of this game are already fixed.");
}

}  // namespace
}  // namespace server::game::test
