// The push channel against the app's own messaging client on loopback: the
// client gets a device token, follows topics and holds the event stream;
// messages for a topic and for a player's device arrive once each; a stream
// the server cuts (the server goes away and comes back) resumes from the
// last id without losing or repeating a message; the channel's requests
// refuse unknown tokens and malformed input.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "platform/messaging/SsePushMessaging.h"
#include "server/common/PushStore.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

using platform::messaging::DependencyStatus;
using platform::messaging::PushMessage;
using platform::messaging::SsePushMessaging;

// Runs the real client against the fixture's server. The test drives the client's frame loop
// itself, so callbacks fill the members below only while run or the loop is being advanced.
class PushChannelTest : public WebServerFixture {
  protected:
    void SetUp() override {
        WebServerFixture::SetUp();
        // Created after the base SetUp because the client needs the certificate file of the
        // server.
        http_ = std::make_unique<platform::io::HttpClient>(
            loop_, platform::io::HttpClient::Options{server_->certFile().string()});
    }
    void TearDown() override {
        // The messaging client uses http_ by reference, so it has to go first, and both go before
        // the server is taken down.
        messaging_.reset();
        http_.reset();
        WebServerFixture::TearDown();
    }

    // Builds a client, connects its events to the recording members and waits until its stream is
    // open. Calling it again replaces the client, but the recorded tokens and messages stay until
    // a test clears them.
    SsePushMessaging& startClient(const std::string& previousToken = "") {
        SsePushMessaging::Settings s;
        s.baseUrl = server_->baseUrl();
        s.previousToken = previousToken;
        // A short first wait keeps the reconnection test quick.
        s.firstRetry = std::chrono::milliseconds(200);
        messaging_ = std::make_unique<SsePushMessaging>(loop_, *http_, s);
        // The handlers are attached before the client is started below, so the first token cannot
        // be missed.
        tokens_ = messaging_->tokenReceived.subscribe(
            [this](const std::string& token) { tokensSeen.push_back(token); });
        messages_ = messaging_->messageReceived.subscribe(
            [this](const PushMessage& m) { received.push_back(m); });
        messaging_->checkAndFixDependencies([this](DependencyStatus s) { status = s; });
        messaging_->subscribe("promotion");
        // Messages sent from here on go to an open stream. A failure is recorded but does not stop
        // the calling test.
        EXPECT_TRUE(run([this] { return messaging_->streaming(); })) << "no stream";
        return *messaging_;
    }
    // Drives the loop until the condition holds. The result tells whether it did, so callers must
    // check it.
    bool run(const std::function<bool()>& done) { return testpeer::runUntil(loop_, *http_, done); }

    server::PushContent content(const std::string& title,
                                std::map<std::string, std::string> data = {}) {
        server::PushContent c;
        c.title = title;
        c.body = title + " body";
        c.data = std::move(data);
        return c;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        // A message with data only has no notification to read a title from and is listed as "-".
        for (const auto& m : received) out.push_back(m.notification ? m.notification->Title : "-");
        return out;
    }

    // The order of the members matters: loop_ is built from clock_, and members are destroyed in
    // reverse.
    platform::FakeClock clock_;
    platform::FrameLoop loop_{clock_};
    std::unique_ptr<platform::io::HttpClient> http_;
    std::unique_ptr<SsePushMessaging> messaging_;
    platform::Subscription tokens_, messages_;
    std::optional<DependencyStatus> status;
    std::vector<std::string> tokensSeen;
    std::vector<PushMessage> received;
};

TEST_F(PushChannelTest, TopicAndPlayerMessagesArriveOnceEach) {
    SsePushMessaging& client = startClient();
    EXPECT_EQ(status, DependencyStatus::Available);
    ASSERT_EQ(tokensSeen.size(), 1u);
    EXPECT_EQ(tokensSeen[0].size(), 64u);

    // The client follows "promotion" but not "joingame", so only the first of these two messages
    // may arrive.
    ASSERT_TRUE(server_->push()->send({server::PushTarget::Kind::Topic, "promotion"},
                                      content("Sale", {{"click", "https://x/"}})));
    ASSERT_TRUE(server_->push()->send({server::PushTarget::Kind::Topic, "joingame"},
                                      content("Not followed")));
    // A player's messages go to the device registered for the account.
    auto st =
        db_->prepare("INSERT INTO push_tokens (user_name, token, updated_at) VALUES (?, ?, 0)");
    ASSERT_TRUE(st);
    // Links the account name to this client's device token, which is how a message for a player
    // finds its stream.
    st->bind(1, std::string_view("asha@example.com")).bind(2, client.token());
    ASSERT_TRUE(st->run());
    // Has neither title nor body, so it must arrive as data without a notification.
    server::PushContent invite;
    invite.data = {{"players", "2"}, {"id", "14"}};
    ASSERT_TRUE(
        server_->push()->send({server::PushTarget::Kind::User, "asha@example.com"}, invite));

    ASSERT_TRUE(run([this] { return received.size() >= 2; }));
    // The unfollowed message was sent before the invite, so it would have been counted by now if
    // it were delivered.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].notification->Title, "Sale");
    EXPECT_EQ(received[0].notification->Body, "Sale body");
    EXPECT_EQ(received[0].data->at("click"), "https://x/");
    EXPECT_FALSE(received[1].notification);
    // Maps are ordered by key, so the order in which the data was written does not matter.
    EXPECT_EQ(*received[1].data,
              (std::map<std::string, std::string>{{"id", "14"}, {"players", "2"}}));
    // Compared as numbers, because as text "10" would come before "9".
    EXPECT_LT(std::stoll(received[0].messageId), std::stoll(received[1].messageId));
}

