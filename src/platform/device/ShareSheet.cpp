/*
 * Shares by copying text to the clipboard, then tells the player through `notify_` and the caller
 * through `done`, in that order and before `share` returns. Both callbacks may be empty.
 */
#include "platform/device/ShareSheet.h"

#include "platform/core/Log.h"

namespace platform::device {

std::string_view shareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Shared:
            return "Shared";
        case ShareResult::NotShared:
            return "NotShared";
        case ShareResult::Unknown:
            break;
    }
    // Reached by Unknown and by a value outside the enum.
    return "Unknown";
}

void DesktopShareSheet::share(const ShareContent& content, Done done) {
    // The subject is joined directly to the text, with no separator.
    std::string text = content.subject.empty() ? content.text : content.subject + content.text;
    const Status copied = clipboard_.setText(text);
    std::string notice;
    if (copied) {
        notice = "The invitation is copied to the clipboard.";
        if (!content.picture.empty()) {
            notice += "\nThe picture is saved as " + content.picture.string();
        }
    } else {
        Log::warning("share: " + copied.error());
        notice = "Could not share: " + copied.error();
    }
    if (notify_) notify_(notice);
    if (done) done(copied ? ShareResult::Shared : ShareResult::NotShared);
}

}  // namespace platform::device
