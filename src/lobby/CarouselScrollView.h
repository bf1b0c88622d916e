#pragma once
// What the lobby's carousels share (the game types and the home banners),
// on the platform's snapping carousel (`scroller`, on the same node): one
// cell per item, loaded from a cell layout under the node, laid out by the
// cells' own looks as the strip moves, and the selection rules:
//
//   - a cell's click reports its index to `onClick` (through
//     `context.OnCellClicked`);
//   - the scroller's selection change runs `UpdateSelection`: a new index
//     is kept in `context.SelectedIndex`, the cells are refreshed and it is
//     reported to `onSelectionChanged`;
//   - `SelectCell(i)`: an index below 0, at or past the item count, or the
//     one selected already becomes 0; the carousel selects it and scrolls
//     to it in 0.35 s, linearly;
//   - `SelectNextCell` selects SelectedIndex + 1 (so after the last comes
//     the first), `SelectPrevCell` SelectedIndex − 1;
//   - while `autoScroller` is on, every `autoStep` (game time) the next
//     cell is selected; a step that comes while the player drags or the
//     strip is moving waits for the next one.
//
// Cells nearer the middle are drawn over the others. An optional child
// "pageDots" gets one dot per item, the selected one lit. Main thread only.

#include <filesystem>
#include <functional>
#include <vector>

#include "lobby/CellAnimator.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

struct CarouselContext {
    int SelectedIndex = -1;
    std::function<void(int)> OnCellClicked;
};

// What every carousel cell has: its animator (on the cell's root), its
// picture (the child "image"), its button and where it stands.
class CarouselCell : public platform::ui::Component {
  public:
    platform::ui::Ref<CellAnimator> animator;
    platform::ui::Ref<platform::ui::Image> image;
    platform::ui::Ref<platform::ui::Button> button;
    float currentPosition = 0;

  protected:
    void awake() override;
    // Keeps `position` and shows `state` of `layer` paused there.
    void playAt(std::string_view state, std::string_view layer, float position);
};

class CarouselScrollView : public platform::ui::Component {
  public:
    static constexpr platform::Seconds kSelectTime{0.35};

    platform::ui::Ref<platform::ui::Carousel> scroller;
    CarouselContext context;
    bool autoScroller = false;
    std::function<void(int)> onSelectionChanged;

    void SelectCell(int index);
    void SelectNextCell() { SelectCell(context.SelectedIndex + 1); }
    void SelectPrevCell() { SelectCell(context.SelectedIndex - 1); }
    void setAutoScroller(bool on);
    void OnSelectionChanged(std::function<void(int)> callback) {
        onSelectionChanged = std::move(callback);
    }
    // A cell was clicked.
    virtual void onClick(int index) = 0;

    int cellCount() const { return static_cast<int>(cells_.size()); }
    platform::ui::Node* cell(int index) const;
    // The delay between automatic steps.
    platform::Seconds autoStep() const { return autoStep_; }

  protected:
    CarouselScrollView(std::filesystem::path cellLayout, platform::Seconds autoStep)
        : cellLayout_(std::move(cellLayout)), autoStep_(autoStep) {}

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Replaces the cells with `count` new ones from the cell layout; each
    // gets `bindCell` once and `positionCell` whenever the strip moves.
    void rebuildCells(int count);
    virtual void bindCell(platform::ui::Node& cell, int index) = 0;
    virtual void positionCell(platform::ui::Node& cell, int index, float position) = 0;
    void UpdateSelection(int index);

  private:
    void layOut();
    void lightDots();
    void scheduleStep();

    std::filesystem::path cellLayout_;
    platform::Seconds autoStep_;
    std::vector<platform::ui::NodeRef> cells_;
    platform::ui::NodeRef dots_;
    std::vector<platform::Subscription> scrolls_;
    std::vector<platform::Subscription> clicks_;
    platform::Timer step_;
};

}  // namespace LudoGame
