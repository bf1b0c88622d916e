// The desktop's social sign-in services against the backend's identity
// provider on loopback: the Google service and the Facebook SDK through the
// system browser (a libcurl browser pressing the page's buttons on its own
// thread) and the app's loopback listener, up to their controllers' result
// events and callbacks. The frame loop runs on a fake clock; waits are on
// the sockets, with a watchdog.

#include <gtest/gtest.h>

#include "account/FBController.h"
#include "account/GoogleSigninManager.h"
#include "platform/codec/Jws.h"
#include "platform/io/LoopDriver.h"
#include "platform/services/FacebookSdk.h"
#include "platform/services/GoogleSignIn.h"
#include "platform/services/OidcClient.h"
#include "server/web/SignInBrowser.h"
#include "server/web/WebServerFixture.h"

namespace platform::services {
namespace {

using LudoGame::FBController;
using LudoGame::GoogleSigninManager;

// Holds one HTTP client, one browser and one OIDC client for each test. They are optionals because
// they need the server's certificate and address, which are there only after the base SetUp.
class SocialSignInServices : public webtest::WebServerFixture {
  protected:
    void SetUp() override {
        WebServerFixture::SetUp();
        http.emplace(loop, io::HttpClient::Options{server_->certFile().string()});
        browser.emplace(server_->certFile().string());
        oidc.emplace(OidcClient::Services{loop, *http, *browser});
        issuer = server_->baseUrl() + "idp";
    }
    void TearDown() override {
        // The OIDC client was given the HTTP client and the browser, so it goes first; all three
        // go before the base class takes the server down.
        oidc.reset();
        browser.reset();
        http.reset();
        WebServerFixture::TearDown();
    }
    // Works the loop and the sockets until `done` holds, with 30 seconds as the limit. Tests
    // assert the result, so a wait that runs out stops them before they read values that never
    // came.
    bool runUntil(const std::function<bool()>& done) {
        return testpeer::runUntil(loop, *http, done, std::chrono::seconds(30));
    }

    // Frame time comes from this clock, so a sign-in wait of minutes passes through `loop.advance`
    // without really waiting.
    FakeClock clock{Seconds(1.0 / 30)};
    FrameLoop loop{clock};
    std::optional<io::HttpClient> http;
    std::optional<webtest::SignInBrowserLinks> browser;
    std::optional<OidcClient> oidc;
    std::string issuer;
};

// Keeps the latest sign-in event and counts how many came, so a repeated event shows up in
// `raised`. The callback writes through `this`: the object must stay in place and outlive the
// subscription, which is why tests declare it first. Assigning `{}` clears the fields while the
// subscription goes on.
struct GoogleResult {
    std::optional<GoogleSignInUser> user;
    std::string error;
    int raised = 0;

    // Records the events from now on, until the subscription goes.
    Subscription listen() {
        // The event is static and shared by all managers, so the subscription has to end with its
        // test or table row.
        return GoogleSigninManager::OnGoogleSignInEvent.subscribe(
            [this](const std::optional<GoogleSignInUser>& u, const std::string& e) {
                user = u;
                error = e;
                ++raised;
            });
    }
};

// Runs three sign-ins through the same manager: one that succeeds, one cancelled on the page and
// one that times out. The result is cleared before the second and third, so each wait sees just
// its own event.
TEST_F(SocialSignInServices, GoogleSignInEndsInOneEventOnTheMainThread) {
    DesktopGoogleSignIn service(*oidc, issuer);
    GoogleSigninManager manager(loop, service, settings_.googleClientId);
    manager.start();
    GoogleResult result;
    const auto sub = result.listen();

    // Set before the sign-in starts, because the browser works on its own thread and reads the
    // choice while pressing the page's button.
    browser->choice = "priya.nair@example.com";
    manager.OnSignIn();
    ASSERT_TRUE(runUntil([&] { return result.raised > 0; }));
    ASSERT_TRUE(result.user) << result.error;
    EXPECT_EQ(result.user->DisplayName, "Priya Nair");
    EXPECT_EQ(result.user->Email, "priya.nair@example.com");
    EXPECT_EQ(result.user->UserId, "1000000000000003");
    // The ID token must name this client as its audience and carry the same nonce as the returned
    // user, which ties it to this sign-in.
    const auto token = codec::readCompactJws(result.user->IdToken);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->payload["aud"], settings_.googleClientId);
    EXPECT_EQ(token->payload["nonce"], result.user->Nonce);
    // The browser was sent to the provider with PKCE and a loopback return.
    ASSERT_EQ(browser->opened.size(), 1u);
    // The redirect address is matched in its percent-encoded form and only up to the colon before
    // the port, so any listener port passes.
    EXPECT_NE(browser->opened[0].find("code_challenge_method=S256"), std::string::npos);
    EXPECT_NE(browser->opened[0].find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);

    // A cancel on the page.
    result = {};
    browser->choice = "Cancel";
    manager.OnSignIn();
    ASSERT_TRUE(runUntil([&] { return result.raised > 0; }));
    EXPECT_FALSE(result.user);
    EXPECT_EQ(result.error, GoogleSigninManager::kCancelled);

