#pragma once
// Turns SDL input events into the Stage's input calls.
//
//   mouse button / first finger down, up   → pointerDown, pointerUp (a click
//                                            when both land on one widget)
//   a press that moves past a small slop   → a drag: the press is let go
//                                            without a click and the motion
//                                            turns the carousel or scrolls
//                                            the scroll view under the point
//                                            where it began; a carousel let
//                                            go snaps, or glides on when
//                                            flung (the speed of the last
//                                            kFlingWindow of motion, from
//                                            the events' timestamps)
//   a press on an open drop-down list      → picks the row it is let go on;
//                                            a press elsewhere closes the
//                                            list and reaches nothing
//   wheel                                  → scroll at the mouse
//   Escape or the Android back key         → the back key (held from the
//                                            press until the frame after
//                                            the release, so even a quick
//                                            tap is seen by one frame)
//   text input, Backspace, Return, Ctrl+V  → the focused input field
// Mouse events that SDL makes up from touches are ignored (the touches
// themselves are used). Positions go through the Letterbox; points in the
// bars beside the canvas reach nothing. Main thread only.

#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "platform/render/DropdownList.h"
#include "platform/render/Letterbox.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Stage.h"

namespace platform::render {

class InputRouter {
  public:
    // Canvas units a press may move before it becomes a drag.
    static constexpr float kDragSlop = 24.0f;
    // Canvas units one wheel notch scrolls.
    static constexpr float kWheelStep = 90.0f;
    // Milliseconds of motion that give a release its speed; a pointer held
    // still that long before it lets go has none.
    static constexpr Uint32 kFlingWindow = 100;

    explicit InputRouter(ui::Stage& stage) : stage_(stage) {}
    // Where the painter records the open drop-down list (may be null).
    void watchDropdowns(const std::optional<DropdownList>* open) { open_ = open; }

    // Called once per frame before the frame's events.
    void beginFrame();
    // Returns whether the event was input (and so may change the screen).
    bool handle(const SDL_Event& event, const Letterbox& box);
    // Starts or stops SDL text input to match the stage's focus.
    void syncTextInput();

  private:
    void press(ui::Vec2 point, Uint32 time);
    void move(ui::Vec2 point, Uint32 time);
    void release(ui::Vec2 point, Uint32 time);
    // Canvas units a second over the last kFlingWindow before `now`.
    ui::Vec2 velocity(Uint32 now) const;

    enum class Press { Stage, ListRow, Swallowed };

    ui::Stage& stage_;
    const std::optional<DropdownList>* open_ = nullptr;
    Press kind_ = Press::Stage;
    int row_ = -1;
    ui::Ref<ui::Carousel> carousel_;
    bool down_ = false;
    bool dragging_ = false;
    ui::Vec2 start_;
    ui::Vec2 last_;
    struct Sample {
        ui::Vec2 point;
        Uint32 time;
    };
    std::vector<Sample> samples_;  // the drag's recent motion, oldest first
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool backReleased_ = false;
};

}  // namespace platform::render
