// What the fair dice cost the game server: one roll derived from the
// match's seeds (the server's hot path, once per turn), the same roll with
// the details the app shows, and the whole check of a match's rolls; and
// the size of a finished match's record, from whole matches of bots played
// on a fake clock (counters `bytes` and `events` per match).

#include <benchmark/benchmark.h>

#include <memory>

#include "fairplay/DiceCheck.h"
#include "fairplay/MatchRecord.h"
#include "platform/codec/Hex.h"
#include "platform/core/Time.h"
#include "QuietMatchHost.h"
#include "server/game/Match.h"

namespace {

using namespace server;
using namespace server::game;

const platform::codec::Bytes kSeed = *platform::codec::hexToBytes(std::string(64, 'c'));
const std::string kTable = fairplay::tableText(
    {{0, "0123456789abcdef0123456789abcdef"}, {2, "fedcba9876543210fedcba9876543210"}});

void rollOne(benchmark::State& state) {
    const fairplay::DiceDeriver dice(kSeed, kTable);
    std::uint64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(dice.roll(n++));
}
BENCHMARK(rollOne);

void rollWithDetails(benchmark::State& state) {
    const fairplay::DiceDeriver dice(kSeed, kTable);
    std::uint64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(dice.derive(n++));
}
BENCHMARK(rollWithDetails);

void newMatchDice(benchmark::State& state) {
    // A match's server seed, its commitment and the keyed HMAC at play start.
    for (auto _ : state) {
        MatchDice dice;
        dice.fix({{0, "seed"}});
        benchmark::DoNotOptimize(dice.commitment());
    }
}
BENCHMARK(newMatchDice);

void checkAMatchOf300Rolls(benchmark::State& state) {
    const std::string seed = fairplay::newServerSeed();
    const fairplay::DiceDeriver dice(*platform::codec::hexToBytes(seed), kTable);
    fairplay::DiceWitness witness;
    witness.commitment(*fairplay::commitmentOf(seed));
    for (std::uint64_t n = 0; n < 300; ++n) witness.roll(n, dice.roll(n));
    std::vector<fairplay::SeatSeed> seeds{{0, "0123456789abcdef0123456789abcdef"},
                                          {2, "fedcba9876543210fedcba9876543210"}};
    const fairplay::DiceReveal reveal{*fairplay::commitmentOf(seed), seed, seeds, 300};
    for (auto _ : state) benchmark::DoNotOptimize(fairplay::check(witness, reveal));
}
BENCHMARK(checkAMatchOf300Rolls);

using QuietHost = bench::QuietMatchHost;

// One whole match of bots in `seats` places; its record's text.
std::string playedRecord(int seats) {
    MatchSettings settings;
    QuietHost host;
    FairDice dice;
    platform::FakeClock clock;
    GameOffer game;
    game.id = 1;
    game.gameName = "Classic";
    game.minAmount = game.maxAmount = 10000;
    game.winAmount = 18000;
    game.maxPlayer = seats;
    Match match("room-1-123456", game, RoomCategory::privates, "", settings, host, dice, clock);
    std::vector<SeatPlayer> bots;
    for (int i = 1; i <= seats; ++i)
        bots.push_back({i,
                        "player" + std::to_string(i) + "@example.com",
                        "Player " + std::to_string(i),
                        "avatar" + std::to_string(i) + ".png",
                        900,
                        true,
                        {}});
    match.startWith(std::move(bots));
    while (!match.finished()) {
        clock.step(platform::Seconds(0.1));
        match.tick();
    }
    auto record = match.recordHeader();
    record.events = match.takeEvents();
    record.startedAt = 1767225600000;
    record.endedAt = record.startedAt + match.playedMs();
    return fairplay::writeRecord(record);
}

void recordSize(benchmark::State& state) {
    double bytes = 0, events = 0, matches = 0;
    for (auto _ : state) {
        const std::string text = playedRecord(static_cast<int>(state.range(0)));
        bytes += static_cast<double>(text.size());
        events += static_cast<double>(std::count(text.begin(), text.end(), '\n') - 1);
        ++matches;
    }
    state.counters["bytes"] = bytes / matches;
    state.counters["events"] = events / matches;
}
BENCHMARK(recordSize)->Arg(2)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
