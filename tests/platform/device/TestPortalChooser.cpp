// The desktop portal's file chooser over a real session bus: the test runs
// its own dbus-daemon and, on a thread, a small portal that answers
// FileChooser.OpenFile the way the desktop's does (a request object, then a
// Response signal on it). The picker asks it first, delivers its choice,
// passes a cancel on, refuses a choice that is no local file, and hands a
// portal failure over to the next chooser.

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/FrameLoop.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/PortalChooser.h"
#include "platform/media/Picture.h"

namespace platform::device {
namespace {

// What the test portal answers: the Response code and the URI (if any);
// `refuse` makes OpenFile itself fail.
struct Script {
    // In the cases below, 0 goes with a finished choice and 1 with a cancel.
    std::uint32_t code = 0;
    std::string uri;
    bool refuse = false;
};

// The bus connection is opened, served and closed on the thread alone; the test talks to it
// through two atomic flags. The script is held by reference, so assigning to the test's own
// `Script` between picks changes the next answer.
class TestPortal {
  public:
    explicit TestPortal(Script& script) : script_(script) {
        // Started in the constructor's body, when `ready_` and `stop_`, declared after `thread_`,
        // are already initialised for `run` to use. The wait below ends after five seconds at the
        // latest, and `ready()` then tells whether the name was obtained.
        thread_ = std::thread([this] { run(); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ready_ && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    ~TestPortal() {
        stop_ = true;
        // `run` uses members of this object, so the thread must end before they are destroyed.
        thread_.join();
    }
    bool ready() const { return ready_; }

  private:
    // Runs on the portal's thread from `sd_bus_process`. It reads the arguments in the order of
    // the signature "ssa{sv}", then either fails the call or replies with the request's path and
    // signals the scripted answer on it.
    static int openFile(sd_bus_message* m, void* userdata, sd_bus_error* error) {
        auto& self = *static_cast<TestPortal*>(userdata);
        const char* parent = nullptr;
        const char* title = nullptr;
        if (sd_bus_message_read(m, "ss", &parent, &title) < 0) return -EINVAL;
        std::string token = "t";
        if (sd_bus_message_enter_container(m, 'a', "{sv}") > 0) {
            while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
                const char* key = nullptr;
                sd_bus_message_read(m, "s", &key);
                const char* value = nullptr;
                if (std::string_view(key) == "handle_token" &&
                    sd_bus_message_read(m, "v", "s", &value) >= 0) {
                    token = value;
                } else {
                    // An unread value would keep the entry from being exited, and the loop could
                    // not move on to the next option.
                    sd_bus_message_skip(m, "v");
                }
                sd_bus_message_exit_container(m);
            }
            sd_bus_message_exit_container(m);
        }
        if (self.script_.refuse) {
            // Returns a negative number, which sd-bus turns into an error reply, so no request
            // path and no Response follow.
            return sd_bus_error_set(error, "org.freedesktop.portal.Error.Failed", "no chooser");
        }
        // The unique name ":1.42" loses its colon here and its dot below, giving "1_42". With the
        // token "abc" the path ends in "/request/1_42/abc", which a caller can work out before it
        // calls and so listen on in time.
        std::string sender = sd_bus_message_get_sender(m) + 1;
        for (char& c : sender) {
            if (c == '.') c = '_';
        }
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        // Sent before the signal on the same connection, so the caller receives the path first and
        // the Response second.
        const int replied = sd_bus_reply_method_return(m, "o", path.c_str());
        if (self.script_.uri.empty()) {
            // The final 0 is the number of dictionary entries: a Response without any results.
            sd_bus_emit_signal(sd_bus_message_get_bus(m), path.c_str(),
                               "org.freedesktop.portal.Request", "Response", "ua{sv}",
                               self.script_.code, 0);
        } else {
            // One entry follows: the key "uris" with a variant holding an array of one string.
            sd_bus_emit_signal(sd_bus_message_get_bus(m), path.c_str(),
                               "org.freedesktop.portal.Request", "Response", "ua{sv}",
                               self.script_.code, 1, "uris", "as", 1, self.script_.uri.c_str());
        }
        return replied;
    }

    void run() {
        sd_bus* bus = nullptr;
        // `ready_` stays false, so the constructor's wait runs out and the test's assertion
        // reports it.
        if (sd_bus_open_user(&bus) < 0) return;
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", openFile, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        sd_bus_slot* slot = nullptr;
        // The object is registered before the name is requested, so a client that sees the name
        // also finds the method. `this` comes back as `userdata` in `openFile`.
        if (sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.portal.FileChooser", vtable, this) >= 0 &&
            sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) >= 0) {
            ready_ = true;
            while (!stop_) {
                // A positive result means a step was done and more may be queued, so it is called
                // again before sleeping. The wait lasts at most 50,000 microseconds, which bounds
                // how long `stop_` goes unnoticed.
                if (sd_bus_process(bus, nullptr) > 0) continue;
                sd_bus_wait(bus, 50'000);
            }
        }
        sd_bus_slot_unref(slot);
        // Flushing sends replies and signals that are still queued before the connection closes.
        sd_bus_flush_close_unref(bus);
    }

    Script& script_;
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
};

class PortalChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        media::Picture small{2, 2, std::vector<std::uint8_t>(16, 90)};
        // The space in the name makes the first case need "%20" in its URI, so the picker has to
        // decode it.
        ASSERT_TRUE(media::savePng(small, folder / "my cat.png").ok());
        // A bus of the test's own.
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!out) GTEST_SKIP() << "dbus-daemon did not start";
        char line[512];
        std::string address, pid;
        if (std::fgets(line, sizeof line, out)) address = line;
        if (std::fgets(line, sizeof line, out)) pid = line;
        ::pclose(out);
        while (!address.empty() && address.back() == '\n') address.pop_back();
        // `popen` starts a shell and succeeds even when the program is not installed; that case
        // shows up here as missing output.
        if (address.empty() || pid.empty()) GTEST_SKIP() << "dbus-daemon gave no address";
        daemon_ = std::stoi(pid);
        // Set before the portal's thread starts, so that both the portal and the picker connect to
        // this bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    void TearDown() override {
        // The daemon has detached itself and outlives `pclose`, so it is ended by its process id.
        // The check matters after a skipped set-up, because `kill` with -1 would signal every
        // process the user may signal.
        if (daemon_ > 0) ::kill(daemon_, SIGTERM);
        std::filesystem::remove_all(folder);
    }

