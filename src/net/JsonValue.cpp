/*
 * Converts loosely typed JSON values to int32 or text without failing. jsonInt() picks a path by
 * the stored type: integers are clamped directly, while floats and numeric strings meet in
 * clampToInt(). Types with no sensible reading fall to the default branches.
 */
#include "net/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace VNT {

namespace {

// Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. The limits are tested while
// the value is still a double, because casting one outside the int32 range is undefined; 1e12
// gives 2147483647.
std::int32_t clampToInt(double value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= lo) return std::numeric_limits<std::int32_t>::min();
    if (t >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

std::int32_t parseIntText(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: " +12.7 " gives 12, but "12abc" and an empty text give 0.
    // So does "1e999", which is too large for a double and is not clamped.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return clampToInt(value);
}

}  // namespace

std::int32_t jsonInt(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer: {
            const auto v = value.get<std::int64_t>();
            if (v < std::numeric_limits<std::int32_t>::min())
                return std::numeric_limits<std::int32_t>::min();
            if (v > std::numeric_limits<std::int32_t>::max())
                return std::numeric_limits<std::int32_t>::max();
            return static_cast<std::int32_t>(v);
        }
        case Json::value_t::number_unsigned: {
            const auto v = value.get<std::uint64_t>();
            // No lower test is needed for an unsigned value, and the cast keeps the comparison
            // unsigned.
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return std::numeric_limits<std::int32_t>::max();
            return static_cast<std::int32_t>(v);
        }
        case Json::value_t::number_float:
            return clampToInt(value.get<double>());
        case Json::value_t::string:
            return parseIntText(value.get_ref<const std::string&>());
        default:
            return 0;
    }
}

std::string jsonText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return platform::codec::writeCompact(value);
        case Json::value_t::boolean:
            // Booleans have a text form only; jsonInt() reads true as 0.
            return value.get<bool>() ? "true" : "false";
        default:
            return {};
    }
}

}  // namespace VNT
