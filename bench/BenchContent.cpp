// Opening the built-in content catalogue (read and check index.json) happens
// once at start-up; key lookups happen whenever a picture or sound is shown.

#include <benchmark/benchmark.h>

#include "platform/content/BuiltInCatalogue.h"

namespace {

using platform::content::BuiltInCatalogue;

void openBuiltInCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        auto catalogue = BuiltInCatalogue::open(LUDO_BUILT_CONTENT_DIR);
        if (!catalogue) state.SkipWithError(catalogue.error().c_str());
        benchmark::DoNotOptimize(catalogue);
    }
}
BENCHMARK(openBuiltInCatalogue);

void locateKey(benchmark::State& state) {
    auto catalogue = BuiltInCatalogue::open(LUDO_BUILT_CONTENT_DIR);
    if (!catalogue) return state.SkipWithError(catalogue.error().c_str());
    for (auto _ : state) {
        auto path = catalogue->locate("Content/Texture/Avtar/3.png");
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(locateKey);

void keysWithLabel(benchmark::State& state) {
    auto catalogue = BuiltInCatalogue::open(LUDO_BUILT_CONTENT_DIR);
    if (!catalogue) return state.SkipWithError(catalogue.error().c_str());
    for (auto _ : state) {
        auto keys = catalogue->keysWithLabel("avatar_label");
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(keysWithLabel);

}  // namespace

BENCHMARK_MAIN();