    // Runs one request to its end and names the event, or returns nothing after ten seconds. The
    // handlers capture the local `got`, so the subscriptions are local too and end with the call.
    std::optional<std::string> pick(DesktopImagePicker& picker) {
        std::optional<std::string> got;
        const auto a = picker.imageLoaded.subscribe([&](const PickedImage& image) {
            got = "image " + image.path.filename().string() + " " +
                  std::to_string(image.picture.width);
        });
        const auto e =
            picker.error.subscribe([&](const std::string& why) { got = "error " + why; });
        const auto c = picker.cancelled.subscribe([&] { got = "cancelled"; });
        picker.pickImage();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!got && std::chrono::steady_clock::now() < until) loop.advanceFrames(1);
        return got;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ludo-portal-" + std::to_string(::getpid()));
    FakeClock clock{Seconds(1.0 / 60)};
    FrameLoop loop{clock};
    int daemon_ = -1;
};

TEST_F(PortalChooserTest, ThePortalIsAskedFirstAndItsAnswersArrive) {
    EXPECT_FALSE(portalRunning()) << "nothing owns the portal's name yet";
    Script script;
    TestPortal portal(script);
    ASSERT_TRUE(portal.ready());
    EXPECT_TRUE(portalRunning());
    int fallbacks = 0;
    DesktopImagePicker picker(loop,
                              [&](std::function<void(ChooserAnswer)> done) {
                                  ++fallbacks;
                                  done(ChooserAnswer::cancelled());
                              },
                              {});
    const struct {
        Script script;
        const char* expected;
        // A running total over the cases, not a count for each: it stays 0 through the cancel and
        // the non-local choice, and the refused call raises it to 1.
        int fallbacks;
    } cases[] = {
        {{0, "file://" + (folder / "my%20cat.png").string(), false}, "image my cat.png 2", 0},
        {{1, "", false}, "cancelled", 0},
        {{0, "https://example.com/cat.png", false},
         "error the chosen picture is not a local file",
         0},
        {{0, "", true}, "cancelled", 1},  // the portal failed: the app's list answered
    };
    for (const auto& c : cases) {
        script = c.script;
        EXPECT_EQ(pick(picker), c.expected) << c.expected;
        EXPECT_EQ(fallbacks, c.fallbacks) << c.expected;
    }
}

}  // namespace
}  // namespace platform::device
