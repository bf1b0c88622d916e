/*
 * Prepares a text invitation on the click and opens the chooser at the end of that frame, with
 * `pending_` carrying the request from one to the other.
 */
#include "device/SocialShareView.h"

#include "device/ShareTexts.h"
#include "platform/core/Log.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

SocialShareView::SocialShareView(platform::FrameLoop& loop, platform::device::ShareSheet& sheet,
                                 LocalStore& store, std::string storePage)
    : loop_(loop), sheet_(sheet), store_(store), storePage_(std::move(storePage)) {
    endFrame_ = loop_.on(platform::FramePhase::EndFrame, [this](const platform::Time&) {
        // Reads and clears the request in one step, so several clicks in a frame open one chooser.
        if (!std::exchange(pending_, false)) return;
        // The values follow the member order of `ShareContent`; the empty braces leave its third
        // member at its default.
        platform::device::ShareContent content{subject, body, {}, share::chooserTitle()};
        sheet_.share(content, [](platform::device::ShareResult result) {
            platform::Log::info("text share: " +
                                std::string(platform::device::shareResultName(result)));
        });
    });
}

void SocialShareView::OnAndroidTextSharingClick() {
    // Language and table code are read now, at the click, not when the chooser opens.
    subject = share::textSubject();
    body = share::tableText(store_.get(Constants::PKeys::CODE), storePage_);
    pending_ = true;
}

}  // namespace LudoGame
