#pragma once
// The permission to show notifications. `request` asks the player (the
// system's question on a phone) and answers granted, denied, or denied for
// good: once refused for good the player is not asked again and the answer
// comes at once. `DesktopNotificationPermission` keeps the state in the
// preferences ("notificationPermission": "granted", "denied" after one
// refusal, "deniedForever" after the second, as phones do) and asks through
// a prompt the app supplies (a dialog with Allow and Don't allow). Tests use
// a scripted one. Main thread only.

#include <functional>
#include <string_view>

#include "platform/store/Preferences.h"

namespace platform::device {

enum class PermissionAnswer { Granted, Denied, DeniedForever };

class NotificationPermission {
  public:
    using Done = std::function<void(PermissionAnswer)>;
    virtual ~NotificationPermission() = default;
    virtual bool granted() const = 0;
    virtual void request(Done done) = 0;
};

class DesktopNotificationPermission final : public NotificationPermission {
  public:
    static constexpr std::string_view kKey = "notificationPermission";
    // Asks the player; calls back with true for Allow.
    using Prompt = std::function<void(std::function<void(bool allow)>)>;

    DesktopNotificationPermission(Preferences& preferences, Prompt prompt)
        : preferences_(preferences), prompt_(std::move(prompt)) {}

    bool granted() const override;
    void request(Done done) override;

  private:
    Preferences& preferences_;
    Prompt prompt_;
};

}  // namespace platform::device
