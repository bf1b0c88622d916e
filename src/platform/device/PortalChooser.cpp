/*
 * Talks to the desktop portal over a private session bus connection that each call opens and
 * closes for itself. `chooseWithPortal` subscribes to the answer signal, sends the OpenFile call,
 * then pumps the bus until `onResponse` has filled the `Response` on its stack or `stop` is set.
 * The method reply only names a request object; the player's choice comes later as a signal on
 * that object. Subscribing before sending is therefore essential.
 */
#include "platform/device/PortalChooser.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform::device {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// Flushes queued messages and closes the connection before dropping the reference.
struct BusDeleter {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;

struct MessageDeleter {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

struct SlotDeleter {
    void operator()(sd_bus_slot* s) const { sd_bus_slot_unref(s); }
};
using Slot = std::unique_ptr<sd_bus_slot, SlotDeleter>;

Bus openSessionBus() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return Bus(bus);
}

// Gives -1 for anything that is no hex digit, which `localPath` uses to reject a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "file:///home/p/My%20Cat.png" → "/home/p/My Cat.png"; empty for other URIs.
std::string localPath(std::string_view uri) {
    constexpr std::string_view kFile = "file://";
    if (!uri.starts_with(kFile)) return {};
    uri.remove_prefix(kFile.size());
    if (!uri.starts_with('/')) return {};  // a file on another host
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must be there: in a text ending in "%4", i + 2 equals the size and the URI
        // is refused.
        if (i + 2 >= uri.size()) return {};
        const int hi = hexValue(uri[i + 1]), lo = hexValue(uri[i + 2]);
        if (hi < 0 || lo < 0) return {};
        // For "%20" this gives 2 * 16 + 0 = 32, a blank; the loop's own increment then steps past
        // the last digit.
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // A decoded %00 would cut the path short wherever it is used as a C string, so such a path
    // counts as not local.
    return path.find('\0') == std::string::npos ? path : std::string();
}

// The request object the portal answers on: the caller's unique name
// without ':' and with '.' as '_', and the handle token.
std::string requestPath(std::string_view unique, std::string_view token) {
    // With the name ":1.42" and the token "ludo1" the path ends in "/request/1_42/ludo1".
    std::string sender(unique.starts_with(':') ? unique.substr(1) : unique);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + std::string(token);
}

struct Response {
    bool arrived = false;
    ChooserAnswer answer;
};

// Runs inside sd_bus_process on the thread that called `chooseWithPortal`. `arrived` is set before
// anything is parsed, so an unreadable answer also ends the wait, and each way out leaves an
// answer behind.
int onResponse(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto& response = *static_cast<Response*>(userdata);
    response.arrived = true;
    std::uint32_t code = 2;
    if (sd_bus_message_read(m, "u", &code) < 0) {
        response.answer = ChooserAnswer::failed("the portal's answer could not be read");
        return 0;
    }
    if (code == 1) {
        response.answer = ChooserAnswer::cancelled();
        return 0;
    }
    if (code != 0) {
        response.answer = ChooserAnswer::failed("the portal's file chooser failed");
        return 0;
    }
    std::string first;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") >= 0) {
        // Entering returns 0 at the end of the array and a negative value on an error; both end
        // the loop.
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(m, "s", &key) < 0) break;
            if (std::string_view(key) == "uris" &&
                sd_bus_message_enter_container(m, 'v', "as") > 0) {
                char** uris = nullptr;
                // sd_bus_message_read_strv hands over the array and its strings, so each string is
                // freed and then the array itself. Only the first URI is kept.
                if (sd_bus_message_read_strv(m, &uris) >= 0 && uris) {
                    if (uris[0]) first = uris[0];
                    for (char** u = uris; *u; ++u) free(*u);
                    free(uris);
                }
                sd_bus_message_exit_container(m);
            } else {
                // An entry can be left only after its value has been consumed, so values of other
                // keys are skipped.
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
    }
    // A successful answer that holds no URI is treated like a cancel.
    if (first.empty()) {
        response.answer = ChooserAnswer::cancelled();
        return 0;
    }
    const std::string path = localPath(first);
    response.answer = path.empty() ? ChooserAnswer::failed("the chosen picture is not a local file")
                                   : ChooserAnswer::chosen(path);
    return 0;
}

}  // namespace

