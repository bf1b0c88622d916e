#pragma once
// The Google Sign-In service as the app uses it, in the shape of the
// vendor's plug-in: a configuration, sign-in tasks that complete with the
// user, a fault (inner errors with a status code) or a cancel, sign-out and
// disconnect. A completion may come on any thread; the caller hands it to
// its own (GoogleSigninManager does).
//
// `DesktopGoogleSignIn` signs in through `OidcClient` at the backend's
// identity provider; a phone build puts the vendor's plug-in behind the same
// interface. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/OidcClient.h"

namespace platform::services {

struct GoogleSignInConfiguration {
    std::string webClientId;
    bool requestEmail = false;
    bool requestIdToken = false;
    bool requestProfile = false;
    bool useGameSignIn = false;
    // Bound into the ID token; a fresh one for each sign-in.
    std::string nonce;
};

// The vendor's common status codes.
enum class GoogleSignInStatusCode : std::int32_t {
    SUCCESS = 0,
    SIGN_IN_REQUIRED = 4,
    NETWORK_ERROR = 7,
    INTERNAL_ERROR = 8,
    DEVELOPER_ERROR = 10,
    CANCELED = 16,
};
std::string_view statusName(GoogleSignInStatusCode code);

struct GoogleSignInUser {
    std::string DisplayName;
    std::string Email;
    std::string IdToken;
    std::string AuthCode;
    std::string ImageUrl;
    std::string UserId;
    std::string Nonce;  // the nonce the ID token carries
};

struct GoogleSignInError {
    GoogleSignInStatusCode Status = GoogleSignInStatusCode::INTERNAL_ERROR;
    std::string Message;
};

struct GoogleSignInTask {
    bool IsFaulted = false;
    bool IsCanceled = false;
    std::vector<GoogleSignInError> InnerExceptions;  // when faulted
    std::optional<GoogleSignInUser> Result;          // when neither
};

class GoogleSignIn {
  public:
    using Completion = std::function<void(const GoogleSignInTask&)>;
    virtual ~GoogleSignIn() = default;
    virtual void configure(const GoogleSignInConfiguration& configuration) = 0;
    virtual void signIn(Completion completion) = 0;
    virtual void signInSilently(Completion completion) = 0;
    virtual void signOut() = 0;
    virtual void disconnect() = 0;
};

class DesktopGoogleSignIn final : public GoogleSignIn {
  public:
    // `issuer` is the identity provider standing in for Google.
    DesktopGoogleSignIn(OidcClient& oidc, std::string issuer)
        : oidc_(oidc), issuer_(std::move(issuer)) {}

    void configure(const GoogleSignInConfiguration& configuration) override {
        configuration_ = configuration;
    }
    void signIn(Completion completion) override;
    // The browser flow needs the player, so there is no silent sign-in
    // here: SIGN_IN_REQUIRED.
    void signInSilently(Completion completion) override;
    void signOut() override;
    void disconnect() override { signOut(); }

  private:
    OidcClient& oidc_;
    std::string issuer_;
    GoogleSignInConfiguration configuration_;
};

}  // namespace platform::services
