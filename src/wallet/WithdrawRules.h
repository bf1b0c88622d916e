#pragma once
// The withdrawal screen's rules as plain functions: the amount check before
// a request is sent, and the texts of a row of the request list (amount,
// status, date). Any thread.

#include <optional>
#include <string>
#include <string_view>

#include "session/model/WithdrawModel.h"

namespace LudoGame::wallet {

inline constexpr std::string_view kEnterAmount = "Please enter amount!";
inline constexpr std::string_view kMinimumAmount = "Please enter minimum \u20b9200!";
inline constexpr double kMinimumWithdrawal = 200;

// The message for an amount that may not be sent (empty, unreadable, 0 or
// less, below 200), checked on the trimmed text; nothing when it may.
std::optional<std::string_view> withdrawAmountProblem(std::string_view typed);

// `text` without the blanks around it.
std::string trimmed(std::string_view text);

// "00" before `text`, then its last two characters: 7 → "07", 123 → "23".
std::string getLastTwoDigit(std::string_view text);
std::string getLastTwoDigit(long long value);

// The row texts.
std::string amountText(const ludo::WithdrawModel& item);
// "ListCreated" reads "Processing"; any other status as sent.
std::string statusText(const ludo::WithdrawModel& item);
// Only a pending request can be cancelled.
bool cancellable(const ludo::WithdrawModel& item);
// `createdAt` in the local time `utcOffsetMinutes` from UTC, as
// "DD.MM.YYYY hh:mm AM" (07.03.2024 03:04 PM); a text that does not read as
// a date is shown as sent.
std::string dateText(std::string_view createdAt, int utcOffsetMinutes);

// The local time's offset from UTC now, in minutes.
int localUtcOffsetMinutes();

}  // namespace LudoGame::wallet