    // A player who never comes back: cancelled once the wait is over.
    result = {};
    browser->choice.clear();
    manager.OnSignIn();
    // `opened` counts over the whole test: the success, the cancel and this one make three.
    // Waiting for it ensures the sign-in is under way before the clock moves.
    ASSERT_TRUE(runUntil([&] { return browser->opened.size() == 3; }));
    // No event may come by 299 seconds and exactly one must have come by 301, so the wait ends
    // between the two.
    loop.advance(Seconds(299));
    EXPECT_EQ(result.raised, 0);
    loop.advance(Seconds(2));
    EXPECT_EQ(result.raised, 1);
    EXPECT_EQ(result.error, GoogleSigninManager::kCancelled);
}

// Each row gives an issuer and a client id that cannot lead to a sign-in, and checks what the
// player is told.
TEST_F(SocialSignInServices, GoogleFaultsNameTheirStatus) {
    const struct {
        const char* name;
        std::string issuer;
        std::string clientId;
        std::string error;
    } cases[] = {
        {"no web client id", issuer, "",
         "Got Error: DEVELOPER_ERROR Google sign-in is not set up (no web client id)."},
        {"a client the provider does not know", issuer, "not-registered",
         "Got Error: INTERNAL_ERROR "},
        {"no provider there", "https://127.0.0.1:9/idp", "x", "Got Error: NETWORK_ERROR "},
    };
    browser->choice = "asha.verma@example.com";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Issuer and client id are fixed at construction, so every row builds its own service and
        // manager.
        DesktopGoogleSignIn service(*oidc, c.issuer);
        GoogleSigninManager manager(loop, service, c.clientId);
        GoogleResult result;
        const auto sub = result.listen();
        manager.OnSignIn();
        if (c.clientId == "not-registered") {
            // The provider refuses the page: the browser shows its error and
            // never returns; the player gives up.
            ASSERT_TRUE(runUntil([&] { return browser->finished > 0; }));
            browser->finished = 0;
            // Goes past the sign-in wait, which the test above places between 299 and 301 seconds,
            // so the manager reports a cancel.
            loop.advance(Seconds(301));
            EXPECT_EQ(result.error, GoogleSigninManager::kCancelled);
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return result.raised > 0; }));
        EXPECT_FALSE(result.user);
        // Compares just the beginning, since the detail after the status may vary: for the
        // unreachable provider the match ends after "NETWORK_ERROR ".
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(result.raised, 1);
    }
}

TEST_F(SocialSignInServices, FacebookLoginReadsTheProfileAndHandsOverTheIdToken) {
    DesktopFacebookSdk sdk({loop, *http, *oidc}, issuer, settings_.facebookAppId);
    FBController controller(loop, sdk);
    controller.init();
    // Initialization is not expected to be complete when `init` returns; two frames are run before
    // it is checked.
    loop.advanceFrames(2);
    ASSERT_TRUE(sdk.IsInitialized());

    // Both callbacks raise `calls`, so a count of 1 shows that exactly one of them ran. `success`
    // holds the five arguments in callback order: id, name, email, picture and token.
    struct {
        std::vector<std::string> success;
        std::string failure;
        int calls = 0;
    } got;
    const auto start = [&] {
        // Clears the last attempt, so the cancelled login below cannot pass or fail on values from
        // the successful one.
        got = {};
        controller.StartFacebookLogin(
            [&](const std::string& id, const std::string& name, const std::string& email,
                const std::string& picture, const std::string& token) {
                got.success = {id, name, email, picture, token};
                ++got.calls;
            },
            [&](const std::string& error) {
                got.failure = error;
                ++got.calls;
            });
    };
    browser->choice = "rohan.mehta@example.com";
    start();
    ASSERT_TRUE(runUntil([&] { return got.calls > 0; }));
    ASSERT_EQ(got.success.size(), 5u) << got.failure;
    EXPECT_EQ(got.success[0], "1000000000000002");
    EXPECT_EQ(got.success[1], "Rohan Mehta");
    EXPECT_EQ(got.success[2], "rohan.mehta@example.com");
    // The picture address is built from the issuer and the user id.
    EXPECT_EQ(got.success[3],
              issuer + "/1000000000000002/picture?type=large&return_ssl_resources=1");
    // The token must parse as a compact JWS with the app id as its audience; an opaque access
    // token would fail here.
    const auto token = codec::readCompactJws(got.success[4]);
    ASSERT_TRUE(token) << "the token handed over is no ID token";
    EXPECT_EQ(token->payload["aud"], settings_.facebookAppId);
    EXPECT_TRUE(controller.loggedIn());
    EXPECT_EQ(controller.userData["User_FullName"], "Rohan Mehta");

    browser->choice = "Cancel";
    start();
    ASSERT_TRUE(runUntil([&] { return got.calls > 0; }));
    EXPECT_TRUE(got.success.empty());
    // Only the start has to be the cancel text, so more detail may follow it.
    EXPECT_EQ(got.failure.substr(0, FBController::kCancelled.size()), FBController::kCancelled);
    EXPECT_EQ(got.calls, 1);

    controller.FBLogout();
    EXPECT_FALSE(controller.loggedIn());
}

}  // namespace
}  // namespace platform::services
