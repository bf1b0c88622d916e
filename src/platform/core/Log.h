#pragma once
// The one logging facade of the app.
//
// Logging is diagnostic only: it is switched on exactly when the in-app log
// viewer is active (`setEnabled`), and a disabled log formats nothing. Lines
// go to the sink (the log viewer, stderr by default). Coloured text uses the
// viewer's markup, see `color`. Parameter objects and forms are passed through
// `redacted` before they are logged, so that no credential reaches a log.
// Any thread may log; the sink is called under a lock.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class Log {
  public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void setEnabled(bool enabled);
    static bool enabled();
    // Replaces the sink; an empty sink restores stderr.
    static void setSink(Sink sink);

    static void info(std::string_view text) { write(Level::Info, text); }
    static void warning(std::string_view text) { write(Level::Warning, text); }
    static void error(std::string_view text) { write(Level::Error, text); }
    static void write(Level level, std::string_view text);

    // "<color='#rrggbb'>text</color>": the log viewer's markup.
    static std::string color(std::string_view text, std::string_view color);

    // Keys whose values never reach a log.
    static bool isSecretKey(std::string_view key);
    // A copy of `value` with the value of every secret key, at any depth,
    // replaced by "***".
    static nlohmann::ordered_json redacted(const nlohmann::ordered_json& value);
    static std::map<std::string, std::string> redacted(
        const std::map<std::string, std::string>& form);
};

}  // namespace platform
