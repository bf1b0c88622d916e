#pragma once
// Invitations with a screenshot through the device's share sheet, and the
// store page for a rating.
//
// A share request only sets `isSharing` (and `shareFromLobby`); at the end
// of the frame in which it is found set it is cleared and the share starts:
// the next drawn frame is saved as a PNG in the picture folder, the text is
// built (the lobby's shorter text, or the table's with the code of the
// preference "CODE") with the link of `share::screenshotLink`, and the sheet
// shows both. So two requests in one frame make one share. The sheet's
// result is logged as "FinishSharing: <result>". One object for the run,
// made by the app (`ShareManager::instance`). Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/ShareSheet.h"
#include "platform/ui/Instance.h"
#include "session/LocalStore.h"

namespace LudoGame {

class ShareManager {
  public:
    static inline ShareManager* instance = nullptr;
    // An analytics event with one text parameter.
    using LogEvent = std::function<void(std::string_view event, std::string_view parameter,
                                        std::string_view value)>;

    struct Services {
        platform::FrameLoop& loop;
        platform::device::ScreenCapture& capture;
        platform::device::ShareSheet& sheet;
        platform::device::LinkOpener& links;
        LocalStore& store;
        std::filesystem::path pictureFolder;  // where the screenshots are saved
        LogEvent logEvent;
    };
    struct Links {
        std::string referralUrl;  // the web server's "referral/" address
        std::string storePage;    // the app's store page
        std::string appVersion;
    };

    ShareManager(Services services, Links links);
    ShareManager(const ShareManager&) = delete;
    ShareManager& operator=(const ShareManager&) = delete;

    bool isSharing = false;
    bool shareFromLobby = false;

    // Click sound; a table share.
    void ShareSocialMedia();
    // Click sound; a lobby share, and the analytics event "Share".
    void ShareSocialMediaFromLobby();
    // Click sound; the store page in the browser.
    void RateMyApp();

  private:
    void endOfFrame();
    void share(bool fromLobby);

    Services services_;
    Links links_;
    platform::ui::InstanceSlot<ShareManager> slot_{this};
    platform::Subscription endFrame_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int shares_ = 0;
};

}  // namespace LudoGame
