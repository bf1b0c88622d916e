/*
 * Holds the untemplated helpers for reading and writing record fields: finding a key, taking an
 * integer within limits, writing a float, and logging a value that does not fit. Failure is
 * reported through a null pointer or false, which leaves the caller's value as it was.
 */
#include "session/model/RecordJson.h"

#include <charconv>

#include "platform/core/Log.h"

namespace Ludo::model::detail {

namespace {

char lower(char c) {
    // Folds ASCII letters only and ignores the locale; bytes of UTF-8 text pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const Json* findField(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const Json* folded = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An exact key wins even after a folded match: looking up "USERNAME" passes over
        // "userName" if both exist. Otherwise the first folded match is returned.
        if (it.key() == key) return &*it;
        if (folded == nullptr && equalsIgnoreCase(it.key(), key)) folded = &*it;
    }
    return folded;
}

void logWrongValue(std::string_view key, const Json& value) {
    if (!platform::Log::enabled()) return;
    std::string text = "record field \"";
    // Logs the key and the JSON type but not the value, so a token or password does not end up in
    // the log.
    text.append(key).append("\": a JSON ").append(value.type_name());
    text.append(" does not fit, default kept");
    platform::Log::warning(text);
}

bool readInteger(const Json& json, std::int64_t min, std::int64_t max, std::int64_t& out) {
    // Must come before the signed test, which is also true for unsigned numbers. Only max is
    // compared, so min has to be 0 or less and max must not be negative.
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(max)) return false;
        out = static_cast<std::int64_t>(number);
        return true;
    }
    if (json.is_number_integer()) {
        const auto number = json.get<std::int64_t>();
        if (number < min || number > max) return false;
        out = number;
        return true;
    }
    if (json.is_number_float()) {
        // An integral float (3.0) is accepted; 3.5 or anything out of range is not.
        const double number = json.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number) return false;
        // max + 1 is exact for every range used here, including int64's 2^63.
        if (number < static_cast<double>(min) || number >= static_cast<double>(max) + 1.0) {
            return false;
        }
        out = static_cast<std::int64_t>(number);
        return true;
    }
    return false;
}

Json floatJson(float value) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(value)) return Json(nullptr);
    char buffer[32];
    // Goes through the shortest decimal text, so 0.1f is written as 0.1; widening it directly
    // would give 0.10000000149011612.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    std::from_chars(buffer, written.ptr, shortest);
    return Json(shortest);
}

}  // namespace Ludo::model::detail
