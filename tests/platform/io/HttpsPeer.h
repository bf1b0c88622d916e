/*
 * Serves scripted replies over TLS and keeps what each GET or POST contained. The constructor
 * makes the certificate, binds a free port and returns once the server accepts connections, so a
 * test can use the address and certificate file at once. Each request is parsed, its signature
 * compared with one computed here, and the result stored before the route's reply is sent. Routes
 * and records are shared between the test's thread and the server's under one mutex.
 */
#pragma once
// A small HTTPS server on loopback for the HTTP and REST tests: a
// certificate made for the run (localhost and 127.0.0.1), routes answered by
// the test, and every request recorded with its raw target, headers, body
// and parts in the order they were sent. It checks the "Authorization" and
// "Token-Hash" headers with signature code of its own (`expectedSignature`),
// written apart from the client's. The server runs on its own thread; the
// recorded requests are read under a lock.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testpeer {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Gives 64 lower-case digits, the high half of each byte first: the byte 0xAF becomes "af".
inline std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Sort keys: a primary text (case folded; punctuation, digits and letters
// mapped to ascending bands) and a tertiary text (1 for lower case, 2 for
// upper case, 0 otherwise), compared in that order.
inline std::pair<std::string, std::string> sortKey(const std::string& key) {
    // The position in this string is the sort order: "_" maps to 0x21, "-" to 0x22 and the last of
    // the 32 characters to 0x40. Digits then take 0x50 to 0x59 and letters 0x60 to 0x79, so the
    // bands never overlap.
    static const std::string punctuation = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";
    std::string primary;
    std::string tertiary;
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (const auto at = punctuation.find(ch); at != std::string::npos) {
            primary += static_cast<char>(0x21 + at);
        } else if (std::isdigit(c)) {
            primary += static_cast<char>(0x50 + (c - '0'));
        } else if (std::isalpha(c)) {
            primary += static_cast<char>(0x60 + (std::tolower(c) - 'a'));
        } else {
            // Space and control characters land between 0x01 and 0x20, below the punctuation.
            // Bytes from 0x80 up keep their value and sort after the letters.
            primary += static_cast<char>(c < 0x80 ? 0x01 + (c & 0x1f) : c);
        }
        tertiary += std::islower(c) ? '1' : std::isupper(c) ? '2' : '0';
    }
    // The pair compares `primary` first, so case matters only between keys that are otherwise
    // equal: "a" comes before "A", but "A" still comes before "b".
    return {primary, tertiary};
}

inline std::string expectedSignature(const std::string& secret, const Pairs& first,
                                     const Pairs& second) {
    // Merging gives each key one value; where both lists have a key, the one from `second` wins.
    std::map<std::string, std::string> merged;
    for (const auto& [k, v] : first) merged[k] = v;
    for (const auto& [k, v] : second) merged[k] = v;
    std::vector<std::pair<std::string, std::string>> ordered(merged.begin(), merged.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& x, const auto& y) { return sortKey(x.first) < sortKey(y.first); });
    // With the secret "s" and the pairs b=2 and a=1 the text is "s&a=1&b=2". Its hash in
    // hexadecimal is put after the secret and hashed again. Keys and values go in decoded, without
    // any escaping.
    std::string text = secret;
    for (const auto& [k, v] : ordered) text += "&" + k + "=" + v;
    return sha256Hex(secret + sha256Hex(text));
}

inline std::string percentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two hexadecimal digits after the sign, so "%41" becomes "A" while "%4" and "%zz"
        // are copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// "a=1&b=2" (decoded), first value of a key kept.
inline Pairs parsePairs(const std::string& text, bool plusIsSpace) {
    Pairs pairs;
    std::size_t at = 0;
    // For "a=1&b=2" the pieces start at 0 and 4; the last one ends at the text's size, 7, which
    // moves `at` to 8 and ends the loop. Empty pieces, as in "a=1&&b=2", are skipped.
    while (at <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find('&', at), text.size());
        const std::string piece = text.substr(at, end - at);
        if (!piece.empty()) {
            const auto eq = piece.find('=');
            // Without "=" the whole piece becomes the key, and its value is empty. Splitting comes
            // before decoding, so an escaped "%3D" stays part of the key or value.
            std::string key = percentDecode(piece.substr(0, eq), plusIsSpace);
            std::string value =
                eq == std::string::npos ? "" : percentDecode(piece.substr(eq + 1), plusIsSpace);
            const bool seen = std::any_of(pairs.begin(), pairs.end(),
                                          [&](const auto& p) { return p.first == key; });
            if (!seen) pairs.emplace_back(std::move(key), std::move(value));
        }
        at = end + 1;
    }
    return pairs;
}

struct Part {
    std::string name;
    // Empty for a text part; `handle` uses this to tell form fields from files.
    std::string fileName;
    std::string contentType;
    std::string data;
};

struct Recorded {
    std::string method;
    std::string path;
    std::string target;  // as sent: path and raw query
    Pairs query;         // decoded
    std::string contentType;
    std::string body;  // non-multipart bodies
    Pairs form;        // decoded urlencoded body, or the text parts of a multipart body
    std::vector<Part> parts;
    std::string authorization;
    std::string tokenHash;
    // Recorded for the test to check; a wrong signature does not change the reply.
    bool signatureOk = false;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// A certificate and key for localhost / 127.0.0.1, written as PEM files.
inline void makeCertificate(const std::filesystem::path& certFile,
                            const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The stored number counts from zero, so 2 means version 3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a small difference between clocks does not
    // make it invalid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same, and the certificate is signed with its own key, so a client
    // can use this one file as its root.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // `baseUrl` uses the numeric address, which a client that checks names matches against the IP
    // entry. CA:TRUE marks the certificate as one that may act as an issuer.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        // `X509_add_ext` stores a copy, so this one still has to be freed.
        X509_EXTENSION_free(ext);
    }
    // Comes after all fields and extensions are set, because the signature covers them; a later
    // change would make it invalid.
    X509_sign(cert, key, EVP_sha256());
    std::FILE* out = std::fopen(certFile.c_str(), "wb");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "wb");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
}

