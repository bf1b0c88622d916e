#include "platform/ui/Carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Node.h"

namespace platform::ui {

float Carousel::wrap(float p) const {
    if (!loop_ || count_ <= 0) return p;
    const float n = static_cast<float>(count_);
    p = std::fmod(p, n);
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
        float delta = std::fmod(target - position_, n);
        if (delta > n / 2) delta -= n;
        if (delta < -n / 2) delta += n;
        target = position_ + delta;
    }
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
    dragBy(-along / cellSize());
}

void Carousel::endDrag() {
    if (count_ == 0) return;
    int nearest = static_cast<int>(std::lround(position_));
    nearest = loop_ ? ((nearest % count_) + count_) % count_ : std::clamp(nearest, 0, count_ - 1);
    scrollTo(nearest, snapDuration_);
}

float Carousel::cellPosition(int index) const {
    float distance = static_cast<float>(index) - position_;
    if (loop_ && count_ > 0) {
        const float n = static_cast<float>(count_);
        distance = std::fmod(distance, n);
        if (distance > n / 2) distance -= n;
        if (distance < -n / 2) distance += n;
    }
    return 0.5f + distance * cellInterval_;
}

void Carousel::update(const platform::Time& time) {
    if (!animating_) return;
    elapsed_ += time.deltaTime;
    const float t = elapsed_ >= duration_ ? 1.0f : static_cast<float>(elapsed_ / duration_);
    if (t >= 1.0f) animating_ = false;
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
