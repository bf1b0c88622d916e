/*
 * Writes enabled log lines to one replaceable sink, and copies data with its secret values masked.
 * The flag, the mutex and the sink live in one process-wide state: write checks the flag without
 * the lock, then holds the mutex through the sink call. The redacted functions do not depend on
 * the flag, and write masks nothing itself, so callers must redact parameters before they build
 * the text.
 */
#include "platform/core/Log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

constexpr std::string_view kMask = "***";
// Matched whole and by case, so each spelling needs its own entry.
constexpr std::array<std::string_view, 4> kSecretKeys = {"token", "accessToken", "password",
                                                         "PASSWORD"};

struct LogState {
    std::atomic<bool> enabled{false};
    std::mutex mutex;
    Log::Sink sink;
};

LogState& state() {
    // Built on first use, so logging works even during static initialisation elsewhere.
    static LogState s;
    return s;
}

const char* levelName(Log::Level level) {
    switch (level) {
        case Log::Level::Info:
            return "info";
        case Log::Level::Warning:
            return "warning";
        case Log::Level::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Log::setEnabled(bool enabled) {
    state().enabled.store(enabled);
}
bool Log::enabled() {
    return state().enabled.load(std::memory_order_relaxed);
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::write(Level level, std::string_view text) {
    if (!enabled()) return;
    // The sink runs with this non-recursive mutex held, so it must not log or call setSink itself.
    std::lock_guard lock(state().mutex);
    if (state().sink) {
        state().sink(level, text);
    } else {
        // The view may lack a terminating null, so its length is passed.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

std::string Log::color(std::string_view text, std::string_view color) {
    std::string out;
    out.reserve(text.size() + color.size() + 20);
    out.append("<color='").append(color).append("'>").append(text).append("</color>");
    return out;
}

bool Log::isSecretKey(std::string_view key) {
    for (auto secret : kSecretKeys) {
        if (key == secret) return true;
    }
    return false;
}

nlohmann::ordered_json Log::redacted(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A secret key hides its whole value, even an object: {"a":{"token":"x"}} gives
            // {"a":{"token":"***"}}.
            out[it.key()] = isSecretKey(it.key()) ? nlohmann::ordered_json(kMask) : redacted(*it);
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value) out.push_back(redacted(item));
        return out;
    }
    return value;
}

std::map<std::string, std::string> Log::redacted(const std::map<std::string, std::string>& form) {
    std::map<std::string, std::string> out = form;
    for (auto& [key, value] : out) {
        if (isSecretKey(key)) value = kMask;
    }
    return out;
}

}  // namespace platform
