#pragma once
// The device's share sheet: a text, maybe with a subject and a picture,
// handed to whatever the player picks, and a result when the sheet closes.
// On the desktop (`DesktopShareSheet`) there is no sheet: the text goes to
// the clipboard, the picture stays where it was saved (the data folder),
// and a notice tells the player both. Tests use a recording sheet. Main
// thread only; `done` may run before `share` returns.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/device/Clipboard.h"

namespace platform::device {

enum class ShareResult { Unknown, Shared, NotShared };
std::string_view shareResultName(ShareResult result);

struct ShareContent {
    std::string subject;  // may be empty
    std::string text;
    std::filesystem::path picture;  // empty: text only
    std::string chooserTitle;       // the sheet's title, where it has one
};

class ShareSheet {
  public:
    using Done = std::function<void(ShareResult)>;
    virtual ~ShareSheet() = default;
    virtual void share(const ShareContent& content, Done done) = 0;
};

class DesktopShareSheet final : public ShareSheet {
  public:
    // `notify` shows the player a short text (the app's message dialog).
    using Notify = std::function<void(std::string_view text)>;
    DesktopShareSheet(Clipboard& clipboard, Notify notify)
        : clipboard_(clipboard), notify_(std::move(notify)) {}

    // Shared once the text is on the clipboard; NotShared (with the
    // clipboard's error in the notice) otherwise.
    void share(const ShareContent& content, Done done) override;

  private:
    Clipboard& clipboard_;
    Notify notify_;
};

}  // namespace platform::device
