/*
 * Answers a notification-permission request through one of three callbacks: at once when it is
 * already granted, otherwise when the platform reports the user's choice.
 */
#include "device/PermissionController.h"

namespace LudoGame {

using platform::device::PermissionAnswer;

void PermissionController::getNotificationPermission(Callback permissionGranted,
                                                     Callback permissionDenied,
                                                     Callback permissionDeniedAndDontAskAgain) {
    if (sdkLevel_ < kFirstAskingSdk) return;
    const std::string name(kPermission);
    if (permission_.granted()) {
        if (permissionGranted) permissionGranted("The user authorized use of the " + name);
        return;
    }
    // The callbacks and the name are captured by copy because the answer may come after this call
    // has returned. Nothing of the controller itself is captured.
    permission_.request([=](PermissionAnswer answer) {
        const Callback& callback = answer == PermissionAnswer::Granted ? permissionGranted
                                   : answer == PermissionAnswer::Denied
                                       ? permissionDenied
                                       : permissionDeniedAndDontAskAgain;
        if (callback) callback(name);
    });
}

}  // namespace LudoGame
