// The "hard" computer level's decision time and allocations, measured on
// the choices it makes in whole offline games against "normal" (two and
// four seats, played on the rules engine as `ludo-cli tournament` plays
// them). Every choice of a hard seat is timed on its own; the counters give
// the median, the 99th percentile and the worst in microseconds, the search
// nodes per choice, and the operator new calls made while choosing (0: a
// game of choices never grows the heap; the benchmark fails otherwise).
// Arguments: seats, games.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "CountingNew.h"
#include "offline/Tournament.h"
#include "rules/Lookahead.h"

namespace {

using namespace LudoGame;

// The hard level with a stopwatch and an allocation count around each choice.
class TimedHard final : public ComputerPlayer {
  public:
    ComputerLevel level() const override { return ComputerLevel::Hard; }
    std::optional<int> choose(const LocalGame& game) override {
        const long before = bench::allocationCount.load();
        const auto start = std::chrono::steady_clock::now();
        const int pin = search_.choose(tableOf(game), game.numberOfPlayer, game.numberGot);
        const auto end = std::chrono::steady_clock::now();
        allocationsWhileChoosing += bench::allocationCount.load() - before;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        nodes.push_back(search_.lastNodes());
        if (pin < 0) return std::nullopt;
        return pin;
    }

    std::vector<double> micros;
    std::vector<std::int32_t> nodes;
    long allocationsWhileChoosing = 0;

  private:
    rules::Lookahead search_;
};

void BM_HardChoices(benchmark::State& state) {
    const int seats = static_cast<int>(state.range(0));
    const int games = static_cast<int>(state.range(1));
    TimedHard hard;
    hard.micros.reserve(static_cast<std::size_t>(games) * 200);
    hard.nodes.reserve(static_cast<std::size_t>(games) * 200);
    auto normal = makeComputerPlayer(ComputerLevel::Normal);
    for (auto _ : state) {
        for (int i = 0; i < games; ++i) {
            LocalGame game(LocalGameMode{seats, LocalPlay::Single, LocalOpponent::People});
            std::array<SeededRandom, 4> streams{SeededRandom(4 * i + 1), SeededRandom(4 * i + 2),
                                                SeededRandom(4 * i + 3), SeededRandom(4 * i + 4)};
            std::array<RandomSource*, 4> dice{&streams[0], &streams[1], &streams[2], &streams[3]};
            // Hard at seat 0 (and 2 with four seats), normal elsewhere.
            std::array<ComputerPlayer*, 4> players{&hard, normal.get(), &hard, normal.get()};
            if (seats == 2) players[2] = normal.get();
            benchmark::DoNotOptimize(playWholeGame(game, dice, players).rolls);
        }
    }
    std::vector<double> sorted = hard.micros;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
    };
    double nodeSum = 0;
    for (auto n : hard.nodes) nodeSum += n;
    state.counters["choices"] = static_cast<double>(sorted.size());
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["worst_us"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["nodes_avg"] = sorted.empty() ? 0.0 : nodeSum / sorted.size();
    state.counters["nodes_max"] =
        hard.nodes.empty() ? 0 : *std::max_element(hard.nodes.begin(), hard.nodes.end());
    state.counters["allocs_choosing"] = static_cast<double>(hard.allocationsWhileChoosing);
    if (hard.allocationsWhileChoosing > 0) state.SkipWithError("the hard level allocated");
}

BENCHMARK(BM_HardChoices)
    ->Args({2, 500})
    ->Args({4, 300})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
