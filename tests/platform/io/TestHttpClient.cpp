/*
 * Runs an HTTP client against an HTTPS peer over real sockets and checks what its completions
 * receive: replies, transport failures, cancellations and resumed TLS sessions. A test scripts the
 * peer's answers with on(), sends requests, then steps the frame loop through runUntil until a
 * completion has filled a local captured by reference. Completions come from the loop, not from
 * inside send, so nothing arrives unless frames advance. The peer's recorded requests then show
 * what really went over the wire.
 */
#include "platform/io/HttpClient.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/io/HttpContentFetcher.h"
#include "platform/io/HttpsPeer.h"
#include "platform/io/LoopDriver.h"

namespace platform::io {
namespace {

using testpeer::HttpsPeer;
using testpeer::Reply;
using testpeer::runUntil;

// A loopback port with nobody listening on it.
int closedPort() {
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port. The number is read before the acceptor is destroyed
    // on return, which closes the port, so a connect to it is refused.
    boost::asio::ip::tcp::acceptor acceptor(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

class HttpClientTest : public ::testing::Test {
  protected:
    // The peer's own certificate serves as the CA file; without it the client would refuse the
    // peer's TLS handshake.
    HttpClientTest() : loop(clock), client(loop, {peer.certFile().string()}) {}

    // Steps the loop until the completion has stored its copy of the response. When the watchdog
    // runs out, the expectation fails and a default HttpResponse comes back, so callers can read
    // its fields without touching an empty optional.
    HttpResponse sendAndWait(HttpRequest request) {
        std::optional<HttpResponse> response;
        client.send(std::move(request), [&](const HttpResponse& r) { response = r; });
        EXPECT_TRUE(runUntil(loop, client, [&] { return response.has_value(); }));
        return response.value_or(HttpResponse{});
    }

    // The order of these members matters: the loop is built from the clock, and the client from
    // the loop and the peer's certificate. Destruction runs in reverse, so the client goes while
    // its loop still exists.
    HttpsPeer peer;
    FakeClock clock;
    FrameLoop loop;
    HttpClient client;
};

TEST_F(HttpClientTest, GetReturnsStatusBodyAndContentType) {
    // The peer matches on the path alone: the request carries ?a=1 and still gets this reply,
    // while the recorded target keeps the query. baseUrl() ends with a slash, so paths are
    // appended without one.
    peer.on("GET", "/picture", Reply{200, "png-bytes", "image/png"});
    const auto response =
        sendAndWait({HttpMethod::Get, peer.baseUrl() + "picture?a=1", {}, {}, {}});
    EXPECT_FALSE(response.transportError);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.statusText, "200 OK");
    EXPECT_EQ(response.body, "png-bytes");
    EXPECT_EQ(response.contentType, "image/png");
    ASSERT_EQ(peer.count(), 1u);
    EXPECT_EQ(peer.requests()[0].target, "/picture?a=1");
}

TEST_F(HttpClientTest, PostSendsHeadersAndBodyAsGiven) {
    peer.on("POST", "/form", Reply{200, "ok"});
    HttpRequest request{
        HttpMethod::Post,
        peer.baseUrl() + "form",
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Token-Hash", "abc"}},
        "a=1&b=two+words",
        {}};
    EXPECT_EQ(sendAndWait(request).body, "ok");
    const auto recorded = peer.requests().at(0);
    EXPECT_EQ(recorded.body, "a=1&b=two+words");
    EXPECT_EQ(recorded.tokenHash, "abc");
    // The body itself travels unchanged; this is the peer's decoding of it, where the plus sign in
    // two+words becomes a space.
    EXPECT_EQ(recorded.form, (testpeer::Pairs{{"a", "1"}, {"b", "two words"}}));
}

TEST_F(HttpClientTest, MultipartPartsKeepTheirOrderNamesAndTypes) {
    peer.on("POST", "/upload", Reply{200, "done"});
    HttpRequest request{HttpMethod::Post, peer.baseUrl() + "upload", {}, {}, {}};
    // The explicit length of 6 keeps the leading zero byte: built from the bare literal, the
    // string would end there and be empty.
    request.parts = {{"file", std::string("\x00\x01jpeg", 6), "1.jpg", "multipart/form-data"},
                     {"token", "t-1", std::nullopt, {}},
                     {"t", "42", std::nullopt, {}}};
    EXPECT_EQ(sendAndWait(request).body, "done");
    const auto parts = peer.requests().at(0).parts;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "file");
    EXPECT_EQ(parts[0].fileName, "1.jpg");
    EXPECT_EQ(parts[0].contentType, "multipart/form-data");
    EXPECT_EQ(parts[0].data, std::string("\x00\x01jpeg", 6));
    EXPECT_EQ(parts[1].name, "token");
    EXPECT_EQ(parts[1].data, "t-1");
    EXPECT_EQ(parts[2].name, "t");
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyNotATransportFailure) {
    peer.on("GET", "/broken", Reply{500, "trace", "text/plain"});
    const auto response = sendAndWait({HttpMethod::Get, peer.baseUrl() + "broken", {}, {}, {}});
    // A 500 means the exchange itself worked, so transportError stays empty and failure stays
    // None. Callers have to look at the status to notice it.
    EXPECT_FALSE(response.transportError);
    EXPECT_EQ(response.failure, platform::io::TransportFailure::None);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.statusText, "500 Internal Server Error");
    EXPECT_EQ(response.body, "trace");
}

TEST_F(HttpClientTest, TransportFailuresAreDescribed) {
    const auto refused = sendAndWait(
        {HttpMethod::Get, "https://127.0.0.1:" + std::to_string(closedPort()) + "/", {}, {}, {}});
    ASSERT_TRUE(refused.transportError);
    // Leaving out the first letter matches both "Connect" and "connect".
    EXPECT_NE(refused.transportError->find("onnect"), std::string::npos) << *refused.transportError;
    EXPECT_EQ(refused.failure, platform::io::TransportFailure::Unreachable);
    // The .invalid domain is reserved and never resolves, so this fails at name lookup, yet counts
    // as Unreachable just like the refused connect above.
    const auto unknownHost =
        sendAndWait({HttpMethod::Get, "https://no-such-host.invalid/", {}, {}, {}});
    EXPECT_EQ(unknownHost.failure, platform::io::TransportFailure::Unreachable)
        << unknownHost.transportError.value_or("");

    // Without the peer's certificate the server is not trusted.
    HttpClient strict(loop, {});
    std::optional<HttpResponse> untrusted;
    strict.send({HttpMethod::Get, peer.baseUrl(), {}, {}, {}},
                [&](const HttpResponse& r) { untrusted = r; });
    ASSERT_TRUE(runUntil(loop, strict, [&] { return untrusted.has_value(); }));
    ASSERT_TRUE(untrusted->transportError);
    EXPECT_NE(untrusted->transportError->find("certificate"), std::string::npos)
        << *untrusted->transportError;
    EXPECT_EQ(untrusted->failure, platform::io::TransportFailure::Untrusted);
    // The handshake fails before any HTTP request is sent, so the peer has recorded none.
    EXPECT_EQ(peer.count(), 0u);
}

// The client's own trust store holds the system's certificates: those of the
// file OpenSSL's SSL_CERT_FILE names instead of the system bundle here.
TEST_F(HttpClientTest, TheSystemTrustStoreIsTrustedWithoutACaFile) {
    const char* before = std::getenv("SSL_CERT_FILE");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // replaced the value.
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("SSL_CERT_FILE", peer.certFile().c_str(), 1);
    peer.on("GET", "/system", Reply{200, "trusted"});
    // Constructed only after SSL_CERT_FILE is set, and the variable stays set until the request
    // has ended, because the trust store may still be under construction when the constructor
    // returns.
    HttpClient system(loop, {});
    std::optional<HttpResponse> response;
    system.send({HttpMethod::Get, peer.baseUrl() + "system", {}, {}, {}},
                [&](const HttpResponse& r) { response = r; });
    // Kept in a variable instead of asserted here: a failing ASSERT leaves the test at once and
    // would skip restoring SSL_CERT_FILE, changing the environment for later tests.
    const bool answered = runUntil(loop, system, [&] { return response.has_value(); });
    if (saved) {
        ::setenv("SSL_CERT_FILE", saved->c_str(), 1);
    } else {
        ::unsetenv("SSL_CERT_FILE");
    }
    ASSERT_TRUE(answered);
    EXPECT_EQ(response->transportError.value_or(""), "");
    EXPECT_EQ(response->body, "trusted");
}

// Requests wait for the trust store to be built; a client destroyed before
// that calls none of their completions.
TEST_F(HttpClientTest, AClientGoneBeforeItsTrustStoreIsBuiltCompletesNothing) {
    bool called = false;
    {
        HttpClient early(loop, {peer.certFile().string()});
        for (int i = 0; i < 3; ++i) {
            early.send({HttpMethod::Get, peer.baseUrl(), {}, {}, {}},
                       [&](const HttpResponse&) { called = true; });
        }
        // One frame runs while the requests wait, then the closing brace destroys the client. The
        // frames after it would run any completion left behind in the loop, which is why the flag
        // lives outside the block.
        loop.advanceFrames(1);
    }
    loop.advanceFrames(3);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, RequestsThatCannotStartFailOnALaterFrame) {
    HttpClient noCa(loop, {"/nonexistent/ca.pem"});
    std::optional<HttpResponse> response;
    noCa.send({HttpMethod::Get, peer.baseUrl(), {}, {}, {}},
              [&](const HttpResponse& r) { response = r; });
    EXPECT_FALSE(response);  // never before send returns
    // An unreadable CA file needs no network to be noticed, so a single frame is enough to deliver
    // the error.
    loop.advanceFrames(1);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->transportError.value_or(""), "cannot read the CA file /nonexistent/ca.pem");
    EXPECT_EQ(response->failure, platform::io::TransportFailure::Other);

