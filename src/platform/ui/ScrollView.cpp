/*
 * Turns a normalised scroll position into a content offset and keeps attached scroll bars in step.
 * Drags, bar events and `refresh` all go through `setNormalizedPosition`, which clamps, moves the
 * content through `apply` and then raises the event. The content and bars are held by weak
 * references.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform::ui {

namespace {

Vec2 clamp01(Vec2 v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

}  // namespace

void ScrollView::awake() {
    node().setClipChildren(true);
}

void ScrollView::setContent(Node* content) {
    content_ = Ref<Node>(content);
    if (content) {
        // A node with the default stretched anchors and a zero delta shrinks to size 0 here until
        // its size is set.
        content->setAnchor({0, 0});
        content->setPivot({0, 0});
    }
    apply();
}

bool ScrollView::scrolls(Scrollbar::Direction d) const {
    if (axis_ == Axis::Both) return true;
    return (d == Scrollbar::Direction::Horizontal) == (axis_ == Axis::Horizontal);
}

Vec2 ScrollView::overflow() const {
    const Node* content = content_.get();
    if (!content) return {};
    const Vec2 view = node().size();
    const Vec2 size = content->size();
    return {std::max(0.0f, size.x - view.x), std::max(0.0f, size.y - view.y)};
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    position = clamp01(position);
    const Vec2 over = overflow();
    if (!scrolls(Scrollbar::Direction::Horizontal) || over.x == 0) position.x = 0;
    if (!scrolls(Scrollbar::Direction::Vertical) || over.y == 0) position.y = 0;
    if (position == normalized_) return;
    normalized_ = position;
    // The content moves before the event, because listeners such as `ListView` read its position.
    apply();
    onValueChanged.raise(normalized_);
}

void ScrollView::scrollBy(Vec2 delta) {
    const Vec2 over = overflow();
    Vec2 next = normalized_;
    if (over.x > 0) next.x -= delta.x / over.x;
    // With an overflow of 840, a drag of -84 (upwards) adds 0.1 to the position.
    if (over.y > 0) next.y -= delta.y / over.y;
    setNormalizedPosition(next);
}

void ScrollView::refresh() {
    const Vec2 before = normalized_;
    // No clamped position equals -1, so the event is raised even when the position ends up
    // unchanged.
    normalized_ = {-1, -1};  // force the clamp and apply
    setNormalizedPosition(before);
}

void ScrollView::apply() {
    Node* content = content_.get();
    if (!content) return;
    const Vec2 over = overflow();
    content->setPosition({-over.x * normalized_.x, -over.y * normalized_.y});
    const Vec2 view = node().size();
    const Vec2 size = content->size();
    if (Scrollbar* bar = horizontalBar_.get()) {
        // The silent setter keeps the bar from calling back into `setNormalizedPosition`.
        bar->setValueSilently(normalized_.x);
        bar->setHandleSize(size.x > 0 ? std::min(1.0f, view.x / size.x) : 1.0f);
    }
    if (Scrollbar* bar = verticalBar_.get()) {
        bar->setValueSilently(normalized_.y);
        // A view of 250 over content of 1000 gives a handle of 0.25; empty content gives a full
        // one.
        bar->setHandleSize(size.y > 0 ? std::min(1.0f, view.y / size.y) : 1.0f);
    }
}

void ScrollView::setScrollbar(Scrollbar* bar) {
    if (!bar) return;
    if (bar->direction() == Scrollbar::Direction::Horizontal) {
        horizontalBar_ = Ref<Scrollbar>(bar);
        horizontalSub_ =
            bar->onValueChanged.subscribe([this](float v) { setHorizontalNormalizedPosition(v); });
    } else {
        verticalBar_ = Ref<Scrollbar>(bar);
        verticalSub_ =
            bar->onValueChanged.subscribe([this](float v) { setVerticalNormalizedPosition(v); });
    }
    apply();
}

}  // namespace platform::ui
