/*
 * Tables of values and expected strings pin three ways of writing numbers: floats at seven
 * significant digits, doubles at the fewest digits that read back to the same value, and amounts
 * with grouped digits and at most two decimals. Grouped amounts can take a grouping looked up from
 * a language tag. The last test repeats a few calls under another C locale, which must not change
 * the text.
 */
#include "platform/codec/NumberText.h"

#include <clocale>
#include <limits>

#include <gtest/gtest.h>

namespace platform::codec {
namespace {

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Plain notation holds from 0.0001 up to seven integer digits. Outside that range a signed
// exponent of at least two digits appears, so 9999999 stays plain and 10000000 becomes 1E+07. Both
// zeros give 0 without a sign.
TEST(FloatText, WritesAtMostSevenSignificantDigits) {
    const struct {
        float value;
        std::string_view text;
    } cases[] = {
        {12.5f, "12.5"},
        {200.0f, "200"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {100.0f / 3.0f, "33.33333"},
        {49.99f, "49.99"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {1234567.8f, "1234568"},  // rounded to seven digits
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345680.0f, "1.234568E+07"},
        {3.4028235e38f, "3.402823E+38"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {1.5e-05f, "1.5E-05"},
        {1.401298e-45f, "1.401298E-45"},  // smallest subnormal
        {-12.5f, "-12.5"},
        {-1.5e-05f, "-1.5E-05"},
        {-10000000.0f, "-1E+07"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {kFloatNaN, "NaN"},
        {kFloatInf, "Infinity"},
        {-kFloatInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(floatText(c.value), c.text) << c.text;
}

// Size alone does not decide the notation: 1e15 has one significant digit and turns into 1E+15,
// yet 1234567890123456 needs all sixteen of its digits and stays plain. Widening 49.99f to double
// exposes the float's rounding error, hence 49.9900016784668.
TEST(DoubleText, WritesTheShortestRoundTripText) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {101.0, "101"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {static_cast<double>(49.99f), "49.9900016784668"},
        {1e14, "100000000000000"},
        {1234567890123456.0, "1234567890123456"},
        {1e15, "1E+15"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {1e-05, "1E-05"},
        {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {0.0, "0"},
        {-0.0, "0"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(doubleText(c.value), c.text) << c.text;
}

// A zero integer part is left out, and a value that rounds to zero gives an empty string. Rounding
// follows the decimal digits: 1.005 is stored slightly below itself but still gives 1.01. The
// table holds doubles, so 0.105f arrives as about 0.10499999672 and must still give .11.
TEST(GroupedAmount, FollowsTheStorePattern) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {1234.5, "1,234.5"},
        {0.0, ""},
        {0.5, ".5"},
        {1000.0, "1,000"},
        {1234.567, "1,234.57"},
        {12.0, "12"},
        {100.0, "100"},
        {999.0, "999"},
        {1234567.0, "1,234,567"},
        {0.05, ".05"},
        {0.004, ""},     // rounds to nothing
        {0.005, ".01"},  // halves round away from zero
        {2.675, "2.68"},
        {1.005, "1.01"},
        {999.995, "1,000"},
        {99999.999, "100,000"},
        {1e20, "100,000,000,000,000,000,000"},
        {49.99f, "49.99"},  // a float's value is read at the float's shortest digits
        {0.105f, ".11"},
        {1234.57f, "1,234.57"},
        {-1234.5, "-1,234.5"},
        {-0.001, ""},  // no lone sign
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupedAmount(c.value), c.text) << c.text;
}

// Hindi and Indian English group the last three digits and then pairs, so 1234567.5 reads
// 12,34,567.5. An unknown or empty tag falls back to comma groups of three.
TEST(NumberText, GroupedAmountsInTheDigitsOfALanguage) {
    const struct {
        std::string_view tag;
        double value;
        std::string_view text;
    } cases[] = {
        {"en-US", 1234.5, "1,234.5"},
        {"en-US", 1234567.5, "1,234,567.5"},
        {"", 100000, "100,000"},
        {"hi-IN", 1234567.5, "12,34,567.5"},
        {"en_IN.UTF-8", 100000, "1,00,000"},
        {"hi", 999, "999"},
        {"hi", 1000, "1,000"},
        {"de_DE.UTF-8", 1234.5, "1.234,5"},
        {"de", 0.5, ",5"},
        {"fr-FR", 1234567.5, "1\u202F234\u202F567,5"},
        {"xx", 1234.5, "1,234.5"},
        {"en-IN", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(groupedAmount(c.value, digitGroupingFor(c.tag)), c.text)
            << c.tag << " " << c.value;
    }
}

TEST(NumberText, IgnoresTheCLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    EXPECT_EQ(floatText(12.5f), "12.5");
    EXPECT_EQ(doubleText(0.25), "0.25");
    EXPECT_EQ(groupedAmount(1234.5), "1,234.5");
    // Restored before the skip, which returns from the test; the locale is process-wide and would
    // otherwise leak into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_SKIP() << "no other locale installed";
}

}  // namespace
}  // namespace platform::codec
