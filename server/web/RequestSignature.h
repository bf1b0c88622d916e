#pragma once
// The web server's check of the "Authorization" / "Token-Hash" request
// signature: the signed text is the secret followed by "&key=value" for each
// request parameter (form fields and query parameters, a query pair taking
// the place of a field of the same key) in culture-aware key order, over the
// raw (decoded) texts; the signature is H(secret + H(text)) with H the
// lower-case hex SHA-256.
//
// Also the parsing of what was signed: the query pairs of a raw request
// target and the pairs of a form body. Not the endpoints. Thread-safe.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::web {

// Parameters in order, each key once.
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keys compare letter by letter without regard to case (controls, then
// punctuation, then digits, then letters); keys equal but for case put the
// lower-case letter first at the first difference.
bool signatureKeyLess(std::string_view a, std::string_view b);

// `fields` with `query` laid over them (a query pair replaces the field of
// the same key), in signature order.
Pairs signedParameters(const Pairs& fields, const Pairs& query);
// The signature of parameters already in signature order.
std::string signatureOf(std::string_view secret, const Pairs& signedParams);
std::string requestSignature(std::string_view secret, const Pairs& fields, const Pairs& query);

// Equal texts, compared in time that does not depend on where they differ.
bool sameSignature(std::string_view a, std::string_view b);

// %XX escapes decoded; with `PlusIs::Space` a "+" is a space (form bodies).
// Nothing when an escape is cut short or not hexadecimal.
enum class PlusIs { Plus, Space };
std::optional<std::string> percentDecode(std::string_view text, PlusIs plus);

// The pairs of "([^?=&]+)(=([^&]*))?" over the target's text from its first
// "?", each key with the value of its first occurrence, both decoded.
// Nothing when an escape is malformed.
std::optional<Pairs> queryPairs(std::string_view target);

// An application/x-www-form-urlencoded body. Nothing when an escape is
// malformed or a key occurs twice.
std::optional<Pairs> formPairs(std::string_view body);

}  // namespace server::web
