/*
 * Runs a small state machine over one stored string: "granted" and "deniedForever" are answered at
 * once, and any other value leads to the prompt. The prompt's callback works out the next state,
 * stores and saves it, and only then reports it.
 */
#include "platform/device/NotificationPermission.h"

#include <memory>
#include <string>

namespace platform::device {

bool DesktopNotificationPermission::granted() const {
    return preferences_.getString(kKey) == "granted";
}

void DesktopNotificationPermission::request(Done done) {
    const std::string state = preferences_.getString(kKey);
    if (state == "granted") {
        if (done) done(PermissionAnswer::Granted);
        return;
    }
    // Without a prompt nobody can be asked, so the answer is final but nothing is stored.
    if (state == "deniedForever" || !prompt_) {
        if (done) done(PermissionAnswer::DeniedForever);
        return;
    }
    const bool refusedBefore = state == "denied";
    // The callback captures `this`, so this object must outlive an open prompt.
    prompt_([this, refusedBefore, done = std::move(done)](bool allow) {
        PermissionAnswer answer = PermissionAnswer::Granted;
        if (!allow)
            answer = refusedBefore ? PermissionAnswer::DeniedForever : PermissionAnswer::Denied;
        preferences_.setString(kKey, answer == PermissionAnswer::Granted  ? "granted"
                                     : answer == PermissionAnswer::Denied ? "denied"
                                                                          : "deniedForever");
        preferences_.save();
        if (done) done(answer);
    });
}

}  // namespace platform::device
