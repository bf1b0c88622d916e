#pragma once
// A date-time of the records: milliseconds since 1970-01-01 00:00 UTC.
//
// The wire form is ISO 8601. Reading accepts a date ("2025-03-01"), a date
// and time with 'T' or a space between them, optional fractional seconds and
// an optional zone ("Z" or "+05:30"); a text with a zone is converted to UTC,
// one without a zone is taken as it stands. Writing gives
// "YYYY-MM-DDTHH:MM:SS[.mmm]Z". Only years 0001 to 9999 exist. Thread-safe.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ludo::model {

struct DateTime {
    std::int64_t ms = 0;

    auto operator<=>(const DateTime&) const = default;
};

inline constexpr std::int64_t kMsPerDay = 86'400'000;

// The calendar parts of a date-time (UTC).
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

CivilTime toCivil(DateTime time);
// Nothing when a part is out of range.
std::optional<DateTime> fromCivil(const CivilTime& civil);

std::optional<DateTime> parseIsoDateTime(std::string_view text);
std::string formatIsoDateTime(DateTime time);

// Whether `ms` lies within years 0001 to 9999.
bool isRepresentable(std::int64_t ms);

}  // namespace Ludo::model
