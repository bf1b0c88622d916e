/*
 * Checks how RestClient orders, signs, encodes and sends requests: first its helper functions
 * alone, then whole requests against a test peer that records what reached it. Expected signatures
 * come from the peer's own calculation or from a digest written out by hand, so the client is not
 * measured only against itself. In the fixture tests the callbacks append to one shared Outcome,
 * and the loop has to be settled before a test reads that outcome or the peer's records.
 */
#include "session/RestClient.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/Hash.h"
#include "session/RestWorld.h"

namespace LudoGame {
namespace {

using testing::kSecret;
using testing::kStartMs;
using testing::RestWorld;
using testpeer::Reply;

// Takes the keys by value and sorts that copy with the client's own comparison, so the order seen
// here is the one keyLess defines.
std::vector<std::string> sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end(), &RestClient::keyLess);
    return keys;
}

TEST(RestSignature, KeysAreOrderedCaseInsensitiveFirstPunctuationBeforeDigitsAndLetters) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> expected;
    };
    // Plain byte order would fail several rows: it puts "acHolderName" before "accountNumber",
    // because 'H' is below 'c', and "id.x" before "id_x". Digits compare one character at a time,
    // so "id10" comes before "id2". Keys equal but for case are told apart at their first
    // differing letter, lower case first, which gives "aB" before "Ab".
    const Case cases[] = {
        {{"acHolderName", "accountNumber"}, {"accountNumber", "acHolderName"}},
        {{"token", "t", "_version", "_t", "_pckg", "_platform", "_appname"},
         {"_appname", "_pckg", "_platform", "_t", "_version", "t", "token"}},
        {{"B", "b", "A", "a"}, {"a", "A", "b", "B"}},
        {{"Ab", "aB"}, {"aB", "Ab"}},
        {{"idx", "id2", "id10", "id.x", "id_x"}, {"id_x", "id.x", "id10", "id2", "idx"}},
        {{"bankName", "bank.id", "bank", "Bank"}, {"bank", "Bank", "bank.id", "bankName"}},
        {{"Zeta", "alpha", "idCard.id", "id"}, {"alpha", "id", "idCard.id", "Zeta"}},
        {{"nameOnId", "number", "dobOnId", "token", "id", "idCard.id"},
         {"dobOnId", "id", "idCard.id", "nameOnId", "number", "token"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(c.keys), c.expected) << c.expected.front();
        // The client and the peer's own signature code agree on every set.
        FormData form;
        // Each value is made from its key, so a value that ended up beside another key after
        // sorting would change the digest. The pairs go in unsorted, as the row lists them.
        for (const auto& key : c.keys) form.emplace_back(key, "v-" + key);
        EXPECT_EQ(RestClient::getHeaderKey(kSecret, form, {}),
                  testpeer::expectedSignature(kSecret, form, {}));
    }
}

TEST(RestSignature, IsTheDoubleDigestOfTheSecretAndTheOrderedPairs) {
    const FormData fields = {{"token", "tok"}, {"t", "17"}};
    const FormData query = {{"_version", "1.25"},
                            {"_platform", "Android"},
                            {"_appname", "Ludo Tavolin"},
                            {"_pckg", "com.tavolinworks.ludo"},
                            {"_t", "17"}};
    // The signed text is the secret followed by "&key=value" for each pair in key order, with both
    // maps merged into one sequence. Values are signed raw: the space in "Ludo Tavolin" is not
    // percent-encoded here, although it is on the wire.
    const std::string p = std::string(kSecret) +
                          "&_appname=Ludo Tavolin&_pckg=com.tavolinworks.ludo&_platform=Android"
                          "&_t=17&_version=1.25&t=17&token=tok";
    using platform::codec::sha256Hex;
    // The inner digest enters the second round as hex text with the secret in front of it again.
    EXPECT_EQ(RestClient::getHeaderKey(kSecret, fields, query),
              sha256Hex(std::string(kSecret) + sha256Hex(p)));
    // A pair of the second map replaces the same key of the first.
    EXPECT_EQ(RestClient::getHeaderKey(kSecret, {{"a", "1"}, {"b", "2"}}, {{"a", "9"}}),
              RestClient::getHeaderKey(kSecret, {{"b", "2"}, {"a", "9"}}, {}));
    EXPECT_EQ(RestClient::getHeaderKey("", {}, {}), sha256Hex(sha256Hex("")));
}

