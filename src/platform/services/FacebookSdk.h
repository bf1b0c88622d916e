#pragma once
// The Facebook Login service as the app uses it, in the shape of the
// vendor's SDK: initialisation with a completion and a visibility callback,
// app activation, login with read permissions, Graph API requests, the
// current access token and log-out. Callbacks come on the main thread.
//
// A login gives the access token (for the Graph API) and the OpenID Connect
// authentication token of the login, an ID token the web server verifies
// (the vendor's limited login gives the same kind).
//
// `DesktopFacebookSdk` logs in through `OidcClient` at the backend's
// identity provider and reads the provider's Graph-shaped "me" API with the
// access token. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/HttpClient.h"
#include "platform/services/OidcClient.h"

namespace platform::services {

struct FacebookAccessToken {
    std::string TokenString;
    std::string UserId;
};

struct FacebookLoginResult {
    bool Cancelled = false;
    std::string Error;  // empty: none
    std::optional<FacebookAccessToken> AccessToken;
    std::string AuthenticationToken;  // the ID token
};

struct FacebookGraphResult {
    std::string RawResult;  // the reply's JSON text
    std::string Error;      // empty: none
};

class FacebookSdk {
  public:
    virtual ~FacebookSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool isGameShown)> onHideUnity) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(std::vector<std::string> permissions,
                                          std::function<void(const FacebookLoginResult&)> done) = 0;
    // A GET of the Graph API path (from "/", with its query).
    virtual void API(const std::string& path,
                     std::function<void(const FacebookGraphResult&)> done) = 0;
    virtual std::optional<FacebookAccessToken> CurrentAccessToken() const = 0;
    virtual void LogOut() = 0;
    // The address of a profile's picture ("<graph>/<id>").
    virtual std::string GraphBase() const = 0;
};

class DesktopFacebookSdk final : public FacebookSdk {
  public:
    struct Services {
        FrameLoop& loop;
        io::HttpClient& http;
        OidcClient& oidc;
    };
    // `issuer` is the identity provider standing in for Facebook; `appId`
    // the app's id there.
    DesktopFacebookSdk(Services services, std::string issuer, std::string appId);
    ~DesktopFacebookSdk() override;

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
    void ActivateApp() override;
    bool IsLoggedIn() const override { return token_.has_value(); }
    void LogInWithReadPermissions(std::vector<std::string> permissions,
                                  std::function<void(const FacebookLoginResult&)> done) override;
    void API(const std::string& path,
             std::function<void(const FacebookGraphResult&)> done) override;
    std::optional<FacebookAccessToken> CurrentAccessToken() const override { return token_; }
    void LogOut() override;
    std::string GraphBase() const override { return issuer_; }

  private:
    Services services_;
    std::string issuer_;
    std::string appId_;
    bool initialized_ = false;
    std::optional<FacebookAccessToken> token_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::services
