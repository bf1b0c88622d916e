/*
 * Builds, signs, sends and tracks HTTP requests. For a signed request the app parameters are first
 * appended to the URL, which also yields the parsed query, then fields and query are hashed into a
 * signature, and the URL is escaped for the wire after that. The request goes either through
 * `start`, which sorts the reply into success and error callbacks, or through `sendRaw`, which
 * hands the reply over whole. Both keep the request id in `pending_` until the reply arrives, so
 * that the destructor can cancel what is still open.
 */
#include "session/RestClient.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "platform/codec/Hash.h"
#include "platform/core/Log.h"

namespace LudoGame {

namespace {

using platform::Log;
using platform::io::HttpMethod;
using platform::io::HttpRequest;
using platform::io::HttpResponse;

// Indexed by a value from 0 to 15; the escapes made from it are upper case.
constexpr char kHex[] = "0123456789ABCDEF";

// The high four bits come first: 0xE2 gives 14 and 2, written as "%E2".
void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// These characters mean the same escaped or not, so both the URL and the form encoder leave them
// alone.
bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Primary weights of ASCII bytes: controls and space, then punctuation and
// symbols in the usual collation order, then digits, then letters without
// regard to case. Bytes of other characters sort after, by value.
const std::array<int, 256>& primaryWeights() {
    // Built once, at the first call. Weights start at 1 and rise through the groups: controls and
    // space 1 to 33, 0x7F 34, punctuation 35 to 66, digits 67 to 76, letters 77 to 102, then the
    // bytes from 0x80 on.
    static const std::array<int, 256> weights = [] {
        std::array<int, 256> table{};
        int next = 1;
        for (int c = 0; c <= 0x20; ++c) table[static_cast<std::size_t>(c)] = next++;
        table[0x7F] = next++;
        // The position in this string is the sort order, so moving a character changes the order
        // of signed pairs and with it the signature. "_" comes first, which puts "_t" ahead of
        // "amount".
        for (const char c : std::string_view("_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$")) {
            table[static_cast<unsigned char>(c)] = next++;
        }
        for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = next++;
        for (char c = 'a'; c <= 'z'; ++c) {
            // Both cases share one weight, hence the single increment after the second assignment.
            table[static_cast<unsigned char>(c)] = next;
            table[static_cast<unsigned char>(c - 'a' + 'A')] = next++;
        }
        for (int c = 0x80; c <= 0xFF; ++c) table[static_cast<std::size_t>(c)] = next++;
        return table;
    }();
    return weights;
}

}  // namespace

// `siteUrl_` reads `settings_`, not the parameter, which has been moved from by then. This needs
// `settings_` to be declared before `siteUrl_`.
RestClient::RestClient(Services services, Settings settings)
    : services_(services),
      settings_(std::move(settings)),
      siteUrl_(Constants::SiteUrl::make(settings_.apiBaseUrl, settings_.shareUrl)) {}

RestClient::~RestClient() {
    // The callbacks of open requests hold `this`, so they must not run after this point. The loop
    // counts on cancel not calling them itself, as they erase from `pending_`.
    for (const auto& [id, entry] : pending_) services_.http.cancel(id);
}

// Compares in three stages: weights over the common length, then length, then case. "aB" sorts
// before "Ac" because b and c decide before case does, "ab" before "abc", and "token" before
// "Token".
bool RestClient::keyLess(std::string_view a, std::string_view b) {
    const auto& weights = primaryWeights();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int wa = weights[static_cast<unsigned char>(a[i])];
        const int wb = weights[static_cast<unsigned char>(b[i])];
        if (wa != wb) return wa < wb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Equal but for case: the first difference decides, lower case first.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
    }
    // Identical keys are not less than each other, as the sort requires of its comparison.
    return false;
}

// Merges, sorts, joins and hashes twice. With a = {b:1, a:2} and b = {a:3} the text is the secret
// followed by "&a=3&b=1"; its hex digest is appended to the secret and hashed again. The values go
// in as raw text, so callers must pass them before any escaping.
std::string RestClient::getHeaderKey(std::string_view secret, const FormData& a,
                                     const FormData& b) {
    FormData merged = a;
    for (const auto& [key, value] : b) {
        const auto it = std::find_if(merged.begin(), merged.end(),
                                     [&key](const auto& pair) { return pair.first == key; });
        if (it != merged.end()) {
            it->second = value;
        } else {
            merged.emplace_back(key, value);
        }
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& x, const auto& y) { return keyLess(x.first, y.first); });
    std::string text(secret);
    for (const auto& [key, value] : merged) {
        text.append("&").append(key).append("=").append(value);
    }
    std::string outer(secret);
    outer += platform::codec::sha256Hex(text);
    return platform::codec::sha256Hex(outer);
}