TEST(RestQuery, AppParametersAreAppendedAndEveryQueryPairReturned) {
    // This is the order in which the parameters are appended, which is not the sorted order used
    // for signing. "_t" comes last, and the next test relies on that when it reads the time with
    // back().
    const std::string appParams =
        "_version=1.25&_platform=Android&_appname=Ludo Tavolin&_pckg=com.tavolinworks.ludo&_t=" +
        std::to_string(kStartMs);
    struct Case {
        std::string url;
        std::string expectedUrl;
        FormData leading;  // the pairs before the app parameters
    };
    // The joining character depends on the url: "?" when it has no query yet, otherwise "&". The
    // last row already ends in "&&" and still gets its own "&", hence three in a row, while the
    // empty pieces between them yield no pairs.
    const Case cases[] = {
        {"https://h/api/v1/appsetting", "https://h/api/v1/appsetting?" + appParams, {}},
        {"https://h/api/v2/shop/chips?platform=Android",
         "https://h/api/v2/shop/chips?platform=Android&" + appParams,
         {{"platform", "Android"}}},
        {"https://h/w/abc?winner=True&min10Spend=False",
         "https://h/w/abc?winner=True&min10Spend=False&" + appParams,
         {{"winner", "True"}, {"min10Spend", "False"}}},
        // A key seen twice keeps its first value; a key without "=" is empty;
        // a value may hold "=" and "?".
        {"https://h/p?a=1&a=2&flag&b=x=y?z&&",
         "https://h/p?a=1&a=2&flag&b=x=y?z&&&" + appParams,
         {{"a", "1"}, {"flag", ""}, {"b", "x=y?z"}}},
    };
    for (const Case& c : cases) {
        // A client that has already made a request in the same millisecond hands out a later time,
        // so with a shared world the second row would see kStartMs + 1 and fail.
        RestWorld world;  // each the first request of its client
        std::string url = c.url;
        // The call does two jobs: it extends the url in place and returns the decoded pairs, which
        // is why it works on a copy of the row's url.
        const FormData query = world.rest.getGetQuery(url);
        EXPECT_EQ(url, c.expectedUrl);
        FormData expected = c.leading;
        for (const auto& pair : FormData{{"_version", "1.25"},
                                         {"_platform", "Android"},
                                         {"_appname", "Ludo Tavolin"},
                                         {"_pckg", "com.tavolinworks.ludo"},
                                         {"_t", std::to_string(kStartMs)}}) {
            expected.push_back(pair);
        }
        EXPECT_EQ(query, expected) << c.url;
    }
}

TEST(RestQuery, RequestsOfOneMillisecondGetLaterTimes) {
    // Equal requests must not sign equal texts: the server refuses a
    // repeated signature.
    RestWorld world;
    std::vector<std::string> times;
    // The clock stands still during this loop, so the client has to add the extra milliseconds
    // itself: +0, +1, +2.
    for (int i = 0; i < 3; ++i) {
        std::string url = "https://h/api/v1/appsetting";
        times.push_back(world.rest.getGetQuery(url).back().second);
    }
    EXPECT_EQ(times,
              (std::vector<std::string>{std::to_string(kStartMs), std::to_string(kStartMs + 1),
                                        std::to_string(kStartMs + 2)}));
    // Once the clock is past them, it is the clock's time again.
    world.advanceMs(1000);
    std::string url = "https://h/api/v1/appsetting";
    EXPECT_EQ(world.rest.getGetQuery(url).back().second, std::to_string(kStartMs + 1000));
}

