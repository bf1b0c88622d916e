#include "platform/codec/NumberText.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform::codec {

namespace {

// A finite non-zero number as significant digits: value = ±0.d1d2…dn × 10^point,
// with no trailing zeros in `digits`.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Reads the "d.ddde±x" text of std::to_chars' scientific format.
Decimal fromScientific(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.') d.digits.push_back(text[i]);
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

template <class T, class... Precision>
Decimal decimalOf(T value, Precision... precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, precision...);
    return fromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Text for NaN and the infinities, or nothing for a finite value.
const char* nonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

// The general format: plain digits unless the exponent is below -5 or at or
// above `maxDigits`, then "d.dddE+xx".
std::string generalText(const Decimal& d, int maxDigits) {
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.point > maxDigits || d.point < -3) {
        out.push_back(d.digits[0]);
        if (n > 1) out.append(".").append(d.digits, 1);
        const int exponent = d.point - 1;
        out.append(exponent < 0 ? "E-" : "E+");
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out.push_back('0');
        out.append(std::to_string(magnitude));
    } else if (d.point <= 0) {
        out.append("0.").append(static_cast<std::size_t>(-d.point), '0').append(d.digits);
    } else if (d.point >= n) {
        out.append(d.digits).append(static_cast<std::size_t>(d.point - n), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.point))
            .append(".")
            .append(d.digits, static_cast<std::size_t>(d.point));
    }
    return out;
}

// Rounds half away from zero to `decimals` digits after the point; digits
// may become empty (the value rounded to zero).
void roundToDecimals(Decimal& d, int decimals) {
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

}  // namespace

std::string floatText(float value) {
    if (const char* text = nonFiniteText(value)) return text;
    if (value == 0.0f) return "0";
    // Precision 6 in scientific notation: 7 significant digits, correctly rounded.
    return generalText(decimalOf(value, 6), 7);
}

std::string doubleText(double value) {
    if (const char* text = nonFiniteText(value)) return text;
    if (value == 0.0) return "0";
    const Decimal d = decimalOf(value);
    return generalText(d, std::max(15, static_cast<int>(d.digits.size())));
}

std::string groupedAmount(double value) {
    return groupedAmount(value, DigitGrouping{});
}

DigitGrouping digitGroupingFor(std::string_view tag) {
    // "de_DE.UTF-8" and "de-DE" alike: the language, then the region.
    const std::string_view language = tag.substr(0, tag.find_first_of("-_.@"));
    std::string_view region;
    if (language.size() < tag.size() &&
        (tag[language.size()] == '-' || tag[language.size()] == '_')) {
        region = tag.substr(language.size() + 1);
        region = region.substr(0, region.find_first_of("-_.@"));
    }
    constexpr std::string_view kIndian[] = {"hi", "bn", "gu", "pa", "mr", "ta", "te",
                                            "kn", "ml", "or", "as", "ur", "ne"};
    for (const std::string_view indian : kIndian) {
        if (language == indian) return {",", ".", 3, 2};
    }
    if (language == "en" && region == "IN") return {",", ".", 3, 2};
    constexpr std::string_view kDotGroups[] = {"de", "es", "it", "pt", "nl", "id", "tr",
                                               "da", "el", "ro", "hr", "sl", "vi"};
    for (const std::string_view dotted : kDotGroups) {
        if (language == dotted) return {".", ",", 3, 3};
    }
    // A narrow no-break space between groups.
    constexpr std::string_view kSpaceGroups[] = {"fr", "ru", "pl", "cs", "sk", "uk",
                                                 "fi", "sv", "nb", "hu", "bg"};
    for (const std::string_view spaced : kSpaceGroups) {
        if (language == spaced) return {"\u202F", ",", 3, 3};
    }
    return {};
}

std::string groupedAmount(double value, const DigitGrouping& grouping) {
    if (const char* text = nonFiniteText(value)) return text;
    if (value == 0.0) return "";
    // Amounts are 32-bit floats: a value that is exactly a float is read at
    // the float's shortest digits, so 49.99f is 49.99 and not 49.9900017.
    const auto single = static_cast<float>(value);
    Decimal d = static_cast<double>(single) == value ? decimalOf(single) : decimalOf(value);
    roundToDecimals(d, 2);
    if (d.digits.empty()) return "";

    std::string whole;
    if (d.point > 0) {
        whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
        whole.append(static_cast<std::size_t>(d.point) - whole.size(), '0');
    }
    std::string fraction;
    if (d.point < 0) fraction.assign(static_cast<std::size_t>(-d.point), '0');
    if (static_cast<int>(d.digits.size()) > std::max(d.point, 0)) {
        fraction.append(d.digits, static_cast<std::size_t>(std::max(d.point, 0)));
    }

    // Where the separators go, counted from the right of the whole part.
    std::vector<bool> breakBefore(whole.size() + 1, false);
    const auto first = static_cast<std::size_t>(std::max(grouping.firstGroup, 1));
    const auto other = static_cast<std::size_t>(std::max(grouping.otherGroups, 1));
    for (std::size_t fromRight = first; fromRight < whole.size(); fromRight += other) {
        breakBefore[whole.size() - fromRight] = true;
    }
    std::string out = d.negative ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (breakBefore[i]) out.append(grouping.group);
        out.push_back(whole[i]);
    }
    if (!fraction.empty()) out.append(grouping.decimal).append(fraction);
    return out;
}

}  // namespace platform::codec
