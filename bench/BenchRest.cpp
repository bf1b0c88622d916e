// REST client figures: the request signature over 12 pairs, and the frame
// cost of pumping 100 HTTPS requests in flight to a loopback server while
// the frame loop keeps ticking (the worst and the mean tick, in ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/HttpsPeer.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"

namespace {

using LudoGame::FormData;

// CPU time of this thread in ms: a frame's own cost, whatever else the
// machine is doing.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
using LudoGame::RestClient;

void BM_getHeaderKey12Pairs(benchmark::State& state) {
    const FormData form = {{"token", "0123456789abcdef0123456789abcdef"},
                           {"acHolderName", "Asha Verma"},
                           {"accountNumber", "001234567890"},
                           {"ifsc", "ABCD0123456"},
                           {"bank.id", "3"},
                           {"id", "0"},
                           {"t", "1766400000000"}};
    const FormData query = {{"_version", "1.25"},
                            {"_platform", "Android"},
                            {"_appname", "Ludo Tavolin"},
                            {"_pckg", "com.tavolinworks.ludo"},
                            {"_t", "1766400000000"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(RestClient::getHeaderKey("5551234567", form, query));
    }
}
BENCHMARK(BM_getHeaderKey12Pairs);

void BM_HundredRequestsInFlight(benchmark::State& state) {
    testpeer::HttpsPeer peer("5551234567");
    peer.on("GET", "/api/v1/emoji/all", testpeer::Reply{200, R"({"status":true,"data":[]})"});
    platform::SystemClock clock;
    platform::FrameLoop loop(clock);
    platform::io::HttpClient http(loop, {peer.certFile().string()});
    platform::device::DeviceFacts facts;
    facts.appVersion = "1.25";
    facts.platformName = "Android";
    const platform::device::FixedDeviceInfo device(facts);
    const LudoGame::SystemEpochClock epoch;
    RestClient rest({loop, http, device, epoch}, {peer.baseUrl(), "5551234567", ""});

    // The first exchange also waits for the client's trust store (built off
    // the main thread) and makes the first TLS handshakes of the run: its
    // worst frame is reported apart, as wall and as thread CPU time.
    double firstWorstMs = 0;
    double firstWorstCpuMs = 0;
    bool first = true;
    double worstMs = 0;
    double worstCpuMs = 0;
    double totalMs = 0;
    std::int64_t frames = 0;
    std::int64_t answered = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            rest.wsGet(rest.siteUrl().EMOJI_ALL_URL, [&](const std::string&) { ++answered; }, {});
        }
        while (rest.pending() > 0) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMs();
            loop.tick();
            const double cpuMs = threadCpuMs() - cpuStart;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            double& worst = first ? firstWorstMs : worstMs;
            double& worstCpu = first ? firstWorstCpuMs : worstCpuMs;
            worst = std::max(worst, ms);
            worstCpu = std::max(worstCpu, cpuMs);
            totalMs += ms;
            ++frames;
            // The rest of a 60 Hz frame, cut short when a socket is ready.
            http.waitForActivity(std::chrono::milliseconds(16));
        }
        first = false;
    }
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["worst_frame_cpu_ms"] = worstCpuMs;
    state.counters["first_worst_frame_ms"] = firstWorstMs;
    state.counters["first_worst_frame_cpu_ms"] = firstWorstCpuMs;
    state.counters["mean_frame_ms"] = frames > 0 ? totalMs / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["answered"] = static_cast<double>(answered);
}
BENCHMARK(BM_HundredRequestsInFlight)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
BENCHMARK_MAIN();
