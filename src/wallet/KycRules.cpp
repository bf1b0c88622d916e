/*
 * Checks and converts form text without keeping any state. The two problem functions stop at the
 * first failed check and return string literals, so the views they give stay valid. The two
 * overflow checks share fieldNumber, which tells a number from text that is not one.
 */
#include "wallet/KycRules.h"

#include <charconv>

#include "wallet/WithdrawRules.h"

namespace LudoGame::kyc {

namespace {

// The number of "0" + the trimmed text, as the field checks read it.
std::optional<long> fieldNumber(std::string_view text) {
    // Appended piecewise: GCC 12 sees a false overlap in "0" + text.
    std::string digits = "0";
    // The leading zero makes an empty field read as 0 instead of failing to parse; "45" becomes
    // "045" and reads as 45.
    digits += wallet::trimmed(text);
    long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed: "1a" becomes "01a", stops at the letter and gives nothing,
    // as does a number too large for long.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

bool dayFieldOverflows(std::string_view text) {
    const auto day = fieldNumber(text);
    return day && *day >= 32;
}

bool monthFieldOverflows(std::string_view text) {
    const auto month = fieldNumber(text);
    return month && *month > 12;
}

std::string dobOnId(std::string_view day, std::string_view month, std::string_view year) {
    return wallet::getLastTwoDigit(day) + "/" + wallet::getLastTwoDigit(month) + "/" +
           std::string(year);
}

std::optional<std::string_view> panProblem(const PanForm& f) {
    if (wallet::trimmed(f.name).empty()) return "Please Enter name from Pan Card!";
    if (wallet::trimmed(f.day).empty()) return "Please Enter dob Day(DD) from Pan Card!";
    if (wallet::trimmed(f.month).empty()) return "Please Enter dob Month(MM) from Pan Card!";
    // Only the length is checked here: "90" is refused, "1990" passes.
    if (wallet::trimmed(f.year).size() < 4) return "Please Enter dob Year(YYYY) from Pan Card!";
    if (wallet::trimmed(f.number).empty()) return "Please Enter Pan Card Number!";
    if (!f.photo) return "Please select Pan Card Image!";
    return std::nullopt;
}

std::optional<std::string_view> bankProblem(const BankForm& f) {
    // Index 0 is the "Select bank name" entry, not a bank.
    if (f.bank == 0) return "Please select Bank name!";
    if (wallet::trimmed(f.holder).empty()) return "Please Enter account holder name!";
    if (wallet::trimmed(f.account).empty()) return "Please Enter bank account no!";
    if (wallet::trimmed(f.ifsc).empty()) return "Please Enter IFSC code!";
    if (!f.photo) return "Please select Passbook Image!";
    return std::nullopt;
}

std::array<std::string, 3> splitDob(std::string_view dob) {
    std::array<std::string, 3> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto slash = dob.find('/');
        // "07/03/1990" gives "07", then "03", then, with no slash left, the whole rest "1990".
        // Anything after a third slash is dropped.
        parts[i] = std::string(dob.substr(0, slash));
        if (slash == std::string_view::npos) break;
        dob.remove_prefix(slash + 1);
    }
    return parts;
}

}  // namespace LudoGame::kyc
