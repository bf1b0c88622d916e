// Reading a four-seat GamePlayer (four pins each) and writing then reading
// back a cache entry.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/Time.h"
#include "platform/store/Preferences.h"
#include "session/CacheService.h"
#include "session/model/MatchRecords.h"

namespace {

using namespace Ludo::model;

// Fills the record through its own types and lets writeJson produce the text, so the benchmarks
// read exactly the format the model writes.
std::string fourSeatGame() {
    GamePlayer game;
    game.status = true;
    game.ROOM_NAME = "room-42";
    for (int seat = 0; seat < 4; ++seat) {
        Player player;
        player.userName = "player" + std::to_string(seat);
        player.name = "Player " + std::to_string(seat);
        player.chips = 1250.5f;
        player.image = "https://img.example/avatar" + std::to_string(seat) + ".png";
        player.status = Player::Status::ACTIVE;
        for (int pin = 0; pin < 4; ++pin) {
            // The first value runs from 0 to 15 across the seats; the second is -1, 12, 25 and 38
            // for the four pins of each seat.
            player.pins.push_back(Pin{seat * 4 + pin, pin * 13 - 1, pin == 2});
        }
        game.PLAYER.push_back(player);
    }
    // GAME has to hold a value before its fields can be reached through the arrow.
    game.GAME = Game{};
    game.GAME->gameName = "Classic 4";
    game.GAME_MAX_TIME = 600;
    return writeJson(game);
}

void BM_ReadGamePlayerFourSeats(benchmark::State& state) {
    const std::string text = fourSeatGame();
    for (auto _ : state) {
        auto game = readJson<GamePlayer>(std::string_view(text));
        benchmark::DoNotOptimize(game);
    }
    // Text size times iterations lets the library report a throughput in bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadGamePlayerFourSeats);

// The same without the JSON parser: the field mapping alone.
void BM_MapGamePlayerFourSeats(benchmark::State& state) {
    // Parsed once outside the loop; the gap to BM_ReadGamePlayerFourSeats is roughly the cost of
    // the parser.
    const auto json = platform::codec::parseJson(fourSeatGame()).value();
    for (auto _ : state) {
        auto game = readJson<GamePlayer>(json);
        benchmark::DoNotOptimize(game);
    }
}
BENCHMARK(BM_MapGamePlayerFourSeats);

void BM_CacheEntryWriteThenRead(benchmark::State& state) {
    // Never stepped, so no game time passes between a write and its read. The clock, store and
    // cipher are declared before the cache and therefore outlive it.
    platform::FakeClock clock;
    LudoGame::FollowingEpochClock epoch(clock, 1'797'940'800'000);
    auto preferences = platform::Preferences::inMemory();
    LudoGame::Encrypt encrypt;
    LudoGame::CacheService cache(*preferences, encrypt, epoch);
    const std::string data = fourSeatGame();
    for (auto _ : state) {
        // The same key is used every round, so each write after the first meets an existing entry.
        cache.setCache("bench", data, LudoGame::CacheService::kNeverExpires);
        auto back = cache.getCache("bench");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_CacheEntryWriteThenRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
