/*
 * Loads a promotion's picture, then opens the pop-up by timer. awake must run before open, because
 * it finds the image that the download fills. open keeps the promotion in data, which a later tap
 * passes to the lobby's action. The download and timer callbacks hold a Ref and do nothing once it
 * no longer yields the view.
 */
#include "account/WelcomeView.h"

#include "account/DialogParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace {

bool isWebAddress(std::string_view text) {
    return text.find("http://") != std::string_view::npos ||
           text.find("https://") != std::string_view::npos;
}

}  // namespace

void WelcomeView::awake() {
    popUp_ = dialog::part(node(), "popUp");
    welComeImage = platform::ui::Ref<platform::ui::Image>(
        platform::ui::find<platform::ui::Image>(node(), "welComeImage"));
    if (auto* picture = platform::ui::find<platform::ui::Button>(node(), "welComeImage")) {
        picture_ = picture->onClick.subscribe([this] { onImageClick(); });
    }
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { close(); });
    node().setActive(false);
}

void WelcomeView::open(Ludo::model::AdTw item) {
    data = std::move(item);
    if (!isWebAddress(data.popImg)) data.popImg = services_.homeBannerFolder + data.popImg;
    // Comes before the picture checks, so the product is registered even if the pop-up never
    // opens.
    if (data.action == Ludo::model::AdTw::Action::IAP && services_.registerProduct) {
        services_.registerProduct(data.data);
    }
    platform::ui::Image* picture = welComeImage.get();
    if (!services_.gameUtil || !picture) return;
    platform::ui::Ref<WelcomeView> self(*this);
    services_.gameUtil->loadProfile(
        data.popImg, picture, [self](std::optional<std::string> sprite) {
            WelcomeView* view = self.get();
            if (!view || !sprite) return;
            view->opening_ = view->stage().loop().scheduler().after(kOpenAfter, [self] {
                if (WelcomeView* v = self.get()) {
                    dialog::playPopUpSound();
                    dialog::open(v->node(), v->popUp_.get());
                }
            });
        });
}

void WelcomeView::onImageClick() {
    if (services_.bannerAction) services_.bannerAction(data);
}

void WelcomeView::close() {
    // Without this, a timer still waiting would open the pop-up after the close.
    opening_.cancel();
    dialog::close(node(), popUp_.get());
}

}  // namespace LudoGame
