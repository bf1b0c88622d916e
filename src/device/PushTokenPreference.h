#pragma once
// Where a new push device token goes: the preference "Token", saved at once,
// which the lobby sends with the push registration after every login and
// sign-up ("empty" while no token has come). The push service calls
// `onNewToken` when the device hands it a token; an empty one is ignored,
// so a failed token request never wipes a good token. Main thread only.

#include <string_view>

#include "session/LocalStore.h"

namespace LudoGame {

class PushTokenPreference {
  public:
    explicit PushTokenPreference(LocalStore& store) : store_(store) {}
    void onNewToken(std::string_view token);

  private:
    LocalStore& store_;
};

}  // namespace LudoGame
