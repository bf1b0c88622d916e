#pragma once
// The lobby's home banner slider: the app's own promotions in a carousel
// (CarouselScrollView) that steps on its own every 5 s.
//
//   - `HomeSliderItem`: the banner's picture (`imgSprite`, a sprite key)
//     and its promotion record. An item made from a record whose picture is
//     a web address is downloaded (through the picture cache) when the
//     slider shows it, and the cell keeps the picture when it arrives.
//   - `HomeSliderCell`: one cell (lobby/homeSliderCell.json: an "image" with
//     a button) that shows the picture and plays its animator's state
//     "HomeSlider" (on any layer) paused at its scroll position.
//   - `HomeSliderScrollView`: the slider. Until `UpdateData` brings the
//     server's promotions it shows the built-in ones (`builtIn`). A click
//     runs the lobby's banner action with the item's record (nothing
//     without a lobby). One lives while the lobby scene is loaded
//     (`HomeSliderScrollView::instance`).
// Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "lobby/CarouselScrollView.h"
#include "lobby/CellAnimator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "session/GameUtil.h"
#include "session/model/AdRecords.h"

namespace LudoGame {

struct HomeSliderItem {
    std::string imgSprite;  // empty until a web picture has arrived
    Ludo::model::AdTw adTw;
};

using HomeSliderContext = CarouselContext;

class HomeSliderCell : public CarouselCell {
  public:
    static constexpr std::string_view kState = "HomeSlider";

    void UpdatePosition(float position) { playAt(kState, "", position); }
};

class HomeSliderScrollView : public CarouselScrollView {
  public:
    static inline HomeSliderScrollView* instance = nullptr;
    static constexpr platform::Seconds kAutoStep{5};

    // `gameUtil` downloads web pictures (none: only sprite keys are shown).
    HomeSliderScrollView(std::filesystem::path cellLayout, GameUtil* gameUtil)
        : CarouselScrollView(std::move(cellLayout), kAutoStep), gameUtil_(gameUtil) {}

    // The promotions shown while the server's have not come: the app's own art.
    static std::vector<HomeSliderItem> builtIn();

    void UpdateData(std::vector<HomeSliderItem> items);
    const std::vector<HomeSliderItem>& items() const { return items_; }
    void onClick(int index) override;

  protected:
    void start() override;
    void bindCell(platform::ui::Node& cell, int index) override;
    void positionCell(platform::ui::Node& cell, int index, float position) override;

  private:
    GameUtil* gameUtil_;
    std::vector<HomeSliderItem> items_;
    bool filled_ = false;
    platform::ui::InstanceSlot<HomeSliderScrollView> slot_{this};
};

}  // namespace LudoGame