class HttpsPeer {
  public:
    using Route = std::function<Reply(const Recorded&)>;

    explicit HttpsPeer(std::string secret = "0123456789") : secret_(std::move(secret)) {
        // The process id separates test programs running at once, and the counter separates
        // several peers within one program.
        folder_ =
            std::filesystem::temp_directory_path() / ("https-peer-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(counter().fetch_add(1)));
        std::filesystem::create_directories(folder_);
        // The server loads both files when it is constructed, so they must exist first.
        makeCertificate(certFile(), folder_ / "key.pem");
        server_ =
            std::make_unique<httplib::SSLServer>(certFile().c_str(), (folder_ / "key.pem").c_str());
        const auto handler = [this](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
            handle(request, response, reader);
        };
        // A GET has no body reader to pass on. Both patterns match any path, which leaves the
        // choice of route to `handle`.
        server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            handle(request, response, std::nullopt);
        });
        server_->Post(".*", handler);
        // One request per connection: a kept-alive idle connection would
        // hold one of the server's few threads while other clients wait.
        server_->set_keep_alive_max_count(1);
        server_->set_tcp_nodelay(true);
        // Binding happens here and not on the thread, so `port_` is known before the constructor
        // returns and no other thread writes it.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // `stop` is ignored until the accept loop runs, so wait for it.
        while (!server_->is_running()) std::this_thread::yield();
    }

    ~HttpsPeer() {
        // The order matters: stopping ends the listening call, the join waits for it to return,
        // and then the folder can go.
        server_->stop();
        thread_.join();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path certFile() const { return folder_ / "cert.pem"; }
    int port() const { return port_; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

    // The reply to `method` on `path` (the path without its query).
    void on(const std::string& method, const std::string& path, Route route) {
        std::lock_guard lock(mutex_);
        // Setting the same method and path again replaces the route, also while the server is
        // running.
        routes_[method + " " + path] = std::move(route);
    }
    void on(const std::string& method, const std::string& path, Reply reply) {
        on(method, path, [reply](const Recorded&) { return reply; });
    }

    std::vector<Recorded> requests() const {
        // Returns a copy made under the lock, so the test can read it while further requests
        // arrive.
        std::lock_guard lock(mutex_);
        return recorded_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return recorded_.size();
    }
    // Handshakes that resumed an earlier TLS session instead of a full one.
    long resumedHandshakes() const { return SSL_CTX_sess_hits(server_->ssl_context()); }

  private:
    static std::atomic<int>& counter() {
        static std::atomic<int> value{0};
        return value;
    }

    // Runs on the server's threads, possibly several at once. It builds the record in a local
    // variable and takes the lock just to store it and look up the route.
    void handle(const httplib::Request& request, httplib::Response& response,
                const std::optional<std::reference_wrapper<const httplib::ContentReader>>& reader) {
        Recorded r;
        r.method = request.method;
        r.path = request.path;
        r.target = request.target;
        if (const auto q = r.target.find('?'); q != std::string::npos) {
            // Parsed from the raw target, so the decoding is done by this file's own code;
            // `target` keeps the escapes as sent.
            r.query = parsePairs(r.target.substr(q + 1), true);
        }
        r.contentType = request.get_header_value("Content-Type");
        r.authorization = request.get_header_value("Authorization");
        r.tokenHash = request.get_header_value("Token-Hash");
        if (reader) {
            if (request.is_multipart_form_data()) {
                // The first callback opens a part and the second appends to the latest one, since
                // a part's data may come in several pieces. Returning true keeps the reading
                // going.
                reader->get()(
                    [&r](const httplib::MultipartFormData& header) {
                        r.parts.push_back({header.name, header.filename, header.content_type, ""});
                        return true;
                    },
                    [&r](const char* data, std::size_t length) {
                        r.parts.back().data.append(data, length);
                        return true;
                    });
                for (const auto& part : r.parts) {
                    // Text parts join the signed fields, while files stay out of the signature.
                    if (part.fileName.empty()) r.form.emplace_back(part.name, part.data);
                }
            } else {
                reader->get()([&r](const char* data, std::size_t length) {
                    r.body.append(data, length);
                    return true;
                });
                // Other bodies, such as JSON, leave `form` empty and so do not enter the
                // signature.
                if (r.contentType == "application/x-www-form-urlencoded") {
                    r.form = parsePairs(r.body, true);
                }
            }
        }
        // The query goes second, so its value wins when a key is in both the form and the query.
        const std::string expected = expectedSignature(secret_, r.form, r.query);
        r.signatureOk = r.authorization == expected && r.tokenHash == expected;
        Route route;
        {
            std::lock_guard lock(mutex_);
            // Stored before the reply is made, so a client that has its answer finds the request
            // in `requests()`. Requests without a route are recorded too.
            recorded_.push_back(r);
            if (auto it = routes_.find(r.method + " " + r.path); it != routes_.end()) {
                // Copied out so that it is called without the lock: a route may then use `on` or
                // `requests` itself without a deadlock, and a slow one does not hold up other
                // requests.
                route = it->second;
            }
        }
        if (!route) {
            response.status = 404;
            return;
        }
        const Reply reply = route(r);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    }

    std::string secret_;
    std::filesystem::path folder_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    // Guards `routes_` and `recorded_`. The secret is read without it, because it does not change
    // after construction.
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<Recorded> recorded_;
};

}  // namespace testpeer
