// The desktop web view for real: the helper program (WebKitGTK) on a
// display of the test's own (under-xvfb.sh), showing the reference web
// server's pages over HTTPS with its certificate trusted. A test drives the
// page through the helper's script call. The payment page knows the player
// by the cookie, a navigation to the success scheme is delivered and not
// loaded, and two confirmations leave one deposit in the ledger. The frame
// loop runs on a fake clock and waits for the helper's pipe between frames;
// nothing sleeps.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/core/FrameLoop.h"
#include "platform/device/HelperWebView.h"
#include "server/web/WebServerFixture.h"

namespace {

using namespace platform;
using namespace platform::device;

class HelperWebViewTest : public webtest::WebServerFixture {
  protected:
    void SetUp() override {
        if (const char* why = std::getenv("LUDO_NO_DISPLAY")) GTEST_SKIP() << why;
        WebServerFixture::SetUp();
        views_ = std::make_unique<HelperWebViews>(
            loop_, LUDO_WEBVIEW_HELPER,
            [](const WebViewFrame&) {
                return std::optional<ScreenPlacement>({0, 0, 360, 640});
            },
            std::vector<TrustedCertificate>{{"", server_->certFile()}});
    }
    void TearDown() override {
        view_.reset();
        // The helper ends within its grace once its view is gone.
        runUntil([this] { return views_->ending() == 0; });
        views_.reset();
        WebServerFixture::TearDown();
    }

    bool runUntil(const std::function<bool()>& done,
                  std::chrono::seconds watchdog = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + watchdog;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            loop_.advanceFrames(1);
            views_->waitForActivity(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Opens `path` of the web server, with the player's cookie when given,
    // and records what the view reports.
    void open(const std::string& path, const std::string& token = "") {
        WebViewSetUp setUp;
        setUp.url = server_->baseUrl() + path;
        setUp.frame = {0, 0, 1080, 1920};
        if (!token.empty()) setUp.cookies.push_back({"ua", token, server_->baseUrl()});
        setUp.schemes = {"add-cash-success", "add-cash-failed"};
        auto opened = views_->open(setUp);
        ASSERT_TRUE(opened) << opened.error();
        view_ = std::move(*opened);
        subs_.push_back(
            view_->loaded.subscribe([this](const WebLoad& l) { loads_.push_back(l.url); }));
        subs_.push_back(
            view_->message.subscribe([this](const WebMessage& m) { messages_.push_back(m); }));
        subs_.push_back(
            view_->loadError.subscribe([this](const WebLoadError& e) { errors_.push_back(e); }));
        subs_.push_back(view_->closeRequested.subscribe([this] { ++closeRequests_; }));
        subs_.push_back(
            view_->failed.subscribe([this](const std::string& why) { failure_ = why; }));
        subs_.push_back(
            view_->scriptDone.subscribe([this](const ScriptResult& r) { results_.push_back(r); }));
    }

    bool loadedPage(const std::string& part) {
        return runUntil([&] {
            for (const auto& url : loads_)
                if (url.find(part) != std::string::npos) return true;
            return !failure_.empty();
        });
    }

    // The script's result as JSON text ("" when it failed).
    std::string script(const std::string& source) {
        const std::int64_t id = ++nextScript_;
        view_->runScript(id, source);
        std::optional<ScriptResult> answer;
        EXPECT_TRUE(runUntil([&] {
            for (const auto& r : results_)
                if (r.id == id) answer = r;
            return answer.has_value() || !failure_.empty();
        })) << source;
        EXPECT_TRUE(answer && answer->error.empty()) << (answer ? answer->error : failure_);
        return answer ? answer->value : std::string();
    }

    // A loopback port nobody listens on (taken from the system, then freed).
    static int closedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    std::int64_t deposits(std::int64_t user) {
        auto st =
            db_->prepare("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'deposit'");
        st->bind(1, user);
        st->step();
        const std::int64_t n = st->int64(0);
        st->reset();
        return n;
    }

    FakeClock clock_;
    FrameLoop loop_{clock_};
    std::unique_ptr<HelperWebViews> views_;
    std::unique_ptr<WebView> view_;
    std::vector<Subscription> subs_;
    std::vector<std::string> loads_;
    std::vector<WebMessage> messages_;
    std::vector<WebLoadError> errors_;
    std::vector<ScriptResult> results_;
    int closeRequests_ = 0;
    std::string failure_;
    std::int64_t nextScript_ = 0;
};

TEST_F(HelperWebViewTest, ThePaymentPageCreditsOnceAndEndsOnTheSchemeItDoesNotLoad) {
    const auto [player, token] = makeAccount("payer@example.com");
    open("payment/cashfree/100", token);
    ASSERT_TRUE(loadedPage("payment/cashfree/100")) << failure_;
    EXPECT_EQ(script("document.getElementById('amount').textContent"), "\"\u20b9100\"");

    script("document.getElementById('pay').click(); true");
    ASSERT_TRUE(loadedPage("payment/bank/ord-")) << failure_;
    // A first confirmation behind the page's back (as a resent form would
    // arrive), then the player's own click.
    EXPECT_EQ(script("var k = document.querySelector('input[name=key]').value;"
                     "var x = new XMLHttpRequest(); x.open('POST', location.href, false);"
                     "x.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');"
                     "x.send('key=' + k + '&decision=confirm'); x.status"),
              "200");
    const std::string order = script("document.getElementById('order').textContent");
    script("document.getElementById('confirm').click(); true");
    ASSERT_TRUE(loadedPage("payment/result/ord-")) << failure_;
    ASSERT_TRUE(runUntil([&] { return !messages_.empty(); }));

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].source, WebMessage::Source::Scheme);
    EXPECT_EQ("\"" + messages_[0].text + "\"", "\"add-cash-success:" + order.substr(1));
    // Delivered, not loaded: the outcome page is still the one shown.
    EXPECT_NE(view_->url().find("payment/result/ord-"), std::string::npos);
    EXPECT_EQ(script("document.getElementById('outcome').textContent"), "\"Payment successful\"");
    EXPECT_TRUE(errors_.empty());

