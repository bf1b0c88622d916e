// What keeping a running match costs the game server's I/O thread: the
// snapshot of a four-seat match in play as JSON (the document alone, and as
// text), the write of that text
// into `open_matches` of a database file (WAL, as the server runs it), and
// both together, which is what the lobby does at every stable point of play.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "QuietMatchHost.h"
#include "platform/codec/Json.h"
#include "platform/core/Time.h"
#include "server/common/MatchStore.h"
#include "server/game/Match.h"

namespace {

using namespace server;
using namespace server::game;

using QuietHost = bench::QuietMatchHost;

// A four-seat match at its first turn, every seat with a fee.
struct MatchInPlay {
    MatchInPlay() {
        MatchSettings settings;
        settings.gameWait = settings.initDelay = Millis(0);
        GameOffer game;
        game.id = 1;
        game.gameName = "Classic";
        game.minAmount = game.maxAmount = 10000;
        game.winAmount = 36000;
        game.maxPlayer = 4;
        match = std::make_unique<Match>("room-1-123456", game, RoomCategory::normal, "", settings,
                                        host, dice, clock);
        for (int i = 1; i <= 4; ++i)
            match->addPlayer({i, "player" + std::to_string(i) + "@example.com",
                              "Player " + std::to_string(i), "avatar" + std::to_string(i), 900,
                              false, FeeCharge{i, {{Wallet::Chips, 10000}}}});
        clock.step(platform::Seconds(0.001));
        match->tick();
        match->tick();
    }
    QuietHost host;
    FairDice dice;
    platform::FakeClock clock;
    std::unique_ptr<Match> match;
};

struct StoreFile {
    StoreFile() {
        path = std::filesystem::temp_directory_path() /
               ("ludo-bench-store-" + std::to_string(getpid()) + ".db");
        auto opened = Database::open(path.string());
        if (opened) db = std::move(opened.value());
        store = std::make_unique<MatchStore>(*db, systemWallClock());
    }
    ~StoreFile() {
        store.reset();
        db.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path.string() + suffix);
    }
    std::filesystem::path path;
    std::unique_ptr<Database> db;
    std::unique_ptr<MatchStore> store;
};

void snapshotJson(benchmark::State& state) {
    MatchInPlay play;
    for (auto _ : state) benchmark::DoNotOptimize(play.match->snapshot());
}
BENCHMARK(snapshotJson);

void snapshotText(benchmark::State& state) {
    MatchInPlay play;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = platform::codec::writeCompact(play.match->snapshot());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(snapshotText);

void saveRow(benchmark::State& state) {
    MatchInPlay play;
    StoreFile file;
    const auto text = platform::codec::writeCompact(play.match->snapshot());
    for (auto _ : state) benchmark::DoNotOptimize(file.store->save("room-1-123456", text).ok());
}
BENCHMARK(saveRow);

void snapshotAndSave(benchmark::State& state) {
    MatchInPlay play;
    StoreFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.store
                                     ->save(play.match->roomName(),
                                            platform::codec::writeCompact(play.match->snapshot()))
                                     .ok());
}
BENCHMARK(snapshotAndSave);

}  // namespace

BENCHMARK_MAIN();