// Gives strictly rising values: with the clock at 500 twice the results are 500 and 501, and if it
// then falls back to 400 the next is 502. The last value is mutable because the request builders
// that need it are const.
std::int64_t RestClient::nextRequestMs() const {
    // Two requests of one frame would otherwise carry the same `_t`, and
    // two equal form requests the same signature, which the server takes
    // for a replay.
    lastRequestMs_ = std::max(lastRequestMs_ + 1, services_.clock.nowMs());
    return lastRequestMs_;
}

std::string RestClient::getHeaderKey(const FormData& a, const FormData& b) const {
    return getHeaderKey(settings_.secretKey, a, b);
}

FormData RestClient::getGetQuery(std::string& url) const {
    const auto& facts = services_.device.facts();
    // A URL that already has a query is continued with "&". Either way it holds a "?" afterwards,
    // which the substr below depends on.
    url += url.find('?') == std::string::npos ? "?_version=" : "&_version=";
    url.append(facts.appVersion)
        .append("&_platform=")
        .append(facts.platformName)
        .append("&_appname=")
        .append(facts.productName)
        .append("&_pckg=")
        .append(facts.packageName)
        .append("&_t=")
        .append(std::to_string(nextRequestMs()));

    // The pairs of "([^?=&]+)(=([^&]*))?" over the text from the first "?".
    FormData query;
    const std::string_view text = std::string_view(url).substr(url.find('?'));
    const auto isStop = [](char c) { return c == '?' || c == '=' || c == '&'; };
    std::size_t at = 0;
    while (at < text.size()) {
        // Stray separators are skipped, so "&&a=1" yields just the pair a, 1 and no empty key.
        if (isStop(text[at])) {
            ++at;
            continue;
        }
        const std::size_t keyStart = at;
        while (at < text.size() && !isStop(text[at])) ++at;
        std::string key(text.substr(keyStart, at - keyStart));
        std::string value;
        // Only "&" ends a value, so "a=b=c" gives a the value "b=c". A key without "=" gets an
        // empty value.
        if (at < text.size() && text[at] == '=') {
            const std::size_t valueStart = ++at;
            while (at < text.size() && text[at] != '&') ++at;
            value = std::string(text.substr(valueStart, at - valueStart));
        }
        // A repeated key keeps its first value in the returned pairs, while the URL itself still
        // carries every occurrence.
        const bool seen = std::any_of(query.begin(), query.end(),
                                      [&key](const auto& pair) { return pair.first == key; });
        if (!seen) query.emplace_back(std::move(key), std::move(value));
    }
    return query;
}