    EXPECT_EQ(deposits(player.id), 1);
    EXPECT_EQ(reload(player.id).deposit, server::moneyFromUnits(100));
}

TEST_F(HelperWebViewTest, WithoutTheCookieThePageSaysWhoItCannotTell) {
    open("payment/cashfree/100");
    ASSERT_TRUE(loadedPage("payment/cashfree/100")) << failure_;
    EXPECT_NE(script("document.body.textContent").find("We could not tell who you are"),
              std::string::npos);
    EXPECT_EQ(script("document.getElementById('pay') === null"), "true");
}

TEST_F(HelperWebViewTest, HistoryMessagesAndTheCloseRequestComeBack) {
    open("privacy");
    ASSERT_TRUE(loadedPage("privacy")) << failure_;
    EXPECT_FALSE(view_->canGoBack());
    view_->load(server_->baseUrl() + "ludo/leaderboard");
    ASSERT_TRUE(loadedPage("leaderboard"));
    EXPECT_TRUE(view_->canGoBack());
    loads_.clear();
    view_->back();
    ASSERT_TRUE(loadedPage("privacy"));
    EXPECT_TRUE(view_->canGoForward());

    script("window.webkit.messageHandlers.app.postMessage('hello from the page'); true");
    ASSERT_TRUE(runUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_[0].source, WebMessage::Source::Page);
    EXPECT_EQ(messages_[0].text, "hello from the page");

    const std::string nowhere = "https://127.0.0.1:" + std::to_string(closedPort()) + "/";
    view_->load(nowhere);
    ASSERT_TRUE(runUntil([&] { return !errors_.empty(); }));
    EXPECT_EQ(errors_[0].url, nowhere);
    EXPECT_FALSE(errors_[0].message.empty());

    // The back key's request on a page without history goes to the app.
    view_.reset();
    loads_.clear();
    open("privacy");
    ASSERT_TRUE(loadedPage("privacy"));
    view_->back();
    ASSERT_TRUE(runUntil([&] { return closeRequests_ > 0; }));
}

}  // namespace
