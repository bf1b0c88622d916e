/*
 * Builds one node per item and keeps the drawing order, the page dots and the selection in step
 * with the platform carousel. `rebuildCells` is the entry for new data; afterwards the scroller's
 * events take over: a position change runs `layOut`, a selection change runs `UpdateSelection`.
 * `SelectCell` only asks the scroller to move, so `context.SelectedIndex` changes when the
 * scroller reports back. The automatic step is a one-shot timer that re-arms itself and takes the
 * same `SelectNextCell` path.
 */
#include "lobby/CarouselScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lobby/CellAnimator.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace {

constexpr platform::ui::Color kDotOn = platform::ui::Color::rgb8(0xFF, 0xC6, 0x1A);
constexpr platform::ui::Color kDotOff = platform::ui::Color::rgb8(0xFF, 0xFF, 0xFF, 0x66);
constexpr float kDotSize = 22;
constexpr float kDotGap = 16;

}  // namespace

void CarouselCell::awake() {
    using platform::ui::Ref;
    animator = Ref<CellAnimator>(node().getComponent<CellAnimator>());
    image = Ref<platform::ui::Image>(platform::ui::find<platform::ui::Image>(node(), "image"));
    button = Ref<platform::ui::Button>(node().getComponentInChildren<platform::ui::Button>());
}

void CarouselCell::playAt(std::string_view state, std::string_view layer, float position) {
    // Kept even when the cell has no animator to show it.
    currentPosition = position;
    if (CellAnimator* a = animator.get()) a->playPaused(state, layer, position);
}

void CarouselScrollView::awake() {
    scroller =
        platform::ui::Ref<platform::ui::Carousel>(node().getComponent<platform::ui::Carousel>());
    if (platform::ui::Node* dots = node().childNamed("pageDots"))
        dots_ = platform::ui::NodeRef(*dots);
    context.OnCellClicked = [this](int index) { onClick(index); };
    if (platform::ui::Carousel* c = scroller.get()) {
        scrolls_.push_back(c->onSelectionChanged.subscribe([this](int i) { UpdateSelection(i); }));
        scrolls_.push_back(c->onPositionChanged.subscribe([this](float) { layOut(); }));
    }
}

void CarouselScrollView::start() {
    // Covers an `autoScroller` set directly before the start, which arms no timer by itself.
    if (autoScroller) scheduleStep();
}

void CarouselScrollView::onDestroy() {
    // The timer's callback captures `this`, so it must not fire once the component is gone.
    step_.cancel();
}

platform::ui::Node* CarouselScrollView::cell(int index) const {
    // An index out of range gives null, and so can one in range whose node has since been
    // destroyed.
    return index >= 0 && index < cellCount() ? cells_[static_cast<std::size_t>(index)].get()
                                             : nullptr;
}