std::string RestClient::wireUrl(std::string_view url) {
    // Kept as they are: unreserved and reserved characters, and escapes
    // already made; a "+" in the query is escaped so that no server reads it
    // as a space.
    static constexpr std::string_view kReserved = ":/?#[]@!$&'()*,;=";
    std::string out;
    out.reserve(url.size() + 16);
    const std::size_t queryStart = url.find('?');
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // An escape needs two hex digits after the "%": "%41" stays, and its digits pass as
        // unreserved in the next rounds. The "%" of "100%" has none and becomes "%25".
        if (c == '%' && i + 2 < url.size() && isHexDigit(url[i + 1]) && isHexDigit(url[i + 2])) {
            // This test has to come before the next branch, which would let any "+" through. In
            // "a+b?c+d" only the second one becomes "%2B".
            out += '%';
        } else if (c == '+' && queryStart != std::string_view::npos && i > queryStart) {
            appendEscaped(out, c);
        } else if (isUnreserved(c) || c == '+' ||
                   kReserved.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

// Encodes keys and values alike: the pair "a b", "c+d" becomes "a+b=c%2Bd". Space and plus must
// differ here, since "+" stands for a space in a form body.
std::string RestClient::formBody(const FormData& data) {
    std::string body;
    const auto escape = [&body](std::string_view text) {
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (isUnreserved(c)) {
                body += ch;
            } else if (c == ' ') {
                body += '+';
            } else {
                appendEscaped(body, c);
            }
        }
    };
    for (const auto& [key, value] : data) {
        // A first pair leaves at least "=" in the body, so the separator is right even after an
        // empty key and value.
        if (!body.empty()) body += '&';
        escape(key);
        body += '=';
        escape(value);
    }
    return body;
}

// Sends the request and routes its reply. `kind` affects only what is logged, and the reply
// reaches at most one of `action` and `errorAction`.
void RestClient::start(Kind kind, HttpRequest request, std::string url, Action action,
                       ErrorAction errorAction, ProgressAction progress, std::string logText) {
    // The callback needs the id, which is known only once send has returned, so both share this
    // cell. The code relies on send returning before the callback runs; otherwise the erase would
    // miss and the entry made below would stay.
    auto id = std::make_shared<platform::io::HttpClient::RequestId>(0);
    auto done = [this, id, kind, url = std::move(url), action = std::move(action),
                 errorAction = std::move(errorAction), progress](const HttpResponse& response) {
        // The entry (and its progress timer) goes before any callback runs.
        pending_.erase(*id);
        // Sent on failure too, so a progress display finishes either way. From here on the
        // callback no longer uses the client.
        if (progress) progress(1.0f);
        // Checked before the status, so an exchange that failed in transport is reported as such
        // whatever the status field holds.
        if (response.transportError) {
            const std::string error = "Error: " + *response.transportError;
            if (kind == Kind::Multipart && Log::enabled()) Log::error(error + " at " + url);
            if (errorAction) errorAction(error);
            return;
        }
        // The boundary is 400 itself: a status of 399 still goes to the success callback.
        if (response.status >= 400) {
            const std::string error = "HTTP Error: " + response.statusText;
            if (Log::enabled()) {
                if (kind == Kind::Form) {
                    Log::error(Log::color(error + " data: " + response.body, "#ff0000"));
                } else if (kind == Kind::Multipart) {
                    Log::error(error + " at " + url);
                }
            }
            if (errorAction) errorAction(error);
            return;
        }
        if (kind == Kind::Get && Log::enabled()) Log::info("Received: " + response.body);
        if (action) action(response.body);
    };
    if (Log::enabled() && !logText.empty()) Log::info(logText);
    *id = services_.http.send(std::move(request), std::move(done));
    // Creates the entry that `pending()` counts and the destructor cancels. Its timer stays unset
    // for requests without a progress callback.
    Pending& entry = pending_[*id];
    if (progress) {
        entry.progressTimer = services_.loop.scheduler().every(
            platform::Seconds(0.1),
            [this, id, progress] {
                // Nothing is reported on a tick for which the client has no upload share.
                if (const auto share = services_.http.uploadProgress(*id)) progress(*share);
            },
            platform::TimeKind::Real);
    }
}

// The query has to be taken first, because getGetQuery changes `url` and picks the `_t` that is
// both signed and sent. On a key clash the query's value replaces the field's in the signature.
HttpRequest RestClient::formRequest(std::string& url, const FormData& data) const {
    const FormData query = getGetQuery(url);
    const std::string signature = getHeaderKey(data, query);
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = wireUrl(url);
    request.body = formBody(data);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Authorization", signature},
                       {"Token-Hash", signature}};
    return request;
}

HttpRequest RestClient::getRequest(std::string& url) const {
    const FormData query = getGetQuery(url);
    // There are no form fields, so the query alone is signed.
    const std::string signature = getHeaderKey(query, {});
    HttpRequest request;
    request.url = wireUrl(url);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Authorization", signature},
                       {"Token-Hash", signature}};
    return request;
}

HttpRequest RestClient::multipartRequest(std::string& url, const FormData& data,
                                         std::string fileBytes, std::string filename) const {
    HttpRequest request;
    request.method = HttpMethod::Post;
    // With no file bytes the part is left out altogether and `filename` goes unused.
    if (!fileBytes.empty()) {
        request.parts.push_back(
            {"file", std::move(fileBytes), std::move(filename), "multipart/form-data"});
    }
    for (const auto& [key, value] : data) request.parts.push_back({key, value, std::nullopt, {}});
    // Signs the text fields together with the query. The escaped URL is made from the same `url`
    // that now carries the app parameters, so both agree on `_t`.
    const FormData query = getGetQuery(url);
    const std::string signature = getHeaderKey(data, query);
    request.url = wireUrl(url);
    request.headers = {{"Authorization", signature}, {"Token-Hash", signature}};
    return request;
}