TEST(RestQuery, WireUrlEncodesOnlyWhatAUrlCannotCarry) {
    struct Case {
        std::string raw;
        std::string wire;
    };
    // A "+" is escaped in the query, where form decoding would read it as a space, but kept in the
    // path. "%41" is already an escape and stays, while the "%" ending "100%" has no hex digits
    // after it and becomes "%25". Bytes outside ASCII are escaped one by one, so the two bytes c3
    // a9 become "%C3%A9".
    const Case cases[] = {
        {"https://h:8443/a/b?x=1&y=two", "https://h:8443/a/b?x=1&y=two"},
        {"https://h/p?_appname=Ludo Tavolin", "https://h/p?_appname=Ludo%20Tavolin"},
        {"https://h/p?v=a+b&w=%41&z=100%", "https://h/p?v=a%2Bb&w=%41&z=100%25"},
        {"https://h/caf\xc3\xa9?n=\"q\"<>", "https://h/caf%C3%A9?n=%22q%22%3C%3E"},
        {"https://h/a+b", "https://h/a+b"},
    };
    for (const Case& c : cases) EXPECT_EQ(RestClient::wireUrl(c.raw), c.wire) << c.raw;
}

TEST(RestQuery, FormBodyEscapesKeysAndValues) {
    // An "&" or "=" inside a value must be escaped, or the receiver would split the pair there.
    // Spaces become "+" here, unlike the "%20" of wireUrl.
    EXPECT_EQ(RestClient::formBody({{"a b", "c&d=\xc3\xa9"}, {"token", "x.y_z-~"}}),
              "a+b=c%26d%3D%C3%A9&token=x.y_z-~");
    EXPECT_EQ(RestClient::formBody({}), "");
}

class RestClientTest : public ::testing::Test {
  protected:
    // Bodies and errors are kept apart so that a test can tell which callback ran, and how often.
    struct Outcome {
        std::vector<std::string> bodies;
        std::vector<std::string> errors;
        std::size_t calls() const { return bodies.size() + errors.size(); }
    };
    // The callbacks capture the fixture and look up its outcome when they run, so they remain
    // usable after a test resets it with "outcome = {}".
    RestClient::Action onBody() {
        return [this](const std::string& body) { outcome.bodies.push_back(body); };
    }
    RestClient::ErrorAction onError() {
        return [this](const std::string& error) { outcome.errors.push_back(error); };
    }
    // ASSERT_TRUE returns only from this function when it fails; the calling test goes on to its
    // own checks.
    void settle() { ASSERT_TRUE(world.settle()); }

    RestWorld world;
    Outcome outcome;
};

TEST_F(RestClientTest, GetIsSignedOverTheAppParametersOnly) {
    world.peer.on("GET", "/api/v1/appsetting", Reply{200, R"({"status":true})"});
    world.rest.wsGet(world.rest.siteUrl().GAME_SETTING_URL, onBody(), onError());
    settle();
    EXPECT_EQ(outcome.bodies, std::vector<std::string>{R"({"status":true})"});
    EXPECT_TRUE(outcome.errors.empty());
    const auto request = world.peer.requests().at(0);
    EXPECT_TRUE(request.signatureOk) << request.authorization;
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    // Cutting at the first "&" leaves the path and the first pair, which shows that the app
    // parameters start right after "?". The target is still in wire form, so the space in the app
    // name appears as "%20" below.
    EXPECT_EQ(request.target.substr(0, request.target.find('&')),
              "/api/v1/appsetting?_version=1.25");
    EXPECT_NE(request.target.find("_appname=Ludo%20Tavolin"), std::string::npos);
    EXPECT_EQ(request.query.size(), 5u);
}

TEST_F(RestClientTest, FormPostSendsTheFormAndSignsItWithTheQuery) {
    world.peer.on("POST", "/api/v1/make-withdraw-req", Reply{200, "{}"});
    // The space and the "&" in the values only arrive intact if escaping and decoding match. The
    // keys are deliberately out of order: the peer must see them as given, since sorting belongs
    // to the signature alone.
    const FormData form = {{"token", "tok en"}, {"acHolderName", "A B"}, {"accountNumber", "12&3"}};
    world.rest.wsPost(world.rest.siteUrl().MAKE_WITHDRAWAL_REQUEST, form, onBody(), onError());
    settle();
    ASSERT_EQ(outcome.bodies.size(), 1u);
    const auto request = world.peer.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.form, form);
    EXPECT_TRUE(request.signatureOk);
    // Signs what the peer decoded, so the header must cover the form together with the query that
    // was really sent.
    EXPECT_EQ(request.authorization, world.rest.getHeaderKey(form, request.query));
}

