#pragma once
// The native-app sign-in of OpenID Connect (RFC 8252): the authorization-
// code flow with PKCE (RFC 7636, S256) through the system browser and a
// loopback redirect. The local layer under the Google and Facebook sign-in
// services of the desktop build, talking to the backend's identity
// provider.
//
// `signIn` reads the provider's discovery document (once per issuer), opens
// a loopback listener, opens the provider's sign-in page in the browser
// with a fresh PKCE verifier, state and the caller's nonce, waits for the
// redirect, checks its state, trades the code for the tokens and checks the
// ID token's issuer, audience and nonce (its signature is the web server's
// to check, against the provider's published keys). Exactly one outcome
// reaches `done`, on the main thread, unless the client is destroyed or the
// sign-in cancelled first. One sign-in at a time. Main thread only.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/codec/Json.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/LinkOpener.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopbackRedirect.h"

namespace platform::services {

using Json = platform::codec::Json;

struct OidcSettings {
    std::string issuer;  // without a trailing "/"
    std::string clientId;
    std::string scope = "openid email profile";
    // A player who never finishes on the page: the sign-in ends as cancelled.
    Seconds timeout{300};
};

struct OidcTokens {
    std::string idToken;
    std::string accessToken;
    Json claims;  // the ID token's payload
    std::string nonce;
};

struct OidcError {
    enum class Kind {
        Cancelled,      // the player cancelled or never came back
        Network,        // the provider could not be reached
        Provider,       // the provider refused or answered nonsense
        Configuration,  // no client id, no browser
    };
    Kind kind = Kind::Provider;
    std::string message;
};

using OidcOutcome = std::variant<OidcTokens, OidcError>;

class OidcClient {
  public:
    using Done = std::function<void(OidcOutcome)>;
    struct Services {
        FrameLoop& loop;
        io::HttpClient& http;
        device::LinkOpener& browser;
    };

    explicit OidcClient(Services services);
    ~OidcClient();
    OidcClient(const OidcClient&) = delete;
    OidcClient& operator=(const OidcClient&) = delete;

    void signIn(OidcSettings settings, std::string nonce, Done done);
    // Drops the running sign-in; its `done` is not called.
    void cancel();
    bool busy() const { return flow_ != nullptr; }

    // A fresh random text for a nonce, a state or a PKCE verifier (43
    // characters of base64url).
    static std::string randomText();

  private:
    struct Endpoints {
        std::string authorization;
        std::string token;
    };
    struct Flow;

    void discover(const std::string& issuer, std::function<void(const Endpoints*)> then);
    void openBrowser(const Endpoints& endpoints);
    void redirected(const Result<io::QueryPairs>& query);
    void exchange(const std::string& code);
    void tokensArrived(const io::HttpResponse& response);
    void finish(OidcOutcome outcome);

    Services services_;
    std::map<std::string, Endpoints> endpoints_;
    std::unique_ptr<Flow> flow_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::services
