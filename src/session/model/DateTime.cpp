/*
 * Converts between a millisecond count, calendar parts and ISO 8601 text. Both directions go
 * through a day number counted from 1970-01-01: daysFromCivil builds it from a date and
 * civilFromDays takes it apart again. Parsing fills a CivilTime from left to right with a shared
 * position, lets fromCivil check the ranges, and only then moves the result to UTC. Formatting
 * goes through toCivil. Bad text or parts give an empty optional, not an exception.
 */
#include "session/model/DateTime.h"

#include <cstdio>

namespace Ludo::model {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts January and February as the end of the previous year, so that the leap day falls on
    // the last day of the shifted year and no month offset depends on it.
    y -= m <= 2;
    // Rounds down for negative years too, since integer division would round towards zero. An era
    // is 400 years, after which the calendar repeats.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The day within the year that starts on 1 March: 1 March gives 0 and 1 January gives (153 *
    // 10 + 2) / 5 = 306. For later months the unsigned sum with -3 wraps round to the right value.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves day 0 to 1970-01-01. That date has era 4 and doe
    // 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same year starting in March. Day 0 becomes 719468, which
// gives era 4, yoe 369, doy 306 and mp 10, hence day 1, month 1 and year 369 + 1600 + 1 = 1970.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted so far, so that dividing by 365 gives the year of the era, 0
    // to 399, even on the last day of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, because it indexes the table unchecked.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Rounds towards minus infinity. For times before 1970 this keeps the rest of the day positive: -1
// ms is day -1 with 86,399,999 ms left, the last millisecond of 1969.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads exactly `width` digits at `pos`.
bool digits(std::string_view text, std::size_t& pos, std::size_t width, int& out) {
    // On failure neither pos nor out changes; both are set only once the whole width has been
    // read.
    if (pos + width > text.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += width;
    out = value;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

const std::int64_t kMinMs = daysFromCivil(1, 1, 1) * kMsPerDay;
// The last millisecond before year 10000 begins, so the upper bound is inclusive.
const std::int64_t kMaxMs = daysFromCivil(10000, 1, 1) * kMsPerDay - 1;

}  // namespace

bool isRepresentable(std::int64_t ms) {
    return ms >= kMinMs && ms <= kMaxMs;
}

CivilTime toCivil(DateTime time) {
    CivilTime c;
    const std::int64_t days = floorDiv(time.ms, kMsPerDay);
    std::int64_t rest = time.ms - days * kMsPerDay;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / 3'600'000);
    rest %= 3'600'000;
    c.minute = static_cast<int>(rest / 60'000);
    rest %= 60'000;
    c.second = static_cast<int>(rest / 1000);
    c.millisecond = static_cast<int>(rest % 1000);
    return c;
}

std::optional<DateTime> fromCivil(const CivilTime& c) {
    // The order matters: the month is checked before daysInMonth uses it as an index. A leap
    // second, written as 60, is refused.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > daysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
        c.minute > 59 || c.second < 0 || c.second > 59 || c.millisecond < 0 ||
        c.millisecond > 999) {
        return std::nullopt;
    }
    const std::int64_t days =
        daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    return DateTime{days * kMsPerDay + c.hour * 3'600'000LL + c.minute * 60'000LL +
                    c.second * 1000LL + c.millisecond};
}

std::optional<DateTime> parseIsoDateTime(std::string_view text) {
    CivilTime c;
    std::size_t pos = 0;
    if (!digits(text, pos, 4, c.year) || !expect(text, pos, '-') ||
        !digits(text, pos, 2, c.month) || !expect(text, pos, '-') || !digits(text, pos, 2, c.day)) {
        return std::nullopt;
    }
    std::int64_t offsetMs = 0;
    // A date alone is complete and keeps the midnight defaults of CivilTime. Once a separator
    // follows, hours and minutes are required, while seconds, fraction and zone stay optional.
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
        ++pos;
        if (!digits(text, pos, 2, c.hour) || !expect(text, pos, ':') ||
            !digits(text, pos, 2, c.minute)) {
            return std::nullopt;
        }
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!digits(text, pos, 2, c.second)) return std::nullopt;
            if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                ++pos;
                const std::size_t start = pos;
                int fraction = 0;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    // Sub-millisecond digits are read and dropped.
                    if (pos - start < 3) fraction = fraction * 10 + (text[pos] - '0');
                    ++pos;
                }
                if (pos == start) return std::nullopt;
                // Scales a short fraction to milliseconds: ".5" reads 5 and becomes 500, while
                // ".1239" has already stopped at 123.
                for (std::size_t n = pos - start; n < 3; ++n) fraction *= 10;
                c.millisecond = fraction;
            }
        }
        if (pos < text.size()) {
            const char zone = text[pos];
            if (zone == 'Z' || zone == 'z') {
                ++pos;
            } else if (zone == '+' || zone == '-') {
                ++pos;
                int hours = 0, minutes = 0;
                if (!digits(text, pos, 2, hours)) return std::nullopt;
                // The colon is optional but the minutes are not: "+05:30" and "+0530" pass, "+05"
                // does not.
                if (pos < text.size() && text[pos] == ':') ++pos;
                if (!digits(text, pos, 2, minutes) || hours > 23 || minutes > 59) {
                    return std::nullopt;
                }
                // The sign is that of the zone, and the offset is subtracted below: 05:30 at
                // "+05:30" gives 19,800,000 ms and becomes 00:00 UTC.
                offsetMs = (hours * 60LL + minutes) * 60'000LL * (zone == '+' ? 1 : -1);
            } else {
                return std::nullopt;
            }
        }
    }
    // Text left over after a valid date-time makes the whole input invalid.
    if (pos != text.size()) return std::nullopt;
    auto local = fromCivil(c);
    if (!local) return std::nullopt;
    const std::int64_t utc = local->ms - offsetMs;
    // The offset can push a valid local time out of range: 0001-01-01T00:00+01:00 would fall in
    // year 0.
    if (!isRepresentable(utc)) return std::nullopt;
    return DateTime{utc};
}

std::string formatIsoDateTime(DateTime time) {
    const CivilTime c = toCivil(time);
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month,
                          c.day, c.hour, c.minute, c.second);
    // Whole seconds are written without a fraction; otherwise three digits are written, so 5 ms
    // gives ".005".
    if (c.millisecond != 0) {
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), ".%03d",
                           c.millisecond);
    }
    std::string out(buffer, static_cast<std::size_t>(n));
    out += 'Z';
    return out;
}

}  // namespace Ludo::model