    std::optional<HttpResponse> other;
    // An unsupported scheme is also reported through the completion. How many frames that takes is
    // left open, so runUntil waits for it.
    client.send({HttpMethod::Get, "gopher://127.0.0.1/", {}, {}, {}},
                [&](const HttpResponse& r) { other = r; });
    ASSERT_TRUE(runUntil(loop, client, [&] { return other.has_value(); }));
    EXPECT_TRUE(other->transportError);
}

// The peer closes each connection after one request: the next connection
// resumes the TLS session of an earlier one instead of a full handshake.
TEST_F(HttpClientTest, LaterConnectionsResumeTheTlsSession) {
    peer.on("GET", "/one", Reply{200, "1"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sendAndWait({HttpMethod::Get, peer.baseUrl() + "one", {}, {}, {}}).body, "1");
    }
    // The requests run strictly one after another: the first makes a full handshake and leaves a
    // session, and the second and third resume it, which gives 2.
    EXPECT_EQ(peer.resumedHandshakes(), 2);
}

TEST_F(HttpClientTest, ManyRequestsInFlightEachCompleteOnce) {
    // Echoes the target as the body, such as /n?i=7, so the map counts completions per request: 40
    // keys with the value 1 mean that none was lost or doubled.
    peer.on("GET", "/n", [](const testpeer::Recorded& r) { return Reply{200, r.target}; });
    std::map<std::string, int> calls;
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i) {
        client.send({HttpMethod::Get, peer.baseUrl() + "n?i=" + std::to_string(i), {}, {}, {}},
                    [&](const HttpResponse& r) { ++calls[r.body]; });
    }
    // No frame has run since the sends, so all 40 still count as in flight.
    EXPECT_EQ(client.inFlight(), static_cast<std::size_t>(kRequests));
    ASSERT_TRUE(runUntil(loop, client, [&] { return client.inFlight() == 0; }));
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kRequests));
    for (const auto& [body, count] : calls) EXPECT_EQ(count, 1) << body;
}

