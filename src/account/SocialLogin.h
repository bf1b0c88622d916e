#pragma once
// The exchange of an outside sign-in (Google, Facebook) for the game's
// access token at the web server, and what its answer leads to: with
// `status` true the token (`data`) is stored as "ACCESS_TOKEN" and the
// session logs in with it at once when the game server is connected, or
// connects (and then logs in by itself); with `status` false the lobby
// logs out and the answer's message is shown; a transport error shows its
// text. The forms carry what the sign-in gave, the referral and agent codes
// and the device id, and the nonce the ID token was asked with (the web
// server takes each nonce once). Main thread only.

#include <functional>
#include <string>

#include "platform/services/GoogleSignIn.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace LudoGame {

class SocialLogin {
  public:
    // `rest` may be null (no web client): every exchange then says so.
    // `logOut` is the lobby's log-out.
    SocialLogin(RestClient* rest, LocalStore& store, std::string deviceId,
                std::function<void()> logOut)
        : rest_(rest), store_(store), deviceId_(std::move(deviceId)), logOut_(std::move(logOut)) {}

    void google(const platform::services::GoogleSignInUser& user);
    void facebook(const std::string& userId, const std::string& fullName, const std::string& email,
                  const std::string& picture, const std::string& token);

  private:
    void exchange(const std::string& url, FormData form);

    RestClient* rest_;
    LocalStore& store_;
    std::string deviceId_;
    std::function<void()> logOut_;
};

}  // namespace LudoGame
