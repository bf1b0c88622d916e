// Offline games played headless on the real board and rules engine with the
// computer choosing for every seat, as `ludo-cli simulate` plays them: four
// seats, every hop and run back animated in game time on a fake clock.
// Reports games per second, wall milliseconds per game and the ratio of
// simulated game time to wall time. The first argument is the number of
// games, the second the simulated frames per second of game time.

#include <benchmark/benchmark.h>

#include <chrono>

#include "offline/OfflineSimulator.h"

namespace {

void BM_SimulateFourSeatGames(benchmark::State& state) {
    LudoGame::SimulationOptions options;
    options.seats = 4;
    options.layoutFolder = std::string(LUDO_SOURCE_DIR) + "/assets/layouts/board";
    options.geometryFile = std::string(LUDO_SOURCE_DIR) + "/assets/art/board/geometry.json";
    options.frame = platform::Seconds(1.0 / static_cast<double>(state.range(1)));
    LudoGame::OfflineSimulator simulator(options);
    const int games = static_cast<int>(state.range(0));
    double simulated = 0;
    double wall = 0;
    std::int64_t played = 0;
    int unfinished = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < games; ++i) {
            auto game = simulator.playGame(static_cast<std::uint64_t>(i + 1));
            if (!game) {
                state.SkipWithError(game.error().c_str());
                return;
            }
            simulated += game->gameSeconds;
            if (!game->finished) ++unfinished;
            benchmark::DoNotOptimize(game->rolls);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        played += games;
    }
    state.counters["games_per_s"] = static_cast<double>(played) / wall;
    state.counters["ms_per_game"] = 1000.0 * wall / static_cast<double>(played);
    state.counters["sim_to_wall"] = simulated / wall;
    state.counters["game_s_avg"] = simulated / static_cast<double>(played);
    state.counters["unfinished"] = unfinished;
}

BENCHMARK(BM_SimulateFourSeatGames)
    ->Args({1000, 60})
    ->Args({1000, 20})
    ->Args({1000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
