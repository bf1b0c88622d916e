/*
 * Splits a multipart/form-data body into its parts. multipartBoundary takes the boundary from the
 * content type, and parseMultipart uses it to walk the body from delimiter to delimiter, with
 * readPartHeaders naming each part. Both header readers rely on parseHeaderValue for the "value;
 * key=value" syntax. Parsing works on views into the input, but the results are copied into
 * strings, so they outlive the body. The first malformed piece discards the parts already read.
 */
#include "server/web/MultipartForm.h"

#include <cctype>
#include <utility>

namespace server::web {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// `value; key=value; key="quoted; value"`: the leading value (lower case)
// and the parameters with lower-case keys. Nothing when a quote is open.
struct HeaderValue {
    std::string value;
    std::vector<std::pair<std::string, std::string>> parameters;

    // The first match wins when a key is repeated. `key` must be lower case, as the stored keys
    // are, and the pointer is valid only as long as this HeaderValue.
    const std::string* parameter(std::string_view key) const {
        for (const auto& [k, v] : parameters) {
            if (k == key) return &v;
        }
        return nullptr;
    }
};

// Walks from one ';' to the next, but steps over quoted text as a unit. `form-data; name="a;b"`
// therefore gives the value "form-data" and one parameter, name, holding "a;b".
std::optional<HeaderValue> parseHeaderValue(std::string_view text) {
    HeaderValue out;
    std::size_t at = text.find(';');
    // Without a ';' the position is npos, so the whole text is the value and the loop below does
    // not run.
    out.value = lower(trim(text.substr(0, at)));
    while (at != std::string_view::npos && at < text.size()) {
        ++at;  // past ';'
        const std::size_t eq = text.find('=', at);
        if (eq == std::string_view::npos) {
            // A trailing ';' followed by blanks is accepted, but leftover text without '=' makes
            // the header malformed.
            if (!trim(text.substr(at)).empty()) return std::nullopt;
            break;
        }
        std::string key = lower(trim(text.substr(at, eq - at)));
        std::size_t v = eq + 1;
        while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
        std::string value;
        if (v < text.size() && text[v] == '"') {
            ++v;
            bool closed = false;
            for (; v < text.size(); ++v) {
                // A backslash adds the next character literally, so an escaped quote does not end
                // the value. A backslash at the very end is kept as it is, and the value then
                // fails as unclosed.
                if (text[v] == '\\' && v + 1 < text.size()) {
                    value += text[++v];
                } else if (text[v] == '"') {
                    closed = true;
                    ++v;
                    break;
                } else {
                    value += text[v];
                }
            }
            if (!closed) return std::nullopt;
            // Only blanks may stand between the closing quote and the next ';', so `"a"x` is
            // refused.
            at = text.find(';', v);
            if (!trim(text.substr(v, at == std::string_view::npos ? text.size() - v : at - v))
                     .empty())
                return std::nullopt;
        } else {
            at = text.find(';', v);
            value = std::string(
                trim(text.substr(v, at == std::string_view::npos ? text.size() - v : at - v)));
        }
        out.parameters.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// The part's name and file name from its header block.
bool readPartHeaders(std::string_view block, FormPart& part) {
    // Stays false for an empty block or one without Content-Disposition, and the part is then
    // refused.
    bool named = false;
    std::size_t at = 0;
    while (at < block.size()) {
        std::size_t end = block.find("\r\n", at);
        // The caller cuts the block off before the blank line, so the last header has no line
        // break of its own and runs to the end.
        if (end == std::string_view::npos) end = block.size();
        const std::string_view line = block.substr(at, end - at);
        at = end + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        // Other headers, such as Content-Type, are skipped, though they still need a name and a
        // colon to get this far.
        if (lower(trim(line.substr(0, colon))) != "content-disposition") continue;
        const auto disposition = parseHeaderValue(line.substr(colon + 1));
        if (!disposition || disposition->value != "form-data") return false;
        const std::string* name = disposition->parameter("name");
        if (!name || name->empty()) return false;
        part.name = *name;
        // An empty `filename=""` still sets the optional, which tells a file field without a
        // chosen file from a plain text field.
        if (const std::string* file = disposition->parameter("filename")) part.filename = *file;
        named = true;
    }
    return named;
}

}  // namespace

std::optional<std::string> multipartBoundary(std::string_view contentType) {
    const auto type = parseHeaderValue(contentType);
    if (!type || type->value != "multipart/form-data") return std::nullopt;
    const std::string* boundary = type->parameter("boundary");
    // 70 characters is the longest boundary RFC 2046 allows. Its letter case is kept, since the
    // body is searched for it byte by byte.
    if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
    return *boundary;
}

std::optional<std::vector<FormPart>> parseMultipart(std::string_view body,
                                                    std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    // The line break before a delimiter belongs to the delimiter, not to the content. For the
    // boundary "XY" the search is for CRLF and then "--XY".
    const std::string inner = "\r\n" + delimiter;
    std::size_t at = 0;
    if (body.substr(0, delimiter.size()) == delimiter) {
        at = delimiter.size();
    } else {
        // A preamble before the first delimiter is allowed and ignored.
        const std::size_t first = body.find(inner);
        if (first == std::string_view::npos) return std::nullopt;
        at = first + inner.size();
    }
    std::vector<FormPart> parts;
    while (true) {
        // Here `at` stands just behind a delimiter and is at most body.size(), which substr needs
        // so as not to throw. Anything after the close delimiter is ignored.
        if (body.substr(at, 2) == "--") return parts;  // the close delimiter
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        // Only blanks may follow the boundary on its line. With the boundary "XY", a line starting
        // "--XYZ" makes the body malformed.
        if (body.substr(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        std::size_t contentStart = 0;
        std::string_view headers;
        // A blank line right after the delimiter means no headers at all, so `headers` stays empty
        // and readPartHeaders refuses the part.
        if (body.substr(at, 2) == "\r\n") {
            contentStart = at + 2;
        } else {
            const std::size_t end = body.find("\r\n\r\n", at);
            if (end == std::string_view::npos) return std::nullopt;
            headers = body.substr(at, end - at);
            contentStart = end + 4;
        }
        FormPart part;
        if (!readPartHeaders(headers, part)) return std::nullopt;
        // Content may be empty: the delimiter is then found at contentStart itself. A part that no
        // delimiter follows makes the body malformed.
        const std::size_t contentEnd = body.find(inner, contentStart);
        if (contentEnd == std::string_view::npos) return std::nullopt;
        part.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        parts.push_back(std::move(part));
        at = contentEnd + inner.size();
    }
}

}  // namespace server::web
