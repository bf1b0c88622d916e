/*
 * Runs each web page in a child process and talks to it over three pipes: commands to its stdin,
 * events from its stdout, log text from its stderr. HelperWebViews::open makes a HelperWebView,
 * whose start spawns the process and sends the opening command. From then on pump, run in the
 * Input phase, sends what is left over, reads whole lines and raises the view's events. A process
 * moves from live_ to ending_ through started and ended, and tick reaps it there. Views keep a
 * reference to their HelperWebViews, which must outlive them.
 */
#include "platform/device/HelperWebView.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/codec/Json.h"
#include "platform/core/Log.h"
#include "platform/device/ProcessMemory.h"
#include "platform/device/WebViewProtocol.h"

extern char** environ;

namespace platform::device {

namespace {

namespace wv = webview;
using codec::Json;

// A helper that does not end within this time after its view closed is
// killed.
constexpr auto kEndGrace = std::chrono::seconds(3);
constexpr auto kSampleEvery = std::chrono::seconds(1);

struct Pipe {
    int read = -1;
    int write = -1;
};

Result<Pipe> makePipe() {
    int fds[2];
    // Close-on-exec keeps these ends out of other programs the app starts; a stray copy of a write
    // end would hide the end of file from the reader.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Error{std::string("cannot make a pipe: ") + std::strerror(errno)};
    return Pipe{fds[0], fds[1]};
}

// Leaves -1 behind, so a second call does nothing and send and flush see that the pipe is gone.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

Json frameJson(const ScreenPlacement& p) {
    Json j = Json::object();
    j["x"] = p.x;
    j["y"] = p.y;
    j["width"] = p.width;
    j["height"] = p.height;
    return j;
}

Json command(std::string_view name) {
    Json j = Json::object();
    j[std::string(wv::kCommand)] = name;
    return j;
}

// A missing key or a value of another type gives an empty string, so an odd message from the
// helper raises no exception here.
std::string text(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The host of an http(s) address, without brackets or port.
std::string hostOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const auto start = scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    // The last "@" ends the user part: "user@host:8443" becomes "host:8443", and the final line
    // cuts that to "host".
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    // An IPv6 host has colons of its own, so it is cut at its brackets: "[::1]:8443" gives "::1".
    // Without the closing bracket the result is empty.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

// One page and its helper process. pid_ is positive only while the helper counts as running: start
// sets it, endWith puts it back to -1, and pump does nothing without it.
class HelperWebView final : public WebView {
  public:
    HelperWebView(FrameLoop& loop, HelperWebViews& owner, HelperWebViews::Placement placement)
        : owner_(owner), placement_(std::move(placement)) {
        frame_ = loop.on(FramePhase::Input, [this](const Time&) { pump(); });
    }

    ~HelperWebView() override {
        *alive_ = false;
        // After endWith the pid is -1 and the owner already has the process, so it is not handed
        // over a second time here.
        if (pid_ > 0) {
            send(command(wv::kClose));
            owner_.ended(pid_);
        }
        // Its input ends too, so the helper ends even if it missed "close".
        closeFd(input_);
        closeFd(output_);
        closeFd(errors_);
    }

    // Finds the placement first, so that without a window no process is made. On an error pid_
    // stays -1, and the destructor then has no helper to close.
    Status start(const std::filesystem::path& program, const WebViewSetUp& setUp,
                 const std::vector<TrustedCertificate>& trust) {
        const auto place = placement_(setUp.frame);
        if (!place) return Error{"There is no window to show the page in."};
        auto in = makePipe();
        auto out = makePipe();
        auto err = makePipe();
        if (!in || !out || !err) return Error{"The page could not be opened."};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child gets the far ends as its standard streams. dup2 clears close-on-exec on these
        // copies, while the originals close when the program starts.
        posix_spawn_file_actions_adddup2(&actions, in->read, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out->write, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err->write, STDERR_FILENO);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        // The window is placed by coordinates, which only X11 honours (on a
        // Wayland desktop through its X server).
        if (!std::getenv("GDK_BACKEND")) env.emplace_back("GDK_BACKEND=x11");
        // These pointers lead into the strings of env, which must not change from here until the
        // spawn.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
        // Once the child has its copies, this process closes the far ends. If it kept out->write,
        // reading output_ would never reach end of file and pump would miss the helper's end.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in->read);
        ::close(out->write);
        ::close(err->write);
        input_ = in->write;
        output_ = out->read;
        errors_ = err->read;
        // Only this side stops blocking, since the two ends of a pipe have separate flags. pump
        // and flush run inside a frame and must not wait.
        for (int fd : {input_, output_, errors_}) ::fcntl(fd, F_SETFL, O_NONBLOCK);
        // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
        if (spawned != 0) {
            closeFd(input_);
            closeFd(output_);
            closeFd(errors_);
            Log::error("web view: cannot start " + path + ": " + std::strerror(spawned));
            return Error{"The page could not be opened: the web view program is missing."};
        }
        pid_ = pid;
        // From here the owner counts the process, and the destructor or endWith has to give it
        // back through ended.
        owner_.started(pid_, output_);
        url_ = setUp.url;
        placed_ = *place;

        Json open = command(wv::kOpen);
        open["url"] = setUp.url;
        open["frame"] = frameJson(*place);
        open["parent"] = place->parentWindow;
        Json cookies = Json::array();
        for (const auto& c : setUp.cookies) {
            Json cookie = Json::object();
            cookie["name"] = c.name;
            cookie["value"] = c.value;
            cookie["url"] = c.url;
            cookies.push_back(std::move(cookie));
        }
        open["cookies"] = std::move(cookies);
        open["schemes"] = setUp.schemes;
        Json trusted = Json::array();
        for (const auto& t : trust) {
            Json entry = Json::object();
            entry["host"] = t.host;
            entry["certificate"] = t.certificate.string();
            trusted.push_back(std::move(entry));
        }
        open["trust"] = std::move(trusted);
        // Later commands queue behind this one in pendingOut_, so the helper reads the opening
        // command first.
        send(open);
        return success();
    }

    // Does not touch url_: url() keeps the old address until the helper reports the new page as
    // loading or loaded.
    void load(const std::string& url) override {
        Json j = command(wv::kLoad);
        j["url"] = url;
        send(j);
    }
    void back() override { send(command(wv::kBack)); }
    void forward() override { send(command(wv::kForward)); }
    void reload() override { send(command(wv::kReload)); }
    // Asked every frame: the app's window may have moved.
    void setFrame(const WebViewFrame& frame) override {
        const auto place = placement_(frame);
        // Only a changed rectangle is sent. Without a placement the window stays where it was last
        // put.
        if (!place || *place == placed_) return;
        placed_ = *place;
        Json j = command(wv::kFrame);
        j["frame"] = frameJson(*place);
        send(j);
    }
    // The call does not wait for the script. handle raises scriptDone with the id the helper sends
    // back, by which the caller can match the two.
    void runScript(std::int64_t id, const std::string& source) override {
        Json j = command(wv::kScript);
        j["id"] = id;
        j["source"] = source;
        send(j);
    }
    bool canGoBack() const override { return canGoBack_; }
    bool canGoForward() const override { return canGoForward_; }
    const std::string& url() const override { return url_; }

  private:
    void send(const Json& j) {
        if (input_ < 0) return;
        // JSON escapes line breaks inside strings, so the newline added here marks the end of the
        // message.
        pendingOut_ += codec::writeCompact(j);
        pendingOut_ += '\n';
        flush();
    }

    // Writes as much as the pipe takes and keeps the tail in order. With 100 bytes queued and 60
    // taken, the last 40 stay at the front; if the pipe is then full, the next pump or send tries
    // them again.
    void flush() {
        while (input_ >= 0 && !pendingOut_.empty()) {
            const ssize_t wrote = ::write(input_, pendingOut_.data(), pendingOut_.size());
            if (wrote > 0) {
                pendingOut_.erase(0, static_cast<std::size_t>(wrote));
            } else if (wrote < 0 && errno == EINTR) {
                continue;
            } else {
                // Full (the rest goes next frame) or closed (the end is
                // noticed on the output side).
                if (wrote < 0 && errno != EAGAIN) pendingOut_.clear();
                return;
            }
        }
    }

    // Reads what the helper wrote, without waiting, and raises its events;
    // stops as soon as a handler destroyed the view.
    void pump() {
        if (pid_ <= 0) return;
        flush();
        // The error pipe has to be emptied as well, because a helper that writes to a full pipe
        // would block.
        drainErrors();
        char buffer[8192];
        // The pipe is read dry before any event is raised, so no read follows a handler that may
        // have destroyed the view.
        while (true) {
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got > 0) {
                lineIn_.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            // Only noted here, so that the lines which came before the end of file are still
            // handled.
            if (got == 0) eof_ = true;
            break;
        }
        // The destructor frees alive_, which makes this copy expire. It lives on the stack and can
        // be asked without touching a member of a destroyed view.
        const std::weak_ptr<bool> alive = alive_;
        // Start moves past each whole line, and the text is erased once at the end. For "A\nB\nC"
        // it goes 0, 2, 4; A and B are handled and "C" waits for the rest of its line.
        std::size_t start = 0;
        for (auto newline = lineIn_.find('\n'); newline != std::string::npos;
             newline = lineIn_.find('\n', start)) {
            const std::string line = lineIn_.substr(start, newline - start);
            start = newline + 1;
            handle(line);
            if (alive.expired()) return;
        }
        lineIn_.erase(0, start);
        // Whole lines are already gone, so this measures only an unfinished one and bounds what a
        // helper can make the app hold between frames.
        if (lineIn_.size() > wv::kMaxLineBytes) {
            lineIn_.clear();
            endWith("The web view sent a message that is too long.");
            return;
        }
        if (eof_) endWith("The web view ended unexpectedly.");
    }

    void drainErrors() {
        char buffer[4096];
        while (true) {
            const ssize_t got = ::read(errors_, buffer, sizeof buffer);
            if (got > 0) {
                errorText_.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break;
        }
        for (auto newline = errorText_.find('\n'); newline != std::string::npos;
             newline = errorText_.find('\n')) {
            Log::info("web view: " + errorText_.substr(0, newline));
            errorText_.erase(0, newline + 1);
        }
        // Unfinished log text over the limit is dropped, but unlike an overlong event line it does
        // not end the view.
        if (errorText_.size() > wv::kMaxLineBytes) errorText_.clear();
    }

    // Cuts the tie to the helper while the view object lives on. The failed event comes last
    // because a handler may destroy the view, and no member may be used after that.
    void endWith(const std::string& why) {
        // Reaped from now on; nothing more is read from it.
        owner_.ended(pid_);
        pid_ = -1;
        Log::warning("web view: " + why);
        failed.raise(why);
    }

    // Turns one line into at most one event. A line that is no JSON object is logged and dropped;
    // an event name not listed here is ignored silently.
    void handle(const std::string& line) {
        auto parsed = codec::parseJson(line);
        if (!parsed || !parsed->is_object()) {
            Log::warning("web view: a line that is no message was dropped");
            return;
        }
        const Json& j = *parsed;
        const std::string name = text(j, "event");
        if (name == wv::kLoading || name == wv::kLoaded) {
            WebLoad state{text(j, "url"), flag(j, "canGoBack"), flag(j, "canGoForward")};
            // Stored before the event is raised, so a handler that asks url() or canGoBack() gets
            // the answers for the new page.
            url_ = state.url;
            canGoBack_ = state.canGoBack;
            canGoForward_ = state.canGoForward;
            (name == wv::kLoading ? loading : loaded).raise(state);
        } else if (name == wv::kLoadError) {
            loadError.raise(WebLoadError{text(j, "url"), text(j, "message")});
        } else if (name == wv::kMessage) {
            // Every source other than kSourceScheme, a missing one included, counts as the page.
            message.raise(WebMessage{text(j, "source") == wv::kSourceScheme
                                         ? WebMessage::Source::Scheme
                                         : WebMessage::Source::Page,
                                     text(j, "text")});
        } else if (name == wv::kCloseRequest) {
            closeRequested.raise();
        } else if (name == wv::kScriptResult) {
            ScriptResult result;
            if (const auto id = j.find("id"); id != j.end() && id->is_number_integer())
                result.id = id->get<std::int64_t>();
            result.value = text(j, "value");
            result.error = text(j, "error");
            scriptDone.raise(result);
        } else if (name == wv::kFailed) {
            endWith(text(j, "message").empty() ? "The web view cannot run."
                                               : "The web view cannot run: " + text(j, "message"));
        }
    }

    HelperWebViews& owner_;
    HelperWebViews::Placement placement_;
    // The view holds the only lasting reference; pump keeps a weak one to learn that a handler
    // destroyed the view.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Subscription frame_;
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    bool eof_ = false;
    // Commands the pipe has not taken yet, oldest first.
    std::string pendingOut_;
    // Output read but not yet handled; between frames this is at most the start of an unfinished
    // line.
    std::string lineIn_;
    std::string errorText_;
    std::string url_;
    bool canGoBack_ = false;
    bool canGoForward_ = false;
    // The last rectangle sent to the helper, against which setFrame compares.
    ScreenPlacement placed_;
};

}  // namespace

HelperWebViews::HelperWebViews(FrameLoop& loop, std::filesystem::path program, Placement placement,
                               std::vector<TrustedCertificate> trust)
    : loop_(loop),
      program_(std::move(program)),
      placement_(std::move(placement)),
      trust_(std::move(trust)) {
    frame_ = loop_.on(FramePhase::Input, [this](const Time&) { tick(); });
}

// Every process is told to end before the first wait, so they shut down side by side and not one
// after another. The waits block until each has been reaped.
HelperWebViews::~HelperWebViews() {
    for (const Live& l : live_) ::kill(l.pid, SIGTERM);
    for (const Ending& e : ending_) ::kill(e.pid, SIGTERM);
    for (const Live& l : live_) ::waitpid(l.pid, nullptr, 0);
    for (const Ending& e : ending_) ::waitpid(e.pid, nullptr, 0);
}

// Watches the output pipes of the live helpers without reading them, so the next pump finds the
// data. A helper that closes its output ends the wait too.
void HelperWebViews::waitForActivity(std::chrono::milliseconds timeout) const {
    std::vector<pollfd> fds;
    for (const Live& l : live_) fds.push_back({l.output, POLLIN, 0});
    if (fds.empty()) return;
    ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
}

Result<std::unique_ptr<WebView>> HelperWebViews::open(const WebViewSetUp& setUp) {
    if (program_.empty()) return Error{"The page could not be opened: there is no web view."};
    // A copy, so that an empty host in trust_ stays empty and each page opened fills in its own.
    std::vector<TrustedCertificate> trust = trust_;
    // A certificate given for the app's own server holds for the hosts of
    // the addresses the view is opened with.
    for (auto& t : trust) {
        if (t.host.empty()) t.host = hostOf(setUp.url);
    }
    auto view = std::make_unique<HelperWebView>(loop_, *this, placement_);
    if (Status started = view->start(program_, setUp, trust); !started)
        return Error{started.error()};
    return std::unique_ptr<WebView>(std::move(view));
}

void HelperWebViews::started(int pid, int output) {
    live_.push_back({pid, output});
    // Makes a sample due at the next tick, so that a page open for less than a second can still be
    // measured.
    nextSample_ = std::chrono::steady_clock::now();
}

// Does not wait for the process, as it may be called within a frame. The time noted here starts
// its kEndGrace.
void HelperWebViews::ended(int pid) {
    live_.erase(
        std::remove_if(live_.begin(), live_.end(), [pid](const Live& l) { return l.pid == pid; }),
        live_.end());
    ending_.push_back({pid, std::chrono::steady_clock::now()});
}

void HelperWebViews::tick() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = ending_.begin(); it != ending_.end();) {
        // WNOHANG returns 0 while the process runs and its pid once it has ended, which also
        // removes the process entry.
        if (::waitpid(it->pid, nullptr, WNOHANG) == it->pid) {
            it = ending_.erase(it);
            continue;
        }
        // The entry stays after the kill, and a later tick reaps it. A helper ended at second 10
        // is killed at the first tick past second 13.
        if (now - it->since > kEndGrace) ::kill(it->pid, SIGKILL);
        ++it;
    }
    if (live_.empty() || now < nextSample_) return;
    nextSample_ = now + kSampleEvery;
    ProcessTreeMemory total;
    // Adds up all live helpers, so the peak is that of the pages together. One whose memory cannot
    // be read is left out of this sample.
    for (const Live& l : live_) {
        if (const auto m = processTreeMemory(l.pid)) {
            total.residentBytes += m->residentBytes;
            total.processes += m->processes;
        }
    }
    // Both figures come from the same sample: after 300 MB in 4 processes, a sample of 250 MB in 6
    // changes nothing.
    if (total.residentBytes > memory_.peakBytes) memory_ = {total.residentBytes, total.processes};
}

// The link names the running program's own file, whatever the working directory. The empty path
// given on failure is what HelperWebViews::open answers with an error.
std::filesystem::path helperBesideProgram() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const auto helper = program.parent_path() / "ludo-webview";
    return ::access(helper.c_str(), X_OK) == 0 ? helper : std::filesystem::path();
}

}  // namespace platform::device
