#pragma once
// The number texts used by the screens, in one place.
//
// floatText: the 32-bit float's default decimal text, general format with at
//   most 7 significant digits (correctly rounded), plain digits unless the
//   exponent is at least 7 or below -5: 12.5 → "12.5", 200 → "200",
//   10000000 → "1E+07", 12345680 → "1.234568E+07", 0.5 → "0.5",
//   0.00001 → "1E-05".
// doubleText: the shortest text that reads back as the same 64-bit double,
//   in the same general layout with at least 15 digits before switching to
//   an exponent: 0.1 → "0.1", 1e15 → "1E+15".
// groupedAmount: the store's "##,#.##" pattern: 1234.5 → "1,234.5", 0 → "",
//   0.5 → ".5", 1000 → "1,000", 1234.567 → "1,234.57" (halves round away
//   from zero). A value that is exactly a 32-bit float is read at the
//   float's shortest digits, so 49.99f prints as 49.99.
//   With a `DigitGrouping` the same pattern in a language's digits: its
//   group separator and decimal point, and its group sizes (Indian
//   languages group lakhs and crores: 1234567.5 → "12,34,567.5").
// All three write "NaN", "Infinity" and "-Infinity"; negative zero is written
// as zero. Thread-safe; independent of the C locale.

#include <string>
#include <string_view>

namespace platform::codec {

std::string floatText(float value);
std::string doubleText(double value);
std::string groupedAmount(double value);

struct DigitGrouping {
    std::string_view group = ",";
    std::string_view decimal = ".";
    int firstGroup = 3;  // digits in the group next to the decimal point
    int otherGroups = 3;
};

// The grouping of a language tag ("en-US", "hi-IN", "de", or the desktop's
// "de_DE.UTF-8"); English's for an unknown or empty tag.
DigitGrouping digitGroupingFor(std::string_view languageTag);
std::string groupedAmount(double value, const DigitGrouping& grouping);

}  // namespace platform::codec