void CarouselScrollView::rebuildCells(int count) {
    for (const platform::ui::NodeRef& c : cells_) {
        if (platform::ui::Node* n = c.get()) n->destroy();
    }
    cells_.clear();
    // The old click handlers go with the old cells; they carry indices into the set being
    // replaced.
    clicks_.clear();
    platform::ui::LayoutLoader loader;
    // The loader must know the CellAnimator type before it reads a cell layout that uses it.
    registerCellAnimator(loader);
    for (int i = 0; i < count; ++i) {
        auto made = loader.loadFile(cellLayout_, node());
        if (!made) {
            platform::Log::error("carousel: " + made.error());
            // Stopping here keeps cell index and item index equal: if the third of five cells
            // fails, the scroller is given two items, cells 0 and 1.
            break;
        }
        platform::ui::Node& cellNode = **made;
        cellNode.setName(cellNode.name() + std::to_string(i));
        cells_.emplace_back(cellNode);
        if (auto* button = cellNode.getComponentInChildren<platform::ui::Button>()) {
            clicks_.push_back(button->onClick.subscribe([this, i] {
                if (context.OnCellClicked) context.OnCellClicked(i);
            }));
        }
        bindCell(cellNode, i);
    }
    if (platform::ui::Node* dots = dots_.get()) {
        // Destroyed dots can stay in the child list for a while, which is why `lightDots` skips
        // those being destroyed.
        for (std::size_t i = 0; i < dots->childCount(); ++i) dots->child(i)->destroy();
        // The row is centred on the middle of its parent. Five dots are 5 * 38 - 16 = 174 wide, so
        // the first sits at -87 + 11 = -76 and the last at 76.
        const float width = static_cast<float>(count) * (kDotSize + kDotGap) - kDotGap;
        for (int i = 0; i < count; ++i) {
            platform::ui::Node& dot = dots->addChild("dot" + std::to_string(i));
            dot.setAnchor({0.5f, 0.5f});
            dot.setSizeDelta({kDotSize, kDotSize});
            dot.setPosition(
                {-width / 2 + kDotSize / 2 + static_cast<float>(i) * (kDotSize + kDotGap), 0});
            dot.addComponent<platform::ui::Image>("Ui/lamp").setRaycastTarget(false);
        }
    }
    if (platform::ui::Carousel* c = scroller.get()) {
        c->setItemCount(static_cast<int>(cells_.size()));
        // A new set starts at its first cell.
        context.SelectedIndex = -1;
        if (!cells_.empty()) {
            c->jumpTo(0);
            // If the jump has already reported the selection, this call sees an unchanged index
            // and returns; otherwise it announces the new first cell.
            UpdateSelection(c->selectedIndex());
        }
    }
    layOut();
    lightDots();
}

void CarouselScrollView::UpdateSelection(int index) {
    if (index == context.SelectedIndex) return;
    context.SelectedIndex = index;
    layOut();
    lightDots();
    if (onSelectionChanged) onSelectionChanged(index);
}

void CarouselScrollView::SelectCell(int index) {
    if (index < 0 || index >= cellCount() || index == context.SelectedIndex) index = 0;
    // With no cells even index 0 does not exist, so nothing is scrolled.
    if (platform::ui::Carousel* c = scroller.get(); c && cellCount() > 0) {
        c->scrollTo(index, kSelectTime);
    }
}

void CarouselScrollView::setAutoScroller(bool on) {
    autoScroller = on;
    if (on) {
        scheduleStep();
    } else {
        step_.cancel();
    }
}

void CarouselScrollView::scheduleStep() {
    step_ = stage().loop().scheduler().after(autoStep_, [this] {
        const platform::ui::Carousel* c = scroller.get();
        if (c && !c->dragging() && !c->scrolling()) SelectNextCell();
        // Read again at each firing, since `autoScroller` is public and may be cleared without
        // `setAutoScroller`.
        if (autoScroller) scheduleStep();
    });
}

void CarouselScrollView::layOut() {
    const platform::ui::Carousel* c = scroller.get();
    if (!c) return;
    std::vector<std::pair<float, platform::ui::Node*>> order;
    for (int i = 0; i < cellCount(); ++i) {
        platform::ui::Node* n = cell(i);
        if (!n) continue;
        const float position = c->cellPosition(i);
        positionCell(*n, i, position);
        // Cells at 0.3, 0.5 and 0.9 get the distances 0.2, 0 and 0.4, so they are raised in the
        // order 0.9, 0.3, 0.5 and the middle one ends on top.
        order.emplace_back(std::fabs(position - 0.5f), n);
    }
    // The farthest first, so that the middle cell is drawn over its neighbours.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, n] : order) n->setAsLastSibling();
    // Raising the cells has put them above the dots, so the dots are raised last.
    if (platform::ui::Node* dots = dots_.get()) dots->setAsLastSibling();
}

void CarouselScrollView::lightDots() {
    platform::ui::Node* dots = dots_.get();
    if (!dots) return;
    for (std::size_t i = 0; i < dots->childCount(); ++i) {
        platform::ui::Node* dot = dots->child(i);
        if (dot->destroying()) continue;
        if (auto* image = dot->getComponent<platform::ui::Image>()) {
            // Dots are matched by name, not by place, because old dots still being destroyed shift
            // the places of the new ones.
            const bool on = dot->name() == "dot" + std::to_string(context.SelectedIndex);
            image->setColor(on ? kDotOn : kDotOff);
        }
    }
}

}  // namespace LudoGame