TEST_F(RestClientTest, FailuresReachOnlyTheErrorCallbackWithTheirTexts) {
    world.peer.on("POST", "/fail500", Reply{500, "oops"});
    world.peer.on("GET", "/fail403", Reply{403, "no"});
    // Each request is settled before the next starts, which fixes the order of the collected
    // errors. The third uses the multipart overload on a path with no registered reply, so it gets
    // a 404.
    world.rest.wsPost(world.peer.baseUrl() + "fail500", {{"a", "1"}}, onBody(), onError());
    settle();
    world.rest.wsGet(world.peer.baseUrl() + "fail403", onBody(), onError());
    settle();
    world.rest.wsPost(world.peer.baseUrl() + "missing", {}, "x", "f.png", onBody(), onError());
    settle();
    EXPECT_TRUE(outcome.bodies.empty());
    EXPECT_EQ(outcome.errors,
              (std::vector<std::string>{"HTTP Error: 500 Internal Server Error",
                                        "HTTP Error: 403 Forbidden", "HTTP Error: 404 Not Found"}));

    // Nobody listening, and a server whose certificate is not trusted.
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port. The acceptor closes at the end of the scope, which
    // leaves a port number with no listener behind it.
    int closed = 0;
    {
        boost::asio::ip::tcp::acceptor acceptor(io,
                                                {boost::asio::ip::make_address("127.0.0.1"), 0});
        closed = acceptor.local_endpoint().port();
    }
    outcome = {};
    world.rest.wsGet("https://127.0.0.1:" + std::to_string(closed) + "/x", onBody(), onError());
    settle();
    // The route "fail500" does exist on the peer, so a completed exchange would give "HTTP Error:
    // 500 ...". An error that starts with "Error: " and mentions the certificate shows that the
    // request failed before any reply.
    platform::io::HttpClient untrusting(world.loop, {});
    RestClient strict({world.loop, untrusting, world.device, world.epoch},
                      {world.peer.baseUrl(), kSecret, ""});
    strict.wsPost(world.peer.baseUrl() + "fail500", {}, onBody(), onError());
    // The strict client has its own transport, so that one is pumped here, until the client has
    // nothing pending.
    ASSERT_TRUE(testpeer::runUntil(world.loop, untrusting, [&] { return strict.pending() == 0; }));
    EXPECT_TRUE(outcome.bodies.empty());
    ASSERT_EQ(outcome.errors.size(), 2u);
    EXPECT_TRUE(outcome.errors[0].starts_with("Error: ")) << outcome.errors[0];
    // Leaving out the first letter lets the check match both "Connect" and "connect".
    EXPECT_NE(outcome.errors[0].find("onnect"), std::string::npos) << outcome.errors[0];
    EXPECT_TRUE(outcome.errors[1].starts_with("Error: ")) << outcome.errors[1];
    EXPECT_NE(outcome.errors[1].find("certificate"), std::string::npos) << outcome.errors[1];
}

TEST_F(RestClientTest, AbsentCallbacksAreSkipped) {
    world.peer.on("GET", "/ok", Reply{200, "fine"});
    world.peer.on("GET", "/bad", Reply{500, ""});
    // One request succeeds and one fails, so both the missing body callback and the missing error
    // callback are reached. The count shows that both were still sent.
    world.rest.wsGet(world.peer.baseUrl() + "ok", {}, {});
    world.rest.wsGet(world.peer.baseUrl() + "bad", {}, {});
    settle();
    EXPECT_EQ(world.peer.count(), 2u);
}

