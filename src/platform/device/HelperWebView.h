#pragma once
// The desktop's web view: each open page is the helper program
// ludo-webview (WebKitGTK, src/platform/device/webkit) in a window of its own
// placed over the app's frame rectangle, spoken to over a pipe, one JSON
// message a line (WebViewProtocol.h). The app never runs the toolkit's
// loop: it reads the helper's events in the frame's Input phase, without
// waiting. The helper starts when a page opens and ends when the view is
// destroyed (or when the app ends); an ended helper is reaped without
// blocking the frame.
//
// `Placement` turns a canvas rectangle into screen pixels (and names the
// app's window to stay above); without one (no window, as when headless) a
// page cannot open and `open` says so. Certificates of `trust` are accepted
// for their hosts (a backend with a certificate of its own). While a helper
// runs, the resident memory of its processes is sampled once a second:
// `memory()` gives that peak, which is not part of the app's own. Main
// thread only.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/device/WebView.h"

namespace platform::device {

struct ScreenPlacement {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    unsigned long parentWindow = 0;  // the app's X11 window; 0: none
    bool operator==(const ScreenPlacement&) const = default;
};

struct TrustedCertificate {
    std::string host;
    std::filesystem::path certificate;  // PEM
};

struct HelperMemory {
    std::uint64_t peakBytes = 0;  // the helpers' resident memory at its highest
    int processes = 0;            // in that sample (the helper and its engine's)
};

class HelperWebViews final : public WebViews {
  public:
    using Placement = std::function<std::optional<ScreenPlacement>(const WebViewFrame&)>;

    HelperWebViews(FrameLoop& loop, std::filesystem::path program, Placement placement,
                   std::vector<TrustedCertificate> trust = {});
    ~HelperWebViews() override;
    HelperWebViews(const HelperWebViews&) = delete;
    HelperWebViews& operator=(const HelperWebViews&) = delete;

    Result<std::unique_ptr<WebView>> open(const WebViewSetUp& setUp) override;

    const HelperMemory& memory() const { return memory_; }
    // Helpers running now, and those ended but not yet reaped.
    int running() const { return static_cast<int>(live_.size()); }
    int ending() const { return static_cast<int>(ending_.size()); }

    // Waits at most `timeout` for a helper to write something (for loops
    // that wait between frames instead of sleeping); at once without helpers.
    void waitForActivity(std::chrono::milliseconds timeout) const;

    // Called by the views: a helper and the pipe it writes to.
    void started(int pid, int output);
    void ended(int pid);

  private:
    struct Ending {
        int pid;
        std::chrono::steady_clock::time_point since;
    };
    void tick();

    FrameLoop& loop_;
    std::filesystem::path program_;
    Placement placement_;
    std::vector<TrustedCertificate> trust_;
    struct Live {
        int pid;
        int output;
    };
    std::vector<Live> live_;
    std::vector<Ending> ending_;
    HelperMemory memory_;
    std::chrono::steady_clock::time_point nextSample_;
    Subscription frame_;
};

// The helper program installed beside the running program ("ludo-webview"
// in the same folder); empty when there is none.
std::filesystem::path helperBesideProgram();

}  // namespace platform::device
