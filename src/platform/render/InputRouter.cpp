/*
 * Turns SDL events into stage calls by way of one gesture that mouse and finger share. handle maps
 * each position through the letterbox and passes it to press, move or release; press settles who
 * owns the gesture, and the other two follow that choice until the pointer is let go. Drag steps
 * are sampled with their event times, from which release works out a carousel's fling. beginFrame
 * has to run before the frame's events, since it ends a back key hold whose release an earlier
 * frame noted.
 */
#include "platform/render/InputRouter.h"

#include <cmath>

namespace platform::render {

namespace {

// Far outside the canvas: lets a press go without reaching any widget.
constexpr ui::Vec2 kNowhere{-1.0e6f, -1.0e6f};

// The topmost active carousel whose node holds `point`.
ui::Carousel* carouselAt(ui::Node& node, ui::Vec2 point) {
    // An inactive node or one being destroyed hides its whole subtree. Children are tried last to
    // first, before the node itself and even when the point lies outside it, so a carousel nested
    // in another wins.
    if (!node.activeInHierarchy() || node.destroying()) return nullptr;
    for (std::size_t i = node.childCount(); i-- > 0;) {
        if (ui::Carousel* found = carouselAt(*node.child(i), point)) return found;
    }
    auto* carousel = node.getComponent<ui::Carousel>();
    return carousel && carousel->isActiveAndEnabled() && node.containsCanvasPoint(point) ? carousel
                                                                                         : nullptr;
}

}  // namespace

void InputRouter::beginFrame() {
    if (backReleased_) {
        backReleased_ = false;
        stage_.setBackHeld(false);
    }
}

void InputRouter::press(ui::Vec2 point, Uint32 time) {
    down_ = true;
    dragging_ = false;
    start_ = last_ = point;
    samples_.assign(1, {point, time});
    kind_ = Press::Stage;
    if (open_ && *open_) {
        const DropdownList& list = **open_;
        if (ui::Dropdown* dropdown = list.dropdown.get(); dropdown && dropdown->expanded()) {
            row_ = list.rowAt(point);
            if (row_ >= 0) {
                kind_ = Press::ListRow;
                return;
            }
            // A press that onNode accepts goes on to the stage with the list still open; elsewhere
            // the list closes and the rest of the gesture is swallowed.
            if (!list.onNode(point)) {
                dropdown->close();
                kind_ = Press::Swallowed;
                return;
            }
        }
    }
    stage_.pointerDown(point);
}

void InputRouter::move(ui::Vec2 point, Uint32 time) {
    if (!down_ || kind_ != Press::Stage) return;
    // Unsigned subtraction keeps a sample's age right even when the millisecond clock wraps.
    std::erase_if(samples_, [time](const Sample& s) { return time - s.time > kFlingWindow; });
    samples_.push_back({point, time});
    if (!dragging_) {
        const ui::Vec2 d = point - start_;
        // last_ stays at the start until the slop is passed, so the first drag step carries the
        // whole distance: from (100, 100), a move to (110, 110) is about 14 units and waits, then
        // one to (100, 130) is 30 and drags by (0, 30).
        if (std::hypot(d.x, d.y) < kDragSlop) return;
        dragging_ = true;
        // Pairs the pointerDown sent by press, so that no widget is left waiting for its up while
        // the drag runs.
        stage_.pointerUp(kNowhere);
        carousel_ = ui::Ref<ui::Carousel>(carouselAt(stage_.root(), start_));
    }
    const ui::Vec2 delta = point - last_;
    last_ = point;
    if (ui::Carousel* carousel = carousel_.get()) {
        carousel->dragByCanvas(delta);  // dragging left brings the next cell in
        return;
    }
    stage_.scroll(start_, delta);
}

ui::Vec2 InputRouter::velocity(Uint32 now) const {
    if (samples_.size() < 2) return {};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    // A pointer that rested before release has no speed, and equal timestamps would divide by
    // zero. Otherwise 100 units between samples 50 ms apart give 100 / 0.05 = 2000 units a second.
    if (now - last.time > kFlingWindow || last.time == first.time) return {};
    const float seconds = static_cast<float>(last.time - first.time) / 1000.0f;
    return (last.point - first.point) * (1.0f / seconds);
}

void InputRouter::release(ui::Vec2 point, Uint32 time) {
    if (!down_) return;
    down_ = false;
    switch (kind_) {
        case Press::Swallowed:
            return;
        case Press::ListRow:
            // The list is looked up again, as it may have gone or been recorded anew since the
            // press. Letting go on another row chooses nothing.
            if (open_ && *open_ && (*open_)->rowAt(point) == row_) {
                if (ui::Dropdown* dropdown = (*open_)->dropdown.get()) dropdown->choose(row_);
            }
            return;
        case Press::Stage:
            break;
    }
    // move already sent this drag's pointerUp, so the stage gets no second one here.
    if (dragging_) {
        dragging_ = false;
        if (ui::Carousel* carousel = carousel_.get()) {
            carousel->endDrag(carousel->cellsPerSecond(velocity(time)));
        }
        carousel_ = ui::Ref<ui::Carousel>();
        return;
    }
    stage_.pointerUp(point);
}

bool InputRouter::handle(const SDL_Event& event, const Letterbox& box) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            press(box.pointToCanvas(
                      {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}),
                  event.button.timestamp);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            release(box.pointToCanvas(
                        {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}),
                    event.button.timestamp);
            return true;
        case SDL_MOUSEMOTION:
            // A hovering mouse is not input, and while a finger is down the mouse must not move
            // its drag.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !down_ || fingerDown_) return false;
            move(box.pointToCanvas(
                     {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}),
                 event.motion.timestamp);
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
            float dx = event.wheel.preciseX;
            float dy = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            const ui::Vec2 at = box.pointToCanvas(
                {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)});
            // Wheel up shows what is above: the content moves down.
            stage_.scroll(at, {-dx * kWheelStep, dy * kWheelStep});
            return true;
        }
        case SDL_FINGERDOWN:
            if (fingerDown_) return false;  // one finger points; the others are ignored
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so they are scaled straight
            // to output pixels: 0.5 across a 540×960 output is pixel 270, which at scale 0.5 is
            // canvas x 540.
            press(
                box.pixelToCanvas({event.tfinger.x * box.output.x, event.tfinger.y * box.output.y}),
                event.tfinger.timestamp);
            return true;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) return false;
            move(
                box.pixelToCanvas({event.tfinger.x * box.output.x, event.tfinger.y * box.output.y}),
                event.tfinger.timestamp);
            return true;
        case SDL_FINGERUP:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) return false;
            fingerDown_ = false;
            release(
                box.pixelToCanvas({event.tfinger.x * box.output.x, event.tfinger.y * box.output.y}),
                event.tfinger.timestamp);
            return true;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    stage_.setBackHeld(true);
                    // Pressing again before the next beginFrame cancels the noted release, which
                    // would otherwise drop a key that is down.
                    backReleased_ = false;
                    return true;
                case SDLK_BACKSPACE:
                    stage_.backspace();
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    stage_.setFocus(nullptr);
                    return true;
                case SDLK_v:
                    if ((event.key.keysym.mod & KMOD_CTRL) && stage_.focused() &&
                        SDL_HasClipboardText()) {
                        // SDL hands over a copy that the caller owns, so it is freed once the
                        // stage has been given the text.
                        char* text = SDL_GetClipboardText();
                        stage_.textInput(text);
                        SDL_free(text);
                        return true;
                    }
                    return false;
                default:
                    return false;
            }
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                backReleased_ = true;
                return true;
            }
            return false;
        case SDL_TEXTINPUT:
            stage_.textInput(event.text.text);
            return true;
        default:
            return false;
    }
}

void InputRouter::syncTextInput() {
    // Comparing with SDL's own state means start and stop are called only on a change, not on
    // every sync.
    const bool want = stage_.focused() != nullptr;
    if (want != static_cast<bool>(SDL_IsTextInputActive())) {
        if (want) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

}  // namespace platform::render
