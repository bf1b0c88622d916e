/*
 * Reads request fields leniently across JSON types. A broken value returns the same as an absent
 * one, so callers must ask broken() to tell them apart.
 */
#include "server/game/Params.h"

#include <charconv>

namespace server::game {

std::string Params::text(const char* key) {
    const auto it = param_.find(key);
    if (it == param_.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    broken_ = true;
    return {};
}

std::optional<std::int64_t> Params::integer(const char* key) {
    const auto it = param_.find(key);
    if (it == param_.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // The bounds keep the cast to an integer defined, and NaN fails them too. The fraction is
        // cut off: 7.9 reads as 7.
        if (d >= -1e12 && d <= 1e12) return static_cast<std::int64_t>(d);
    } else if (it->is_string()) {
        const std::string s = it->get<std::string>();
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text must be a number: "12x" stops before the end, and empty text yields an
        // error, so both count as broken.
        if (ec == std::errc{} && end == s.data() + s.size()) return v;
    }
    broken_ = true;
    return std::nullopt;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace server::game