TEST_F(PushChannelTest, AKnownTokenIsKeptAndAnUnknownOneReplaced) {
    startClient();
    // A copy, since the list is cleared before the token is used again.
    const std::string first = tokensSeen.at(0);
    // The old client goes before the list is cleared, so it cannot add to it any more.
    messaging_.reset();
    tokensSeen.clear();
    startClient(first);
    // The client announces its token even when the server keeps the previous one.
    EXPECT_EQ(tokensSeen, std::vector<std::string>{first});
    messaging_.reset();
    tokensSeen.clear();
    // The server does not know this token, so the client must end up with a new one instead of
    // failing.
    startClient("a-token-from-another-server");
    ASSERT_EQ(tokensSeen.size(), 1u);
    EXPECT_NE(tokensSeen[0], first);
}

TEST_F(PushChannelTest, AStreamCutByTheServerResumesWithoutLossOrRepeats) {
    startClient();
    ASSERT_TRUE(
        server_->push()->send({server::PushTarget::Kind::Topic, "promotion"}, content("one")));
    ASSERT_TRUE(run([this] { return received.size() == 1; }));

    // The server goes away; two messages are stored meanwhile (as
    // `ludo-backend push send` does); it comes back on the same port.
    const std::uint16_t port = server_->port();
    server_->stop();
    // Writes straight to the shared database while no server is running, so these messages can
    // reach the client only by a later read of what was stored.
    server::PushStore store(*db_, server::systemWallClock());
    ASSERT_TRUE(store.send({server::PushTarget::Kind::Topic, "promotion"}, content("two")));
    ASSERT_TRUE(store.send({server::PushTarget::Kind::Topic, "promotion"}, content("three")));
    // The client keeps the address it was given at the start, so the new server must listen on the
    // same port to be found.
    settings_.port = port;
    server_ = std::make_unique<server::web::WebServer>(settings_, serverClock());
    ASSERT_TRUE(server_->start());
    // Also waits for the stream itself, so that the next message goes out over the resumed
    // connection.
    ASSERT_TRUE(run([this] { return received.size() >= 3 && messaging_->streaming(); }));
    ASSERT_TRUE(
        server_->push()->send({server::PushTarget::Kind::Topic, "promotion"}, content("four")));
    ASSERT_TRUE(run([this] { return received.size() >= 4; }));
    // Long enough for a repeat to have come.
    for (int i = 0; i < 30; ++i) {
        // Thirty rounds of at most 5 ms each, so this waits for activity for up to about 150 ms.
        loop_.advanceFrames(1);
        http_->waitForActivity(std::chrono::milliseconds(5));
    }
    // Comparing the full list catches a lost, a repeated and a misplaced message at once.
    EXPECT_EQ(titles(), (std::vector<std::string>{"one", "two", "three", "four"}));
    // Shows that the stream really was cut, since the titles alone would also fit a connection
    // that had never dropped.
    EXPECT_GE(messaging_->reconnections(), 1);
}

TEST_F(PushChannelTest, RequestsWithUnknownTokensOrBadInputAreRefused) {
    // Gives a token the server knows, so the rows that use it can be refused only for their other
    // input.
    startClient();
    const std::string token = messaging_->token();
    struct Row {
        const char* name;
        platform::io::HttpMethod method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        long status;
    };
    const std::string form = "application/x-www-form-urlencoded";
    // "12; DROP" begins with digits, so the last id must be read as a whole and not just up to the
    // first other character. "a%20b" decodes to a name with a space. An unknown token gives 401
    // and malformed input 400.
    const Row rows[] = {
        {"stream without a token", platform::io::HttpMethod::Get, "push/v1/stream", {}, "", 401},
        {"stream with an unknown token",
         platform::io::HttpMethod::Get,
         "push/v1/stream",
         {{"Authorization", "Bearer 00ff"}},
         "",
         401},
        {"stream with a malformed last id",
         platform::io::HttpMethod::Get,
         "push/v1/stream",
         {{"Authorization", "Bearer " + token}, {"Last-Event-ID", "12; DROP"}},
         "",
         400},
        {"subscription with an unknown token",
         platform::io::HttpMethod::Post,
         "push/v1/subscribe",
         {{"Content-Type", form}},
         "token=00ff&topic=promotion",
         401},
        {"subscription to no topic name",
         platform::io::HttpMethod::Post,
         "push/v1/subscribe",
         {{"Content-Type", form}},
         "token=" + token + "&topic=a%20b",
         400},
        {"token request that is no form",
         platform::io::HttpMethod::Post,
         "push/v1/token",
         {{"Content-Type", "text/plain"}},
         "token",
         400},
    };
    for (const auto& row : rows) {
        platform::io::HttpRequest request;
        request.method = row.method;
        request.url = server_->baseUrl() + row.path;
        request.headers = row.headers;
        request.body = row.body;
        std::optional<platform::io::HttpResponse> reply;
        // The handler writes to the local reply, so the wait below must finish before this round
        // of the loop ends.
        http_->send(request, [&](const platform::io::HttpResponse& r) { reply = r; });
        ASSERT_TRUE(run([&] { return reply.has_value(); })) << row.name;
        EXPECT_EQ(reply->status, row.status) << row.name << ": " << reply->body;
    }
}

}  // namespace
}  // namespace webtest
