/*
 * Shows the home banners in the carousel, starting with built-in ones if no others were given, and
 * passes a clicked banner's `adTw` to the lobby. A picture is either a sprite already known or one
 * loaded by address, in which case the resulting sprite is written back to its item.
 */
#include "lobby/HomeSliderScrollView.h"

#include "lobby/LobbyView.h"
#include "platform/ui/Find.h"

namespace LudoGame {

using platform::ui::Ref;

std::vector<HomeSliderItem> HomeSliderScrollView::builtIn() {
    using Ludo::model::AdTw;
    std::vector<HomeSliderItem> items;
    for (const char* sprite : {"Promotion/welcome", "Promotion/invite", "Promotion/turbo"}) {
        items.push_back({sprite, AdTw{"", "", "", AdTw::Action::MSG}});
    }
    return items;
}

void HomeSliderScrollView::start() {
    // Data given before the start is kept, even an empty list, because `UpdateData` sets `filled_`
    // whatever it receives.
    if (!filled_) UpdateData(builtIn());
    CarouselScrollView::start();
}

void HomeSliderScrollView::UpdateData(std::vector<HomeSliderItem> items) {
    filled_ = true;
    items_ = std::move(items);
    rebuildCells(static_cast<int>(items_.size()));
}

void HomeSliderScrollView::bindCell(platform::ui::Node& cell, int index) {
    auto& c = cell.addComponent<HomeSliderCell>();
    HomeSliderItem& item = items_[static_cast<std::size_t>(index)];
    platform::ui::Image* picture = c.image.get();
    if (!picture) return;
    if (!item.imgSprite.empty()) {
        picture->setSprite(item.imgSprite);
        return;
    }
    if (!gameUtil_) return;
    // The picture comes later; the item keeps it for the next showing.
    Ref<HomeSliderScrollView> self(*this);
    const std::string url = item.adTw.img;
    gameUtil_->loadImage(url, picture, [self, index, url](std::optional<std::string> sprite) {
        HomeSliderScrollView* view = self.get();
        // The view may be gone or its list replaced by the time the load ends: a result for index
        // 2 is dropped when only two items are left.
        if (!view || !sprite || index >= static_cast<int>(view->items_.size())) return;
        HomeSliderItem& kept = view->items_[static_cast<std::size_t>(index)];
        // Another banner may now stand at the same index, so the address must still match.
        if (kept.adTw.img == url) kept.imgSprite = *sprite;
    });
}

void HomeSliderScrollView::positionCell(platform::ui::Node& cell, int, float position) {
    if (auto* c = cell.getComponent<HomeSliderCell>()) c->UpdatePosition(position);
}

void HomeSliderScrollView::onClick(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    if (LobbyView::instance)
        LobbyView::instance->homeBannerClick(items_[static_cast<std::size_t>(index)].adTw);
}

}  // namespace LudoGame
