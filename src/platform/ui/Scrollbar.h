#pragma once
// A scroll bar's state: its value (0 at the start, 1 at the end), the
// handle's share of the track (0..1) and its direction. A ScrollView keeps
// the bars it owns in step with its content; a bar's own `setValue` (a drag
// on the bar) is reported by `onValueChanged`. State only. Main thread only.

#include <algorithm>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Scrollbar : public Selectable {
  public:
    enum class Direction { Horizontal, Vertical };

    float value() const { return value_; }
    void setValue(float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        if (v == value_) return;
        value_ = v;
        drawChanged();
        onValueChanged.raise(value_);
    }
    // Without raising onValueChanged (for the scroll view that drives the bar).
    void setValueSilently(float v) { setDrawn(value_, std::clamp(v, 0.0f, 1.0f)); }
    float handleSize() const { return handleSize_; }
    void setHandleSize(float s) { setDrawn(handleSize_, std::clamp(s, 0.0f, 1.0f)); }
    Direction direction() const { return direction_; }
    void setDirection(Direction d) { setDrawn(direction_, d); }

    Event<float> onValueChanged;

  private:
    float value_ = 0;
    float handleSize_ = 1;
    Direction direction_ = Direction::Vertical;
};

}  // namespace platform::ui
