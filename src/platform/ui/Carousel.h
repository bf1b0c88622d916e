#pragma once
// The model of a snapping carousel: `itemCount` cells along a scroll
// position measured in cells (position p puts cell p at the centre), one
// cell selected, scrolling animated in game time.
//
//   - `scrollTo(i, duration)` selects cell i (raising `onSelectionChanged`
//     when it differs from the selection) and moves the position to it over
//     `duration` with linear easing (at once for a zero duration).
//   - `dragBy(cells)` moves the position by hand (stopping an animation);
//     `endDrag(velocity)` lets go: a slow release snaps to the nearest cell
//     in `snapDuration`; a fling (at least `kFlingSpeed` cells a second)
//     glides on, slowing down, to the cell it comes to rest at: as far as
//     `kGlideTime` seconds of the release speed carry it, at most
//     `kMaxFlingCells` cells. The Stage and the renderer's input turn
//     pointer drags over the carousel into `dragBy`, one cell per
//     `cellSize` canvas units along the axis (the node's width or height
//     when not set), and call `endDrag` when the drag ends.
//   - `cellPosition(i)` is the cell's normalised position for its look:
//     0.5 at the centre, `cellInterval` further per cell of distance, so a
//     cell plays its animation paused at that point.
// With `loop` on, positions wrap around the item count (the last cell sits
// before the first) and the shortest way round is taken. Screens build
// cells and clicks on top of this; the renderer draws the cells. Main
// thread only.

#include "platform/core/Event.h"
#include "platform/core/Time.h"
#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Carousel : public Component {
  public:
    static constexpr float kFlingSpeed = 2.0f;  // cells per second
    static constexpr float kGlideTime = 0.3f;   // seconds of the release speed
    static constexpr float kMaxFlingCells = 3.0f;

    int itemCount() const { return count_; }
    // Replaces the item count; the selection and position are kept in range.
    void setItemCount(int count);
    int selectedIndex() const { return selected_; }
    float position() const { return position_; }
    bool scrolling() const { return animating_; }
    // Between a drag's first move and its `endDrag`.
    bool dragging() const { return dragging_; }

    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    float cellInterval() const { return cellInterval_; }
    void setCellInterval(float interval) { cellInterval_ = interval > 0 ? interval : 0.2f; }
    Seconds snapDuration() const { return snapDuration_; }
    void setSnapDuration(Seconds d) { snapDuration_ = d; }

    enum class Axis { Horizontal, Vertical };
    Axis axis() const { return axis_; }
    void setAxis(Axis axis) { axis_ = axis; }
    // Canvas units of drag per cell; 0 means the node's size along the axis.
    void setCellSize(float size) { cellSize_ = size > 0 ? size : 0; }
    float cellSize() const;
    // A pointer drag of `delta` canvas units (content follows the finger).
    void dragByCanvas(Vec2 delta);
    // Cells per second of a pointer moving at `velocity` canvas units a second.
    float cellsPerSecond(Vec2 velocity) const;

    void scrollTo(int index, Seconds duration);
    // Selects without animation: the position jumps to the cell.
    void jumpTo(int index) { scrollTo(index, Seconds(0)); }
    void dragBy(float cells);
    // `velocity` in cells per second (positive: towards higher positions).
    void endDrag(float velocity = 0);
    float cellPosition(int index) const;

    Event<int> onSelectionChanged;
    // Raised whenever the position moves (cells refresh their looks).
    Event<float> onPositionChanged;

  protected:
    void update(const platform::Time& time) override;

  private:
    void setPosition(float p);
    void select(int index);
    void animateTo(float target, Seconds duration);
    float wrap(float p) const;

    int count_ = 0;
    int selected_ = -1;
    float position_ = 0;
    float from_ = 0;
    float to_ = 0;
    Seconds elapsed_{0};
    Seconds duration_{0};
    bool animating_ = false;
    bool gliding_ = false;  // a fling's glide slows down; other scrolls are linear
    bool dragging_ = false;
    bool loop_ = true;
    Axis axis_ = Axis::Horizontal;
    float cellSize_ = 0;
    float cellInterval_ = 0.2f;
    Seconds snapDuration_{0.35};
};

}  // namespace platform::ui
