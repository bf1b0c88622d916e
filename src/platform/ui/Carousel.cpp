/*
 * Moves a scroll position, counted in cells, by drag or timed animation and raises events as it or
 * the selection changes. Drags and zero-length scrolls set the position at once; other scrolls and
 * releases store a start, an end and a duration for update() to play. The selection changes as
 * soon as the target is known, before the position gets there. With looping on, a running
 * animation may leave the range 0..count, and its last step wraps it back.
 */
#include "platform/ui/Carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Node.h"

namespace platform::ui {

float Carousel::wrap(float p) const {
    if (!loop_ || count_ <= 0) return p;
    const float n = static_cast<float>(count_);
    p = std::fmod(p, n);
    // fmod keeps the sign of its argument, so a negative remainder is moved up by one turn: with 5
    // cells, -1 becomes 4.
    return p < 0 ? p + n : p;
}

void Carousel::setItemCount(int count) {
    count_ = std::max(0, count);
    if (count_ == 0) {
        selected_ = -1;
        animating_ = false;
        setPosition(0);
        return;
    }
    // Assigned directly, so shrinking the list raises no onSelectionChanged.
    if (selected_ >= count_) selected_ = count_ - 1;
    setPosition(loop_ ? wrap(position_)
                      : std::clamp(position_, 0.0f, static_cast<float>(count_ - 1)));
}

void Carousel::select(int index) {
    if (index == selected_) return;
    selected_ = index;
    onSelectionChanged.raise(index);
}

void Carousel::scrollTo(int index, Seconds duration) {
    if (count_ == 0 || index < 0 || index >= count_) return;
    select(index);
    float target = static_cast<float>(index);
    if (loop_) {
        // The shortest way round: from the current position to the nearest copy.
        const float n = static_cast<float>(count_);
        // With 5 cells, going from position 0 to cell 4 gives a delta of 4, more than half a turn,
        // so it becomes -1 and the animation runs to -1 instead of crossing three cells.
        float delta = std::fmod(target - position_, n);
        if (delta > n / 2) delta -= n;
        if (delta < -n / 2) delta += n;
        target = position_ + delta;
    }
    gliding_ = false;
    animateTo(target, duration);
}

void Carousel::animateTo(float target, Seconds duration) {
    if (duration.count() <= 0) {
        animating_ = false;
        setPosition(target);
        return;
    }
    from_ = position_;
    to_ = target;
    elapsed_ = Seconds(0);
    duration_ = duration;
    animating_ = true;
}

void Carousel::dragBy(float cells) {
    if (count_ == 0) return;
    animating_ = false;
    dragging_ = true;
    float p = position_ + cells;
    if (!loop_) p = std::clamp(p, 0.0f, static_cast<float>(count_ - 1));
    setPosition(p);
}

float Carousel::cellSize() const {
    if (cellSize_ > 0) return cellSize_;
    const Vec2 size = node().size();
    const float along = axis_ == Axis::Horizontal ? size.x : size.y;
    return along > 0 ? along : 1;
}

void Carousel::dragByCanvas(Vec2 delta) {
    const float along = axis_ == Axis::Horizontal ? delta.x : delta.y;
    // Negated because content follows the finger: with cells 1080 wide, a move of -540 (leftwards)
    // advances the position by 0.5.
    dragBy(-along / cellSize());
}

float Carousel::cellsPerSecond(Vec2 velocity) const {
    const float along = axis_ == Axis::Horizontal ? velocity.x : velocity.y;
    return -along / cellSize();
}

void Carousel::endDrag(float velocity) {
    dragging_ = false;
    if (count_ == 0) return;
    const bool fling = std::fabs(velocity) >= kFlingSpeed;
    float rest = position_;
    // From position 2, a release at 4 cells a second carries 1.2 cells to 3.2 and rests at 3; at
    // 20 it would carry 6, cut to 3.
    if (fling) rest += std::clamp(velocity * kGlideTime, -kMaxFlingCells, kMaxFlingCells);
    if (!loop_) rest = std::clamp(rest, 0.0f, static_cast<float>(count_ - 1));
    const float target = std::round(rest);
    const int index = static_cast<int>(target);
    // When looping, the target can lie outside the items: -1 of 5 selects cell 4, while the
    // animation keeps the unwrapped -1 so that it moves on in the direction of the fling.
    select(loop_ ? ((index % count_) + count_) % count_ : index);
    // A glide takes a little longer the further it goes.
    const float cells = std::fabs(target - position_);
    gliding_ = fling;
    animateTo(target, fling ? snapDuration_ * (1.0 + 0.5 * cells) : snapDuration_);
}

float Carousel::cellPosition(int index) const {
    float distance = static_cast<float>(index) - position_;
    if (loop_ && count_ > 0) {
        const float n = static_cast<float>(count_);
        distance = std::fmod(distance, n);
        if (distance > n / 2) distance -= n;
        if (distance < -n / 2) distance += n;
    }
    // With 5 looping cells, position 0 and an interval of 0.2, cell 4 is at distance -1 and gets
    // 0.3.
    return 0.5f + distance * cellInterval_;
}

void Carousel::update(const platform::Time& time) {
    if (!animating_) return;
    elapsed_ += time.deltaTime;
    float t = elapsed_ >= duration_ ? 1.0f : static_cast<float>(elapsed_ / duration_);
    // Cleared before setPosition, which wraps only when no animation is running.
    if (t >= 1.0f) animating_ = false;
    // A glide slows down as it ends (cubic ease-out); other scrolls are linear.
    if (gliding_) t = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    setPosition(from_ + (to_ - from_) * t);
}

void Carousel::setPosition(float p) {
    // Keep the stored position wrapped so that it never drifts.
    p = animating_ ? p : wrap(p);
    if (p == position_) return;
    position_ = p;
    onPositionChanged.raise(position_);
}

}  // namespace platform::ui
