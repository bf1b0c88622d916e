/*
 * Carries a share request from a button to the device's share sheet, and opens the store page for
 * a rating. The two share methods only raise flags; the end-of-frame handler lowers them and calls
 * `share`, which fixes the text and link at once but opens the sheet from the capture's callback,
 * when the picture has been saved or has failed. Rating takes no part in this and opens its link
 * directly.
 */
#include "device/ShareManager.h"

#include <memory>

#include "account/MessageView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "device/ShareTexts.h"
#include "platform/core/Log.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

namespace {

void clickSound() {
    if (SoundManager::instance) SoundManager::instance->buttonClickMusic();
}

}  // namespace

ShareManager::ShareManager(Services services, Links links)
    : services_(std::move(services)), links_(std::move(links)) {
    endFrame_ = services_.loop.on(platform::FramePhase::EndFrame,
                                  [this](const platform::Time&) { endOfFrame(); });
}

void ShareManager::ShareSocialMedia() {
    clickSound();
    isSharing = true;
    // Written on a table share too, since the flag keeps its value from the share before. With two
    // requests in one frame the later one decides the text.
    shareFromLobby = false;
}

void ShareManager::ShareSocialMediaFromLobby() {
    clickSound();
    isSharing = true;
    shareFromLobby = true;
    // The event is optional: calling an empty `std::function` would throw.
    if (services_.logEvent) services_.logEvent("Share", "Version", links_.appVersion);
}

void ShareManager::RateMyApp() {
    clickSound();
    if (platform::Status opened = services_.links.open(links_.storePage);
        !opened && MessageView::instance) {
        MessageView::instance->show(lang::format(lang::Key::page_not_opened, {links_.storePage}));
    }
}

void ShareManager::endOfFrame() {
    if (!isSharing) return;
    // Lowered before the share starts, so that one request does not start another share at the end
    // of the next frame.
    isSharing = false;
    share(shareFromLobby);
}

void ShareManager::share(bool fromLobby) {
    std::error_code error;
    // The `error_code` overload reports a failure without throwing, so the share goes on even when
    // the folder could not be made.
    std::filesystem::create_directories(services_.pictureFolder, error);
    // The counter is raised first, so the names run "invitation-1.png", "invitation-2.png" and so
    // on. It starts again at 0 with a new object.
    const std::filesystem::path file =
        services_.pictureFolder / ("invitation-" + std::to_string(++shares_) + ".png");
    // The texts are read when the share starts, as the player sees them then.
    const App* app = App::instance;
    // An empty string stands for settings that have not arrived; `screenshotLink` then falls
    // through to the store page.
    const std::string apkUrl = app && app->gameSettingData() && app->gameSettingData()->data
                                   ? app->gameSettingData()->data->apkUrl
                                   : std::string();
    const std::string link = share::screenshotLink(app ? app->user() : std::nullopt,
                                                   links_.referralUrl, apkUrl, links_.storePage);
    platform::device::ShareContent content;
    content.text = fromLobby ? share::lobbyText(link)
                             : share::tableText(services_.store.get(Constants::PKeys::CODE), link);
    content.chooserTitle = share::chooserTitle();
    // The callback may run after this object is gone. `alive_` dies with the object, so the weak
    // pointer tells whether `this` may still be used. `mutable` lets the callback put the picture
    // into its own copy of the content.
    services_.capture.capture(file, [this, alive = std::weak_ptr<bool>(alive_), file,
                                     content](const platform::Status& saved) mutable {
        if (alive.expired()) return;
        if (saved) {
            content.picture = file;
        } else {
            // A failed capture does not stop the invitation: the sheet still gets the text, with
            // `picture` left as it was.
            platform::Log::warning("share: no screenshot: " + saved.error());
        }
        services_.sheet.share(content, [](platform::device::ShareResult result) {
            platform::Log::info("FinishSharing: " +
                                std::string(platform::device::shareResultName(result)));
        });
    });
}

}  // namespace LudoGame
