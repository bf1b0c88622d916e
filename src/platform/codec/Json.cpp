/*
 * Writes JSON values as compact text and parses text into values without exceptions. Writing walks
 * the value recursively and appends to one output string, with separate steps for numbers and for
 * strings, whose UTF-8 is checked sequence by sequence. Parsing first scans the raw text for its
 * nesting depth, and only text within the limit reaches the library's parser. A small accessor
 * reads optional text members without failing on other shapes.
 */
#include "platform/codec/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform::codec {

namespace {

// Deeper documents are refused before parsing: the writer and other readers
// of a document walk it recursively.
constexpr int kMaxDepth = 256;

// Counts open brackets in one pass without recursion. Brackets inside strings do not count, so
// quotes and backslashes are tracked too. Depth 256 passes and 257 is refused. Whether brackets
// match is left to the parser.
bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash covers exactly one following character, so an escaped quote does not end
            // the string, while a quote after an escaped backslash does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

void appendNumber(std::string& out, auto value) {
    // 32 characters hold the longest results: 20 for a 64-bit integer and 24 for a double's
    // shortest text. The result's error code is therefore not looked at.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
    // The upper bound is exclusive because 2^63 itself does not fit int64_t and the cast would be
    // undefined; -2^63 does fit. A value such as 1e19 takes the other branch. Negative zero passes
    // this test and is written as 0.
    if (std::trunc(value) == value && value >= -kInt64Limit && value < kInt64Limit) {
        appendNumber(out, static_cast<std::int64_t>(value));
    } else {
        appendNumber(out, value);
    }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if there is none.
std::size_t utf8Length(std::string_view s) {
    // The byte is made unsigned so that the range comparisons below work where char is signed. It
    // does no bounds check: `s` must not be empty, and later bytes are read only after
    // continuation has checked them.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in an overlong form.
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// Quotes and escapes `text`; non-ASCII stays UTF-8, and bytes that are not
// UTF-8 become U+FFFD so that the output is always valid JSON.
void appendString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // On a bad sequence only one byte is consumed, so reading resumes at the very next
            // byte and no valid text after it is lost. The bytes E2 82 followed by "A" give two
            // replacement characters and then "A".
            const std::size_t n = utf8Length(text.substr(i));
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    constexpr std::string_view hex = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0x0F]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

// Appends to the shared output and calls itself once for each nested value, so stack use grows
// with depth. The depth limit is applied in parseJson; a value built in code is not measured here.
void write(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out.push_back(',');
                first = false;
                appendString(out, key);
                out.push_back(':');
                write(out, item);
            }
            out.push_back('}');
            break;
        }
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& item : value) {
                if (!first) out.push_back(',');
                first = false;
                write(out, item);
            }
            out.push_back(']');
            break;
        }
        case Json::value_t::string:
            appendString(out, value.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            appendNumber(out, value.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            appendNumber(out, value.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            appendDouble(out, value.get<double>());
            break;
        case Json::value_t::binary:
            // JSON has no binary type, so the library's own form is used: an object with the bytes
            // as numbers and the subtype. Indent -1 keeps it on one line.
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            break;
    }
}

}  // namespace

std::string writeCompact(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

Result<Json> parseJson(std::string_view text) {
    // This must come before the parse, so that an over-deep document is never built.
    if (nestedTooDeep(text)) return Error{"JSON nested too deeply"};
    // With exceptions off, a syntax error, empty text or extra text after the value comes back as
    // a discarded value, which the next line turns into an error.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return Error{"not a JSON text"};
    return value;
}

std::string textMember(const Json& object, std::string_view key) {
    // Checked first so that an array, a null or a plain value gives an empty text like a missing
    // member does.
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace platform::codec
