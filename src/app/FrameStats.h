#pragma once
// Start-up and frame-time figures of one run, printed by `--stats`: the time
// from the start of the process (and of main) to the first drawn frame, the
// percentiles of the time spent on drawn frames, and the peak resident
// memory. Only frames that were drawn count: idle ticks draw nothing and
// cost almost nothing. Main thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FrameStats(Clock::time_point mainStarted) : mainStarted_(mainStarted) {}

    void frameDrawn(std::chrono::duration<double> work);

    // Seconds from main to the first drawn frame, if there was one.
    std::optional<double> firstFrameSeconds() const;
    // The value below which `share` (0..1) of the drawn frames' times fall,
    // in seconds (nearest rank); 0 without frames.
    double percentile(double share) const;
    std::size_t frames() const { return times_.size(); }

    // The report: first frame, p50/p95/p99/max frame times, peak memory.
    std::string report() const;
    // The same with the process's age at main given (nullopt: unknown). An
    // age past `kExecGap` is not loading time: the process ran another
    // program first (a script that exec'd this one), whose time the report
    // leaves out.
    std::string report(std::optional<double> processAgeAtMain) const;
    static constexpr double kExecGap = 2.0;  // seconds

    // Peak resident memory of the process in kibibytes (getrusage).
    static long peakMemoryKiB();
    // Seconds the process had run when main started (from /proc; nullopt
    // when unknown).
    static std::optional<double> processAgeAtMain(Clock::time_point mainStarted);

  private:
    Clock::time_point mainStarted_;
    std::optional<Clock::time_point> first_;
    std::vector<double> times_;
};

}  // namespace app
