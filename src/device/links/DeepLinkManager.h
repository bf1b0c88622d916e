#pragma once
// The app's link holder: the last link the app was opened with (on its
// command line, or by the desktop, which starts the app with the link),
// "[none]" until then, and what that link does. A referral link stores the
// friend's code as "ReferCode" (and the agent's as "AgentCode"), which the
// next sign-up sends; a private-table link walks the lobby into the
// private-table join with its code once the lobby is up, the player signed
// in (the lobby asks to log in first) and the game server connected,
// waiting at most `kJoinPatience`. A link that is not the app's is refused
// with a message. One holder at a time takes `instance` (a second leaves it
// to the first) and clears it when destroyed. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"
#include "session/LocalStore.h"

namespace LudoGame {

class DeepLinkManager {
  public:
    static inline DeepLinkManager* instance = nullptr;
    static constexpr int kJoinPatience = 120;  // one-second looks

    // The lobby as a table link uses it; the app binds it to
    // `LobbyView::instance` and its private-table panel.
    struct Lobby {
        std::function<bool()> ready;  // the lobby is up and the server connected
        std::function<bool()> signedIn;
        std::function<void()> openPrivateTables;  // the friends' entry (asks to log in)
        std::function<void(const std::string& code)> joinWithCode;
        std::function<void(std::string_view message)> showMessage;
    };

    DeepLinkManager(platform::Scheduler& scheduler, LocalStore& store, Lobby lobby);
    ~DeepLinkManager();
    DeepLinkManager(const DeepLinkManager&) = delete;
    DeepLinkManager& operator=(const DeepLinkManager&) = delete;

    void onDeepLinkActivated(std::string_view url);
    const std::string& deeplinkURL() const { return deeplinkURL_; }

  private:
    platform::Sequence joinTable(std::string code);

    platform::Scheduler& scheduler_;
    LocalStore& store_;
    Lobby lobby_;
    std::string deeplinkURL_ = "[none]";
    platform::Sequence join_;
};

}  // namespace LudoGame
