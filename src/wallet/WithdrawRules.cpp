/*
 * Checks a typed amount before it is sent and turns a withdrawal request into the texts of its
 * row. The pieces build on each other: the amount check works on the trimmed text, and the date
 * text is joined from two-digit parts. Nothing here keeps state, so a result follows from the
 * arguments alone, except for the UTC offset, which reads the system's clock and time zone.
 */
#include "wallet/WithdrawRules.h"

#include <charconv>
#include <ctime>

#include "platform/codec/NumberText.h"
#include "session/model/DateTime.h"

namespace LudoGame::wallet {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string_view> withdrawAmountProblem(std::string_view typed) {
    const std::string text = trimmed(typed);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character it cannot use, so `end` must be the end of the
    // text: "250abc" yields 250 but is refused. Writing `!(value > 0)` instead of `value <= 0`
    // refuses NaN too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(value > 0))
        return kEnterAmount;
    if (value < kMinimumWithdrawal) return kMinimumAmount;
    return std::nullopt;
}

std::string getLastTwoDigit(std::string_view text) {
    // Appended piecewise: GCC 12 sees a false overlap in "00" + text.
    std::string padded = "00";
    padded += text;
    return padded.substr(padded.size() - 2);
}

std::string getLastTwoDigit(long long value) {
    return getLastTwoDigit(std::to_string(value));
}

std::string amountText(const ludo::WithdrawModel& item) {
    return platform::codec::doubleText(item.amount);
}

std::string statusText(const ludo::WithdrawModel& item) {
    return item.status == "ListCreated" ? "Processing" : item.status;
}

bool cancellable(const ludo::WithdrawModel& item) {
    return item.status == "Pending";
}

std::string dateText(std::string_view createdAt, int utcOffsetMinutes) {
    const auto parsed = Ludo::model::parseIsoDateTime(createdAt);
    if (!parsed) return std::string(createdAt);
    // The offset is added before the split into day and hour, so the date rolls over with the
    // time: 20:00 UTC on the 7th at 330 minutes gives 01:30 on the 8th.
    const auto t = Ludo::model::toCivil(
        Ludo::model::DateTime{parsed->ms + static_cast<std::int64_t>(utcOffsetMinutes) * 60000});
    // 15 becomes 3, while 12 stays 12, so noon reads "12:00 PM".
    const int hour = t.hour > 12 ? t.hour - 12 : t.hour;
    return getLastTwoDigit(t.day) + "." + getLastTwoDigit(t.month) + "." + std::to_string(t.year) +
           " " + getLastTwoDigit(hour) + ":" + getLastTwoDigit(t.minute) + " " +
           (t.hour > 11 ? "PM" : "AM");
}

int localUtcOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // `tm_gmtoff` counts seconds east of UTC: 19800 gives 330.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace LudoGame::wallet
