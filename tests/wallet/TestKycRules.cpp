// The KYC forms' rules as tables: the day and month fields emptied on a
// change, the date of birth as sent and read back, and the submit checks
// in their order (the first failing one is the message).

#include <gtest/gtest.h>

#include "wallet/KycRules.h"

namespace LudoGame::kyc {
namespace {

TEST(KycRules, TheDateFieldsAreEmptiedWhenTheyReadTooHigh) {
    struct Case {
        const char* typed;
        bool day, month;  // emptied as a day, as a month
    };
    // A day is emptied above 31 and a month above 12, so "31" stays as a day but goes as a month.
    // Zero, negative, empty and non-numeric input does not read as too high and is left alone.
    const Case cases[] = {
        {"3", false, false},   {"35", true, true},   {"31", false, true},  {"32", true, true},
        {"12", false, false},  {"13", false, true},  {"0", false, false},  {"", false, false},
        {" 7 ", false, false}, {"ab", false, false}, {"-5", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayFieldOverflows(c.typed), c.day) << '"' << c.typed << '"';
        EXPECT_EQ(monthFieldOverflows(c.typed), c.month) << '"' << c.typed << '"';
    }
}

TEST(KycRules, TheDateOfBirthIsSentTwoDigitsAndReadBackInParts) {
    EXPECT_EQ(dobOnId("7", "3", "1990"), "07/03/1990");
    EXPECT_EQ(dobOnId("17", "11", "1990"), "17/11/1990");
    // Day and month are padded to two digits even when empty, giving "00", but a short year goes
    // through unchanged.
    EXPECT_EQ(dobOnId("", "", "199"), "00/00/199");
    EXPECT_EQ(splitDob("07/03/1990"), (std::array<std::string, 3>{"07", "03", "1990"}));
    // There are three parts whatever the input; those missing from the text are empty strings.
    EXPECT_EQ(splitDob("07/03"), (std::array<std::string, 3>{"07", "03", ""}));
    EXPECT_EQ(splitDob(""), (std::array<std::string, 3>{"", "", ""}));
}

TEST(KycRules, PanCardChecksInOrder) {
    // The fields are name, day, month, year, card number and whether an image is chosen. The rows
    // below spoil one check after another.
    const PanForm good{"Asha Rao", "7", "3", "1990", "ABCDE1234F", true};
    const std::pair<PanForm, std::optional<std::string_view>> cases[] = {
        {good, std::nullopt},
        {{" ", "", "", "", "", false}, "Please Enter name from Pan Card!"},
        {{"Asha", " ", "3", "1990", "X", true}, "Please Enter dob Day(DD) from Pan Card!"},
        {{"Asha", "7", "", "1990", "X", true}, "Please Enter dob Month(MM) from Pan Card!"},
        {{"Asha", "7", "3", "199", "X", true}, "Please Enter dob Year(YYYY) from Pan Card!"},
        {{"Asha", "7", "3", " 199 ", "X", true}, "Please Enter dob Year(YYYY) from Pan Card!"},
        {{"Asha", "7", "3", "1990", "  ", true}, "Please Enter Pan Card Number!"},
        {{"Asha", "7", "3", "1990", "X", false}, "Please select Pan Card Image!"},
    };
    // Two rows expect the same year message: " 199 " is five characters long but fails like "199",
    // so spaces are not counted. The number "X" gets as far as the image check, so its format is
    // not tested here.
    for (const auto& [form, problem] : cases)
        EXPECT_EQ(panProblem(form), problem) << form.name << '/' << form.year;
}

TEST(KycRules, BankAccountChecksInOrder) {
    // In each failing row the fields after the one reported are bad too, which proves the order
    // and not just the message. "123" and "X" are enough to reach the next check.
    const std::pair<BankForm, std::optional<std::string_view>> cases[] = {
        {{2, "Asha", "123456789", "HDFC0001234", true}, std::nullopt},
        {{0, "", "", "", false}, "Please select Bank name!"},
        {{2, " ", "", "", false}, "Please Enter account holder name!"},
        {{2, "Asha", "", "", false}, "Please Enter bank account no!"},
        {{2, "Asha", "123", " ", false}, "Please Enter IFSC code!"},
        {{2, "Asha", "123", "X", false}, "Please select Passbook Image!"},
    };
    for (const auto& [form, problem] : cases)
        EXPECT_EQ(bankProblem(form), problem) << form.bank << '/' << form.holder;
    // The form carries the bank as an index into this list. Entry 0 is the prompt, which is why
    // bank 0 above means that none was selected.
    EXPECT_EQ(kBankNames[0], "Select bank name");
    EXPECT_EQ(kBankNames[16], "Union Bank of India");
}

}  // namespace
}  // namespace LudoGame::kyc
