/*
 * Turns a call that has no screen or service behind it into a log line and, for some calls, a
 * message to the player. The table lookup decides which: a missing entry is an error and ends
 * there.
 */
#include "app/PendingHooks.h"

#include <algorithm>

#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "platform/core/Log.h"

namespace app {

const PendingHook* findPendingHook(std::string_view call) {
    for (const PendingHook& hook : kPendingHooks) {
        if (hook.call == call) return &hook;
    }
    return nullptr;
}

void PendingHooks::report(std::string_view call) {
    if (std::find(reported_.begin(), reported_.end(), call) == reported_.end()) {
        reported_.emplace_back(call);
    }
    const PendingHook* hook = findPendingHook(call);
    if (!hook) {
        platform::Log::error(std::string(call) +
                             ": not bound, and not on the list of pending calls");
        return;
    }
    platform::Log::info(std::string(call) + ": not available yet (" + std::string(hook->boundBy) +
                        ")");
    // The dialog needs all four: a Shown entry, a stage, a click in progress and a live
    // MessageView.
    if (hook->notice == PendingNotice::Shown && stage_ && stage_->clicking() &&
        LudoGame::MessageView::instance) {
        LudoGame::MessageView::instance->show(lang::text(kComingSoon));
    }
}

}  // namespace app
