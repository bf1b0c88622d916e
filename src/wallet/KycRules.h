#pragma once
// The KYC forms' rules as plain functions: the day and month fields'
// checks on each change, the date of birth as sent, and the submit checks
// of the PAN card and the bank account, each failure with its message, in
// the order they are made. The server decides the rest (the PAN number's
// and the IFSC code's formats among them). Any thread.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace LudoGame::kyc {

// The bank drop-down, by the index sent as `bank.id`.
inline constexpr std::array<std::string_view, 17> kBankNames = {
    "Select bank name",     "STATE BANK OF INDIA",  "HDFC Bank",     "ICICI Bank",
    "Punjab National Bank", "Bank of Baroda",       "Axis Bank",     "Kotak Mahindra Bank",
    "Bank of India",        "Canara Bank",          "IndusInd Bank", "YES Bank",
    "Karnataka Bank",       "Indian Overseas Bank", "RBL Bank",      "UCO Bank",
    "Union Bank of India",
};

// The day field is emptied when its number ("0" and the trimmed text) is
// 32 or more, the month field when it is above 12. Text that is not a
// number stays for the submit checks.
bool dayFieldOverflows(std::string_view text);
bool monthFieldOverflows(std::string_view text);

// Day and month made two digits ("0" before, the last two kept), then the
// year as typed, joined by "/": 7, 3, 1990 give "07/03/1990".
std::string dobOnId(std::string_view day, std::string_view month, std::string_view year);

struct PanForm {
    std::string name, day, month, year, number;
    bool photo = false;  // a newly picked photo, or a stored record with one
};
std::optional<std::string_view> panProblem(const PanForm& form);

struct BankForm {
    int bank = 0;  // the drop-down's index
    std::string holder, account, ifsc;
    bool photo = false;
};
std::optional<std::string_view> bankProblem(const BankForm& form);

// A date of birth "DD/MM/YYYY" split at "/" into day, month and year;
// missing parts are empty.
std::array<std::string, 3> splitDob(std::string_view dob);

}  // namespace LudoGame::kyc
