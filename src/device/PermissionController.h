#pragma once
// The notification permission as the screens ask for it. On a device whose
// SDK level is 32 or lower nothing is asked and no callback runs (the
// permission does not exist there). When it is already granted,
// `permissionGranted` gets "The user authorized use of the " and the
// permission's name; otherwise the question is asked and the answer goes to
// `permissionGranted`, `permissionDenied` or
// `permissionDeniedAndDontAskAgain` with the permission's name. Main thread
// only.

#include <functional>
#include <string>
#include <string_view>

#include "platform/device/NotificationPermission.h"

namespace LudoGame {

class PermissionController {
  public:
    static constexpr std::string_view kPermission = "android.permission.POST_NOTIFICATIONS";
    static constexpr int kFirstAskingSdk = 33;
    using Callback = std::function<void(const std::string&)>;

    PermissionController(int sdkLevel, platform::device::NotificationPermission& permission)
        : sdkLevel_(sdkLevel), permission_(permission) {}

    void getNotificationPermission(Callback permissionGranted, Callback permissionDenied,
                                   Callback permissionDeniedAndDontAskAgain);

  private:
    int sdkLevel_;
    platform::device::NotificationPermission& permission_;
};

}  // namespace LudoGame
