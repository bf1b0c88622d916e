/*
 * Collects the working time of drawn frames and turns a run into the text of its report. Recording
 * a frame fills the list and, once, the moment of the first frame; the report reads both and adds
 * the process age and peak memory it asks the system for. Times are kept in seconds and become
 * milliseconds only when printed.
 */
#include "app/FrameStats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app {

void FrameStats::frameDrawn(std::chrono::duration<double> work) {
    if (!first_) first_ = Clock::now();
    times_.push_back(work.count());
}

std::optional<double> FrameStats::firstFrameSeconds() const {
    if (!first_) return std::nullopt;
    return std::chrono::duration<double>(*first_ - mainStarted_).count();
}

double FrameStats::percentile(double share) const {
    if (times_.empty()) return 0;
    // Sorts a copy, so the recorded times keep the order in which the frames were drawn.
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    // With 10 frames, a share of 0.95 gives 9.5, rounded up to rank 10 and so index 9, the slowest
    // frame; 0.50 gives index 4. Rank 0, from a share of 0, is caught before the subtraction would
    // wrap around.
    const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(sorted.size()));
    const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

long FrameStats::peakMemoryKiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kibibytes on Linux
}

std::optional<double> FrameStats::processAgeAtMain(Clock::time_point mainStarted) {
    // Field 22 of /proc/self/stat: start time in clock ticks after boot.
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    const std::size_t close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return std::nullopt;
    // Skips the bracket and the space after it, so the first word read is field 3, which is where
    // the loop starts counting.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i != 22) continue;
        const long ticks = sysconf(_SC_CLK_TCK);
        timespec boot{};
        // The start time counts from boot, so the present is read from the clock that does too,
        // including time spent suspended.
        if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return std::nullopt;
        const double started = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
        const double now =
            static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9;
        // The age is wanted at main, not now: at 1240.00 s after boot, a start at 1234.56 s and
        // 5.40 s since main leave 0.04 s.
        const double sinceMain = std::chrono::duration<double>(Clock::now() - mainStarted).count();
        return std::max(0.0, now - started - sinceMain);
    }
    return std::nullopt;
}

std::string FrameStats::report() const {
    return report(processAgeAtMain(mainStarted_));
}

std::string FrameStats::report(std::optional<double> age) const {
    char line[200];
    std::string out;
    if (const auto first = firstFrameSeconds()) {
        std::snprintf(line, sizeof line, "first frame: %.1f ms after main", *first * 1000.0);
        out += line;
        // An age of 0.04 s with a first frame at 0.15 s prints 190 ms after the process started;
        // an unknown age adds nothing to the line.
        if (age && *age > kExecGap) {
            std::snprintf(line, sizeof line,
                          " (the process ran %.1f s before main in the program that started "
                          "this one, not counted)",
                          *age);
            out += line;
        } else if (age) {
            std::snprintf(line, sizeof line, " (%.0f ms after the process started, ±10 ms)",
                          (*first + *age) * 1000.0);
            out += line;
        }
        out += '\n';
    } else {
        out += "first frame: none drawn\n";
    }
    std::snprintf(
        line, sizeof line,
        "drawn frames: %zu, frame time p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        frames(), percentile(0.50) * 1000, percentile(0.95) * 1000, percentile(0.99) * 1000,
        percentile(1.0) * 1000);
    out += line;
    std::snprintf(line, sizeof line, "peak memory: %.1f MiB\n",
                  static_cast<double>(peakMemoryKiB()) / 1024.0);
    out += line;
    return out;
}

}  // namespace app
