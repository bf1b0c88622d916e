/*
 * Parses query and form text into pairs, puts them into the order the signature needs, and hashes
 * them with the secret. `signedParameters` merges and sorts, `signatureOf` hashes the pairs in the
 * order given, and `requestSignature` chains the two. Signer and checker must agree on every byte
 * of that order and of the decoded values, so a change to the weights or to the decoding changes
 * the signatures.
 */
#include "server/web/RequestSignature.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/codec/Hash.h"

namespace server::web {

namespace {

// Collation weights of the ASCII bytes, ignoring case: controls and space,
// punctuation and symbols in the invariant culture's order, digits, letters.
// Bytes above ASCII follow by value.
int primaryWeight(unsigned char c) {
    // Built once, on first use. Apart from the two cases of a letter, no two bytes share a weight,
    // and `signatureKeyLess` relies on that.
    static const std::array<int, 256> weights = [] {
        std::array<int, 256> w{};
        int next = 1;
        for (int b = 0; b <= 0x20; ++b) w[static_cast<std::size_t>(b)] = next++;
        w[0x7F] = next++;
        // Punctuation ranks below digits here, unlike in ASCII: "_" weighs 35 and "1" weighs 68,
        // so "a_b" sorts before "a1".
        constexpr std::string_view punctuation = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";
        for (const char p : punctuation) w[static_cast<unsigned char>(p)] = next++;
        for (int d = '0'; d <= '9'; ++d) w[static_cast<std::size_t>(d)] = next++;
        for (int l = 'a'; l <= 'z'; ++l) {
            w[static_cast<std::size_t>(l)] = next;
            w[static_cast<std::size_t>(l - 'a' + 'A')] = next++;
        }
        for (int b = 0x80; b <= 0xFF; ++b) w[static_cast<std::size_t>(b)] = next++;
        return w;
    }();
    return weights[c];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool hasKey(const Pairs& pairs, std::string_view key) {
    return std::any_of(pairs.begin(), pairs.end(), [key](const auto& p) { return p.first == key; });
}

}  // namespace

bool signatureKeyLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int wa = primaryWeight(static_cast<unsigned char>(a[i]));
        const int wb = primaryWeight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb;
    }
    // Length decides before case does: "ID" comes before "ida", because the first two letters tie
    // and the shorter key wins.
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // With equal weights and lengths, the first differing pair can only be one letter in two
        // cases; the lower-case one goes first, so "id" precedes "Id".
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
    }
    return false;
}

// A query value replaces the form value of the same key. Fields a=1, b=2 with query b=3, c=4 give
// a=1, b=3, c=4. Keys match by exact bytes, so "id" and "ID" both stay.
Pairs signedParameters(const Pairs& fields, const Pairs& query) {
    Pairs merged = fields;
    for (const auto& [key, value] : query) {
        const auto it = std::find_if(merged.begin(), merged.end(),
                                     [&key](const auto& p) { return p.first == key; });
        if (it != merged.end()) {
            it->second = value;
        } else {
            merged.emplace_back(key, value);
        }
    }
    // Keys are unique here and the order is total, so no stable sort is needed.
    std::sort(merged.begin(), merged.end(),
              [](const auto& x, const auto& y) { return signatureKeyLess(x.first, y.first); });
    return merged;
}

std::string signatureOf(std::string_view secret, const Pairs& signedParams) {
    std::size_t size = secret.size();
    // The 2 stands for the "&" and "=" put around each key.
    for (const auto& [key, value] : signedParams) size += key.size() + value.size() + 2;
    std::string text;
    text.reserve(size);
    text.append(secret);
    for (const auto& [key, value] : signedParams) {
        text.append("&").append(key).append("=").append(value);
    }
    std::string outer;
    outer.reserve(secret.size() + 64);
    // Two rounds: with secret "s" and pairs a=1, b=2 the inner text is "s&a=1&b=2", and its 64 hex
    // digits, again behind the secret, are hashed for the result. Keys and values go in decoded,
    // without escaping.
    outer.append(secret).append(platform::codec::sha256Hex(text));
    return platform::codec::sha256Hex(outer);
}

std::string requestSignature(std::string_view secret, const Pairs& fields, const Pairs& query) {
    return signatureOf(secret, signedParameters(fields, query));
}

// Goes through all characters even after a mismatch, so that the time taken does not show where
// the first difference lies. Upper-case and lower-case hex count as different.
bool sameSignature(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::optional<std::string> percentDecode(std::string_view text, PlusIs plus) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Two characters must follow the percent sign: "%41" decodes to 4 * 16 + 1 = 65, "A",
            // while "%4" at the end of the text fails the whole decoding.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plus == PlusIs::Space) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Lenient about structure: for "/p?a=1&b&a=2" the result is a=1 and b with an empty value, as the
// first of two equal keys wins. Only a bad percent escape gives nothing; a target without "?"
// gives an empty list. A "+" stays a plus.
std::optional<Pairs> queryPairs(std::string_view target) {
    Pairs pairs;
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return pairs;
    const std::string_view text = target.substr(question);
    const auto isStop = [](char c) { return c == '?' || c == '=' || c == '&'; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (isStop(text[at])) {
            ++at;
            continue;
        }
        const std::size_t keyStart = at;
        while (at < text.size() && !isStop(text[at])) ++at;
        const std::string_view rawKey = text.substr(keyStart, at - keyStart);
        std::string_view rawValue;
        if (at < text.size() && text[at] == '=') {
            // Only "&" ends a value, so "x=a=b?c" yields the value "a=b?c", although "?" and "="
            // would end a key.
            const std::size_t valueStart = ++at;
            while (at < text.size() && text[at] != '&') ++at;
            rawValue = text.substr(valueStart, at - valueStart);
        }
        auto key = percentDecode(rawKey, PlusIs::Plus);
        auto value = percentDecode(rawValue, PlusIs::Plus);
        if (!key || !value) return std::nullopt;
        if (!hasKey(pairs, *key)) pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return pairs;
}

// Stricter than `queryPairs`: a repeated key or an empty one refuses the whole body. Empty pieces,
// as in "a=1&&b=2" or after a trailing "&", are skipped, a key without "=" gets an empty value,
// and "+" means a space.
std::optional<Pairs> formPairs(std::string_view body) {
    Pairs pairs;
    std::size_t at = 0;
    while (at <= body.size() && !body.empty()) {
        const std::size_t end = std::min(body.find('&', at), body.size());
        const std::string_view piece = body.substr(at, end - at);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            auto key = percentDecode(piece.substr(0, eq), PlusIs::Space);
            auto value = percentDecode(
                eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1),
                PlusIs::Space);
            if (!key || !value || key->empty() || hasKey(pairs, *key)) return std::nullopt;
            pairs.emplace_back(std::move(*key), std::move(*value));
        }
        // After the last piece `end` is the body's size, so this steps past it and ends the loop.
        at = end + 1;
    }
    return pairs;
}

}  // namespace server::web
