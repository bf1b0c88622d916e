/*
 * Sends requests the way the app does, signed and stamped with a time, and turns the answers into
 * Reply values for the tests. get, post and multipart each take the address and its query pairs
 * from target(), sign those pairs together with the form fields, and pass the result through
 * finish(). raw() skips the first two steps, so a test can send an address, headers and body of
 * its own making. The clock and the last time used are shared by all requests of one client, which
 * makes each call of target() count.
 */
#include "server/web/WebTestClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/codec/Hex.h"
#include "platform/io/HttpsPeer.h"

namespace webtest {

std::string sha256Hex(const std::string& text) {
    return testpeer::sha256Hex(text);
}

// Works on its own copy of the keys and orders them by testpeer::sortKey, not by their plain text.
std::vector<std::string> signatureOrder(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) {
        return testpeer::sortKey(x) < testpeer::sortKey(y);
    });
    return keys;
}

// The same signer the client tests' HTTPS peer checks the app with.
std::string sign(const std::string& secret, const Pairs& fields, const Pairs& query) {
    return testpeer::expectedSignature(secret, fields, query);
}

WebTestClient::WebTestClient(int port, std::string caFile, std::string secret, Clock clock)
    : client_("127.0.0.1", port), secret_(std::move(secret)), clock_(std::move(clock)) {
    // The fixture passes the server's own certificate here, so verification can stay on although
    // no public authority signed it.
    client_.set_ca_cert_path(caFile.c_str());
    client_.enable_server_certificate_verification(true);
    // target() has already escaped the values. A second escape would turn the %20 of a space into
    // %2520 and the address would no longer match its signature.
    client_.set_url_encode(false);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_connection_timeout(10, 0);
    client_.set_read_timeout(10, 0);
}

std::int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The values are plain text: the space in the app name is escaped later for the wire, but signed
// as it stands.
Pairs WebTestClient::appParameters(std::int64_t timeMs) {
    return {{"_version", "1.25"},
            {"_platform", "Android"},
            {"_appname", "Ludo Tavolin"},
            {"_pckg", "com.tavolinworks.ludo"},
            {"_t", std::to_string(timeMs)}};
}

std::int64_t WebTestClient::nextTimeMs() {
    // Strictly increasing, so that no two requests sign the same text.
    lastMs_ = std::max(lastMs_ + 1, clock_());
    // With a last time of 1000 and a clock still at 1000 this gives 1001; if the clock then falls
    // back to 900, it gives 1002.
    return lastMs_;
}

// Returns the address as sent and the same pairs unescaped for the signature. Both must come from
// one call, as the next one carries a later time.
std::pair<std::string, Pairs> WebTestClient::target(const std::string& path) {
    Pairs query;
    std::string wire = path;
    const auto question = path.find('?');
    if (question != std::string::npos) {
        // The test's own query: plain "k=v&k=v" with texts that need no escape.
        std::string rest = path.substr(question + 1);
        std::size_t at = 0;
        while (at < rest.size()) {
            // Without a further ampersand find returns npos, which min turns into the end of the
            // text, so the last piece is taken whole.
            const auto end = std::min(rest.find('&', at), rest.size());
            const std::string piece = rest.substr(at, end - at);
            // A piece without an equals sign becomes a key with an empty value. For "a=1&b" the
            // pairs are a with 1 and b with nothing.
            const auto eq = piece.find('=');
            query.emplace_back(piece.substr(0, eq),
                               eq == std::string::npos ? "" : piece.substr(eq + 1));
            at = end + 1;
        }
    }
    for (const auto& [k, v] : appParameters(nextTimeMs())) {
        // The first pair opens the query with a question mark unless the path had one already.
        wire += (wire.find('?') == std::string::npos ? "?" : "&") + k + "=" +
                platform::codec::percentEncoded(v);
        query.emplace_back(k, v);
    }
    return {wire, query};
}

httplib::Headers WebTestClient::signatureHeaders(const std::string& signature) {
    return {{"Authorization", signature}, {"Token-Hash", signature}};
}

Reply WebTestClient::finish(const httplib::Result& result) {
    Reply reply;
    // No answer at all, such as a failed connection or handshake, leaves the Reply at its
    // defaults, so a test sees it as a wrong status.
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    reply.headers = result->headers;
    auto parsed = platform::codec::parseJson(reply.body);
    // Pages and pictures are no JSON; for them the field keeps its default and the body is still
    // there to check.
    if (parsed) reply.json = *parsed;
    return reply;
}

Reply WebTestClient::get(const std::string& path) {
    const auto [wire, query] = target(path);
    return finish(client_.Get(wire.c_str(), signatureHeaders(sign(secret_, {}, query))));
}

Reply WebTestClient::post(const std::string& path, const Pairs& form) {
    const auto [wire, query] = target(path);
    std::string body;
    for (const auto& [k, v] : form) {
        if (!body.empty()) body += '&';
        // Escapes keys and values for the body, while the signature below is made from the plain
        // form.
        body += platform::codec::percentEncoded(k) + "=" + platform::codec::percentEncoded(v);
    }
    return finish(client_.Post(wire.c_str(), signatureHeaders(sign(secret_, form, query)), body,
                               "application/x-www-form-urlencoded"));
}

Reply WebTestClient::multipart(const std::string& path, const Pairs& fields,
                               const std::string& fileName, const std::string& fileBytes) {
    const auto [wire, query] = target(path);
    httplib::MultipartFormDataItems items;
    for (const auto& [k, v] : fields) items.push_back({k, v, "", ""});
    // The file is not among the signed fields: the signature covers the text fields and the query.
    // An empty name sends the form without a file.
    if (!fileName.empty()) items.push_back({"file", fileBytes, fileName, "multipart/form-data"});
    return finish(
        client_.Post(wire.c_str(), signatureHeaders(sign(secret_, fields, query)), items));
}

Reply WebTestClient::raw(const std::string& method, const std::string& target,
                         const httplib::Headers& headers, const std::string& body,
                         const std::string& contentType) {
    // Any method other than GET goes out as a POST.
    if (method == "GET") return finish(client_.Get(target.c_str(), headers));
    return finish(client_.Post(target.c_str(), headers, body, contentType.c_str()));
}

}  // namespace webtest