TEST_F(HttpClientTest, CancelledRequestsNeverCompleteAndCompletionsMaySendMore) {
    peer.on("GET", "/a", Reply{200, "a"});
    bool cancelledCalled = false;
    const auto id = client.send({HttpMethod::Get, peer.baseUrl() + "a", {}, {}, {}},
                                [&](const HttpResponse&) { cancelledCalled = true; });
    client.cancel(id);
    std::vector<std::string> chain;
    client.send({HttpMethod::Get, peer.baseUrl() + "a", {}, {}, {}}, [&](const HttpResponse& r) {
        chain.push_back(r.body);
        // Sends from inside a completion, so the client has to accept a new request while it is
        // still delivering an earlier one. The "2" marks the nested answer, so the chain also
        // proves the order.
        client.send({HttpMethod::Get, peer.baseUrl() + "a", {}, {}, {}},
                    [&](const HttpResponse& again) { chain.push_back(again.body + "2"); });
    });
    ASSERT_TRUE(runUntil(loop, client, [&] { return chain.size() == 2; }));
    EXPECT_EQ(chain, (std::vector<std::string>{"a", "a2"}));
    EXPECT_FALSE(cancelledCalled);
    // A cancelled id is forgotten: its progress is nullopt rather than zero.
    EXPECT_EQ(client.uploadProgress(id), std::nullopt);
}

TEST_F(HttpClientTest, ContentFetcherAnswersBodyOrErrorText) {
    peer.on("GET", "/index.json", Reply{200, "{}"});
    HttpContentFetcher fetcher(client);
    std::vector<std::string> answers;
    const auto record = [&](Result<std::string> body) {
        answers.push_back(body ? "body:" + body.value() : "error:" + body.error());
    };
    fetcher.fetch(peer.baseUrl() + "index.json", record);
    // Nothing is scripted for this path, so the peer answers 404. For the client that is a normal
    // reply; the fetcher is what turns it into an error text.
    fetcher.fetch(peer.baseUrl() + "missing.bin", record);
    ASSERT_TRUE(runUntil(loop, client, [&] { return answers.size() == 2; }));
    // Both fetches are in flight together and may finish in either order, so the answers are
    // compared without regard to order.
    std::multiset<std::string> got(answers.begin(), answers.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"body:{}", "error:HTTP 404 Not Found"}));
}

}  // namespace
}  // namespace platform::io