TEST_F(RestClientTest, MultipartCarriesTheFileThenTheTextPartsInOrder) {
    world.peer.on("POST", "/api/v1/kycbank/handler", Reply{200, "saved"});
    const FormData form = {{"token", "tok"},          {"id", "0"},
                           {"bank.id", "3"},          {"acHolderName", "Asha"},
                           {"accountNumber", "0042"}, {"ifsc", "X1"}};
    const std::string file(200'000, '\x7f');
    std::vector<float> progress;
    world.rest.wsPost(world.rest.siteUrl().UPDATE_BANK_ACCOUNT, form, file, "1.png", onBody(),
                      onError(), [&](float share) { progress.push_back(share); });
    settle();
    EXPECT_EQ(outcome.bodies, std::vector<std::string>{"saved"});
    const auto request = world.peer.requests().at(0);
    EXPECT_TRUE(request.signatureOk);
    // Six text fields and the file make seven parts, with the file at index 0.
    ASSERT_EQ(request.parts.size(), form.size() + 1);
    EXPECT_EQ(request.parts[0].name, "file");
    EXPECT_EQ(request.parts[0].fileName, "1.png");
    EXPECT_EQ(request.parts[0].contentType, "multipart/form-data");
    EXPECT_EQ(request.parts[0].data, file);
    EXPECT_EQ(request.form, form);

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    // Together with a first share of at least 0 and a last one of exactly 1, the ascending order
    // keeps every report between 0 and 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0f);
    const std::size_t reported = progress.size();
    world.loop.advance(platform::Seconds(1));
    EXPECT_EQ(progress.size(), reported);  // nothing after the request is done

    // Without file bytes there is no file part.
    world.rest.wsPost(world.rest.siteUrl().UPDATE_BANK_ACCOUNT, {{"token", "tok"}}, "", "1.png",
                      onBody(), onError());
    settle();
    // The peer's records add up over the test, so this request is at index 1. A file name without
    // bytes must not create a part.
    const auto second = world.peer.requests().at(1);
    ASSERT_EQ(second.parts.size(), 1u);
    EXPECT_EQ(second.parts[0].name, "token");
    EXPECT_TRUE(second.signatureOk);
}

TEST_F(RestClientTest, ProfilePictureUploadSignsTokenAndTimeAndReportsEitherOutcome) {
    world.peer.on("POST", "/api/v1/profileimageupdate", Reply{200, R"({"status":true})"});
    // This call takes a single callback, so a failure text arrives through it too and lands in
    // bodies, not in errors.
    world.rest.UploadFileByte("jpeg-bytes", "tok-1", onBody());
    settle();
    const auto request = world.peer.requests().at(0);
    EXPECT_TRUE(request.signatureOk);
    EXPECT_EQ(request.form, (testpeer::Pairs{{"token", "tok-1"}, {"t", std::to_string(kStartMs)}}));
    // Here the file follows the token and the time, the reverse of the multipart wsPost, which
    // sends it first.
    ASSERT_EQ(request.parts.size(), 3u);
    EXPECT_EQ(request.parts[2].name, "file");
    EXPECT_EQ(request.parts[2].fileName, "1.jpg");
    EXPECT_EQ(request.parts[2].data, "jpeg-bytes");
    EXPECT_EQ(outcome.bodies, std::vector<std::string>{R"({"status":true})"});

    // Registering the same route again replaces its reply, so the second upload meets the 413.
    world.peer.on("POST", "/api/v1/profileimageupdate", Reply{413, ""});
    world.rest.UploadFileByte("jpeg-bytes", "tok-1", onBody());
    settle();
    EXPECT_EQ(outcome.bodies.back(), "HTTP Error: 413 Payload Too Large");
}

TEST_F(RestClientTest, NoCallbackAfterTheClientIsGone) {
    world.peer.on("GET", "/ok", Reply{200, "late"});
    {
        RestClient shortLived({world.loop, world.http, world.device, world.epoch},
                              {world.peer.baseUrl(), kSecret, ""});
        // The client is destroyed at the end of this scope with its request under way, while the
        // transport it borrowed from the world lives on and finishes the exchange.
        shortLived.wsGet(world.peer.baseUrl() + "ok", onBody(), onError());
    }
    // The client can no longer be asked whether it is done, so the transport's own count is
    // awaited. The extra frames then give anything queued on the loop a chance to run.
    ASSERT_TRUE(world.runUntil([&] { return world.http.inFlight() == 0; }));
    world.loop.advanceFrames(3);
    EXPECT_EQ(outcome.calls(), 0u);
}

}  // namespace
}  // namespace LudoGame
