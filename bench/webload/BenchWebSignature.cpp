// The web server's per-request signature work: parsing the query of the
// target and the form body, ordering the pairs and the double SHA-256.

#include <benchmark/benchmark.h>

#include "server/web/RequestSignature.h"

namespace {

using namespace server::web;

constexpr const char* kTarget =
    "/api/v1/user/profile?_version=1.25&_platform=Android&_appname=Ludo%20Tavolin"
    "&_pckg=com.tavolinworks.ludo&_t=1766400000000";
constexpr const char* kBody =
    "token=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

void BM_CheckProfileRequest(benchmark::State& state) {
    for (auto _ : state) {
        auto query = queryPairs(kTarget);
        auto form = formPairs(kBody);
        benchmark::DoNotOptimize(requestSignature("0123456789", *form, *query));
    }
}
BENCHMARK(BM_CheckProfileRequest);

void BM_CheckKycForm(benchmark::State& state) {
    const Pairs form = {{"token", "abc"},          {"id", "7"},
                        {"bank.id", "3"},          {"acHolderName", "Ann Lee"},
                        {"accountNumber", "1234"}, {"ifsc", "ABCD0001234"}};
    const auto query = *queryPairs(kTarget);
    for (auto _ : state) benchmark::DoNotOptimize(requestSignature("0123456789", form, query));
}
BENCHMARK(BM_CheckKycForm);

}  // namespace

BENCHMARK_MAIN();
