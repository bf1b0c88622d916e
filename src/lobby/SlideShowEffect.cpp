/*
 * Runs an endless carousel with just two picture elements, however long the list is. A real-time
 * timer calls swipeImage(), update() then moves the scroll area frame by frame, and finishSwipe()
 * puts everything back in place for the next round. Between swipes the first element holds the
 * picture on show and the second the one to come. The flag swiping_ links these steps: it is set
 * when a swipe begins, turns away a second one and lets update() work until finishSwipe() clears
 * it.
 */
#include "lobby/SlideShowEffect.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Node.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace ui = platform::ui;

namespace {

constexpr float kBarThickness = 8;

}  // namespace

void SlideShowEffect::start() {
    loop_ = stage().loop().scheduler().every(
        platform::Seconds(slideInterval),
        [this] {
            if (isAutoSlide) swipeImage();
        },
        platform::TimeKind::Real);
    // Without pictures no area is built, so area_ stays empty and swipeImage() returns at once
    // when the timer fires.
    if (sprites.empty()) return;
    build();
    loadNextImage();
}

void SlideShowEffect::build() {
    ui::Node& viewport = node();
    viewport.setClipChildren(true);
    const bool horizontal = orientation == Orientation::HORIZONTAL;
    const ui::Vec2 size = viewport.size();
    ui::Node& content = viewport.addChild("content");
    auto& area = viewport.addComponent<ui::ScrollView>();
    area.setAxis(horizontal ? ui::ScrollView::Axis::Horizontal : ui::ScrollView::Axis::Vertical);
    area.setContent(&content);
    // Twice the viewport along the scroll axis, so the scroll range is exactly one element and
    // positions 0 and 1 each show one whole picture.
    content.setSizeDelta(horizontal ? ui::Vec2{size.x * 2, size.y} : ui::Vec2{size.x, size.y * 2});
    for (int i = 0; i < 2; ++i) {
        ui::Node& element = content.addChild(i == 0 ? "first" : "second");
        element.setAnchor({0, 0});
        element.setPivot({0, 0});
        element.setSizeDelta(size);
        // The second element lies on the side the pictures come in from.
        const float slot = along(static_cast<float>(i));
        element.setPosition(horizontal ? ui::Vec2{size.x * slot, 0} : ui::Vec2{0, size.y * slot});
        auto& image = element.addComponent<ui::Image>(sprites.front());
        image.setAspect(ui::AspectMode::Preserve);
        (i == 0 ? firstImage : secondImage) = ui::Ref<ui::Image>(image);
        if (slideType == SlideType::BUTTON) {
            clicks_.push_back(element.addComponent<ui::Button>().onClick.subscribe(
                [this] { OnClick.raise(shownIndex()); }));
        }
    }
    if (horizontal) {
        ui::Node& bar = viewport.addChild("scrollbar");
        bar.setAnchors({0, 1}, {1, 1});
        bar.setPivot({0.5f, 1});
        bar.setSizeDelta({0, kBarThickness});
        auto& scrollbar = bar.addComponent<ui::Scrollbar>();
        scrollbar.setDirection(ui::Scrollbar::Direction::Horizontal);
        area.setScrollbar(&scrollbar);
    }
    area_ = ui::Ref<ui::ScrollView>(area);
    setAlong(along(0));
}

int SlideShowEffect::shownIndex() const {
    const int count = static_cast<int>(sprites.size());
    // cIndex is one ahead of the picture on show, so this steps back with a wrap: of 3 pictures,
    // cIndex 2 gives 1 and cIndex 0 gives 2.
    return cIndex == 0 ? count - 1 : cIndex - 1;
}

void SlideShowEffect::loadNextImage() {
    if (sprites.empty()) return;
    cIndex = (cIndex + 1) % static_cast<int>(sprites.size());
    if (ui::Image* second = secondImage.get()) {
        second->setSprite(sprites[static_cast<std::size_t>(cIndex)]);
    }
}

float SlideShowEffect::along(float element) const {
    // Going right or down the next picture comes in from the start side.
    return direction == Direction::LEFT_UP ? element : 1 - element;
}

void SlideShowEffect::setAlong(float position) {
    ui::ScrollView* area = area_.get();
    if (!area) return;
    if (orientation == Orientation::HORIZONTAL) {
        area->setHorizontalNormalizedPosition(position);
    } else {
        area->setVerticalNormalizedPosition(position);
    }
}

void SlideShowEffect::swipeImage() {
    ui::ScrollView* area = area_.get();
    if (!area || swiping_) return;
    swiping_ = true;
    swiped_ = platform::Seconds(0);
    // The swipe begins where the area is now, since the player may have scrolled it; starting from
    // along(0) would make it jump.
    swipeFrom_ = orientation == Orientation::HORIZONTAL ? area->horizontalNormalizedPosition()
                                                        : area->verticalNormalizedPosition();
    // A zero or negative time finishes here, before update() could divide by it.
    if (autoSwipeTime <= 0) finishSwipe();
}

void SlideShowEffect::update(const platform::Time& time) {
    if (!swiping_) return;
    swiped_ += time.unscaledDeltaTime;
    // With autoSwipeTime 2, half a second gives t = 0.25: LEFT_UP goes from 0 to 0.25, RIGHT_DOWN
    // from 1 to 0.75. The cap at 1 stops a long frame from overshooting.
    const float t = std::min(1.0f, static_cast<float>(swiped_.count() / autoSwipeTime));
    setAlong(swipeFrom_ + (along(1) - swipeFrom_) * t);
    if (t >= 1) finishSwipe();
}

// The picture that came in moves to the first element, the area back to it,
// and the second element takes the next picture.
void SlideShowEffect::finishSwipe() {
    swiping_ = false;
    ui::Image* first = firstImage.get();
    ui::Image* second = secondImage.get();
    if (!first || !second) return;
    // This copy must come before loadNextImage(), which overwrites the second sprite. Both
    // elements then hold the same picture, so moving the area back shows no change.
    first->setSprite(second->sprite());
    setAlong(along(0));
    loadNextImage();
}

}  // namespace LudoGame