void RestClient::wsPost(std::string url, const FormData& data, Action action,
                        ErrorAction errorAction) {
    std::string logText;
    if (Log::enabled()) {
        for (const auto& [key, value] : data) {
            // Fields that the log counts as secret are left out of the text but still sent.
            if (Log::isSecretKey(key)) continue;
            if (!logText.empty()) logText += '\n';
            logText.append(key).append("=").append(value);
        }
    }
    // Kept as its own statement: it extends `url`, which the next one moves away.
    HttpRequest request = formRequest(url, data);
    start(Kind::Form, std::move(request), std::move(url), std::move(action), std::move(errorAction),
          {}, std::move(logText));
}

void RestClient::wsPost(std::string url, const FormData& data, std::string fileBytes,
                        std::string filename, Action action, ErrorAction errorAction,
                        ProgressAction progress) {
    // Taken before the app parameters are appended, so the log shows the caller's URL.
    std::string logText = Log::enabled() ? url : std::string();
    HttpRequest request = multipartRequest(url, data, std::move(fileBytes), std::move(filename));
    start(Kind::Multipart, std::move(request), std::move(url), std::move(action),
          std::move(errorAction), std::move(progress), std::move(logText));
}

void RestClient::wsGet(std::string url, Action action, ErrorAction errorAction) {
    HttpRequest request = getRequest(url);
    // Taken after the request is built, so here the logged URL includes the app parameters.
    std::string logText = Log::enabled() ? url : std::string();
    start(Kind::Get, std::move(request), std::move(url), std::move(action), std::move(errorAction),
          {}, std::move(logText));
}

// Puts its request together itself, because the text fields go before the file part here, the
// reverse of multipartRequest. `t` is the plain clock time and may fall behind the query's `_t`
// when requests come quickly.
void RestClient::UploadFileByte(std::string fileBytes, std::string token, Action done) {
    std::string url = siteUrl_.PROFILE_IMAGE_UPLOAD_URL;
    const FormData query = getGetQuery(url);
    const FormData fields = {{"token", std::move(token)},
                             {"t", std::to_string(services_.clock.nowMs())}};
    const std::string signature = getHeaderKey(fields, query);
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = wireUrl(url);
    for (const auto& [key, value] : fields) request.parts.push_back({key, value, std::nullopt, {}});
    request.parts.push_back({"file", std::move(fileBytes), "1.jpg", "multipart/form-data"});
    request.headers = {{"Authorization", signature}, {"Token-Hash", signature}};
    // Failures reach the same receiver as the reply: it reads either.
    Action onError = done;
    // The empty log text means that `start` writes no line when sending.
    start(Kind::Multipart, std::move(request), std::move(url), std::move(done), std::move(onError),
          {}, {});
}

// Leaves judging the reply to the receiver: a transport error or a status of 404 arrives through
// `done` just like a success.
void RestClient::sendRaw(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    auto id = std::make_shared<platform::io::HttpClient::RequestId>(0);
    *id = services_.http.send(std::move(request),
                              [this, id, done = std::move(done)](const HttpResponse& response) {
                                  pending_.erase(*id);
                                  if (done) done(response);
                              });
    // The bare lookup creates the entry, so the destructor can cancel this request too.
    pending_[*id];
}

void RestClient::download(std::string url, std::function<void(const HttpResponse&)> done) {
    HttpRequest request;
    request.url = wireUrl(url);
    sendRaw(std::move(request), std::move(done));
}

// `url` is a copy, so the app parameters added by the builders do not reach the caller's string.
void RestClient::signedRequest(Transport transport, std::string url, const FormData& data,
                               std::string fileBytes, std::string filename,
                               std::function<void(const HttpResponse&)> done) {
    switch (transport) {
        case Transport::Get:
            return sendRaw(getRequest(url), std::move(done));
        case Transport::Form:
            return sendRaw(formRequest(url, data), std::move(done));
        case Transport::Multipart:
            return sendRaw(multipartRequest(url, data, std::move(fileBytes), std::move(filename)),
                           std::move(done));
    }
}

}  // namespace LudoGame