// Asks the bus itself whether the portal's name has an owner, so the portal need not answer. A
// failure at any step reads as false.
bool portalRunning() {
    Bus bus = openSessionBus();
    if (!bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r =
        sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", kPortal);
    sd_bus_error_free(&error);
    Message owned(reply);
    // sd-bus stores a "b" value in an int; a C++ bool would be too small for it.
    int has = 0;
    return r >= 0 && sd_bus_message_read(reply, "b", &has) >= 0 && has;
}

Result<ChooserAnswer> chooseWithPortal(const std::atomic<bool>& stop) {
    Bus bus = openSessionBus();
    if (!bus) return Error{"no session bus"};
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus.get(), &unique) < 0) {
        return Error{"no name on the session bus"};
    }
    // The counter is shared by all threads and gives each call in this process a token of its own,
    // so two choosers never share a request path.
    static std::atomic<unsigned> requests{0};
    const std::string token = "ludo" + std::to_string(++requests);
    // Declared before the slots and therefore destroyed after them: no match that points at
    // `response` can outlive it.
    Response response;
    // Listen before asking, so that a quick answer is not missed.
    sd_bus_slot* slot = nullptr;
    const std::string expected = requestPath(unique, token);
    if (sd_bus_match_signal(bus.get(), &slot, nullptr, expected.c_str(),
                            "org.freedesktop.portal.Request", "Response", onResponse,
                            &response) < 0) {
        return Error{"cannot listen to the portal"};
    }
    Slot listening(slot);

    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &call, kPortal, kPortalPath,
                                       "org.freedesktop.portal.FileChooser", "OpenFile") < 0) {
        return Error{"cannot ask the portal"};
    }
    Message asking(call);
    int r = sd_bus_message_append(call, "ss", "", "Choose a picture");
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "multiple", "b", 0);
    // The "filters" entry is built by hand: the dictionary is still open, then come this entry and
    // its variant. The three closes below undo them in reverse order: variant, entry, dictionary.
    if (r >= 0) r = sd_bus_message_open_container(call, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(call, "s", "filters");
    if (r >= 0) r = sd_bus_message_open_container(call, 'v', "a(sa(us))");
    if (r >= 0) {
        // The counts must agree with the arguments, as the compiler does not check them against
        // the type string: 1 filter, its name, then 3 pairs of number and pattern.
        r = sd_bus_message_append(call, "a(sa(us))", 1, "Pictures", 3, 0u, "*.png", 0u, "*.jpg", 0u,
                                  "*.jpeg");
    }
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_message_close_container(call);
    // Each step runs only if the one before it succeeded, so this single test covers the whole
    // message.
    if (r < 0) return Error{"cannot ask the portal"};

    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // The limit is in microseconds, so 5 seconds. It covers only the reply that names the request,
    // not the time the player takes to choose.
    r = sd_bus_call(bus.get(), call, 5'000'000, &error, &reply);
    Message answered(reply);
    if (r < 0) {
        // The text is copied because freeing the error releases it.
        const std::string why = error.message ? error.message : "no answer";
        sd_bus_error_free(&error);
        return Error{"the portal refused: " + why};
    }
    const char* handle = nullptr;
    // Lives outside the block below so that the second match stays active during the wait loop.
    Slot other;
    if (sd_bus_message_read(reply, "o", &handle) >= 0 && handle && expected != handle) {
        // An older portal answers on a path of its own choosing.
        sd_bus_slot* s = nullptr;
        if (sd_bus_match_signal(bus.get(), &s, nullptr, handle, "org.freedesktop.portal.Request",
                                "Response", onResponse, &response) >= 0) {
            other.reset(s);
        }
    }
    while (!response.arrived && !stop.load()) {
        r = sd_bus_process(bus.get(), nullptr);
        if (r < 0) return Error{"the session bus went away"};
        // A positive result means something was handled and more may be queued, so the loop waits
        // only once the queue is empty.
        if (r > 0) continue;
        // At most 200,000 microseconds pass, so a set `stop` is noticed within about 0.2 seconds.
        sd_bus_wait(bus.get(), 200'000);  // wakes up to look at `stop`
    }
    // An answer that has arrived wins even when `stop` was set at the same moment.
    return response.arrived ? response.answer : ChooserAnswer::cancelled();
}

}  // namespace platform::device
