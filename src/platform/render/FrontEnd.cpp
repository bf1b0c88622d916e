/*
 * Joins the window to the stage: the Input phase takes SDL's events and passes on those it does
 * not handle itself to the router, and the Draw phase paints the stage into a list and presents it
 * when the picture may have changed. Events set repaint_ to force the next presentation. input
 * also stamps frameStart_, from which draw reports the frame's cost and waitForNextFrame works out
 * the time left, so it has to run first in a frame.
 */
#include "platform/render/FrontEnd.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace platform::render {

FrontEnd::FrontEnd(FrameLoop& loop, ui::Stage& stage, Window& window, const SpriteSource* sprites,
                   FontFiles fonts)
    : loop_(loop),
      stage_(stage),
      window_(window),
      textures_(window.renderer(), sprites),
      texts_(window.renderer(), std::move(fonts)),
      measure_(texts_, [&window] { return window.letterbox().scale; }),
      painter_(textures_, texts_),
      router_(stage),
      frameStart_(std::chrono::steady_clock::now()) {
    SDL_StopTextInput();  // on until a field is focused
    stage_.setTextMeasure(&measure_);
    router_.watchDropdowns(&painter_.openDropdown());
    inputSub_ = loop_.on(FramePhase::Input, [this](const Time&) { input(); });
    drawSub_ = loop_.on(FramePhase::Draw, [this](const Time& t) { draw(t); });
}

FrontEnd::~FrontEnd() {
    // The stage is only referenced here and lives on, so it must drop its pointer before measure_
    // is destroyed.
    stage_.setTextMeasure(nullptr);
}

void FrontEnd::input() {
    frameStart_ = std::chrono::steady_clock::now();
    router_.beginFrame();
    Letterbox box = window_.letterbox();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        repaint_ = true;
                        // Later events of the same frame are then placed by the new window size.
                        box = window_.letterbox();
                        break;
                    default:
                        break;
                }
                noticeWindow(event.window.event);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                windowNotice.raise(device::WindowNotice::EnteringBackground);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                windowNotice.raise(device::WindowNotice::EnteredForeground);
                break;
            case SDL_APP_LOWMEMORY:
                releaseUnused();
                lowMemory.raise();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The textures' contents are gone; load them again.
                textures_.clear();
                texts_.clear();
                // The new list may equal the one shown, so the drawing has to be forced.
                repaint_ = true;
                break;
            default:
                router_.handle(event, box);
                break;
        }
    }
    router_.syncTextInput();
}

void FrontEnd::noticeWindow(std::uint8_t event) {
    using device::WindowNotice;
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            windowNotice.raise(WindowNotice::Minimised);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            windowNotice.raise(WindowNotice::Hidden);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            windowNotice.raise(WindowNotice::FocusLost);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            windowNotice.raise(WindowNotice::Restored);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            windowNotice.raise(WindowNotice::Shown);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            windowNotice.raise(WindowNotice::FocusGained);
            break;
        default:
            break;
    }
}

void FrontEnd::draw(const Time& time) {
    const Letterbox box = window_.letterbox();
    const bool caret = TreePainter::caretShown(stage_, time);
    // Gathers the known reasons to paint. Without one, the stage is still painted once every
    // kRecheckPeriod, to catch a change that left no mark.
    const bool marked = repaint_ || !screenshotPath_.empty() ||
                        stage_.drawVersion() != painted_.version || loads() != painted_.loads ||
                        !(box == painted_.box) || caret != painted_.caret;
    // Stays false on the early returns below, which makes waitForNextFrame use the longer idle
    // budget.
    drewLast_ = false;
    if (!marked && time.realTime - painted_.at < kRecheckPeriod) return;

    painter_.paint(stage_, box, time, next_);
    ++paints_;
    // Read again after painting, since painting may itself load textures; with the earlier count,
    // those loads would mark the next frame as changed.
    const std::uint64_t loads = this->loads();
    painted_ = {stage_.drawVersion(), loads, box, caret, time.realTime};
    const bool differs = !(next_ == shown_);
    // A texture freed and another made may share an address: a list equal
    // to the one on screen may show other pictures.
    const bool changed = repaint_ || !screenshotPath_.empty() || loads != loadsShown_ || differs;
    if (!changed) return;
    if (!marked && differs) {
        ++unmarked_;
        Log::warning("render: the screen changed without a change mark (a setter forgot it)");
    }
    drewLast_ = true;

    SDL_Renderer* renderer = window_.renderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    next_.submit(renderer);
    // Saving a screenshot is not part of the frame's cost.
    std::chrono::steady_clock::duration saving{0};
    if (!screenshotPath_.empty()) {
        SDL_RenderFlush(renderer);  // the drawing itself still counts
        const auto start = std::chrono::steady_clock::now();
        // Saved before the present, because SDL does not keep the drawn content for reading
        // afterwards.
        const Status saved = window_.saveScreenshot(screenshotPath_);
        screenshotPath_.clear();
        saving = std::chrono::steady_clock::now() - start;
        // The path and the callback are both emptied before the call, so `done` may itself request
        // another screenshot without losing it.
        if (auto done = std::exchange(screenshotDone_, nullptr)) done(saved);
    }
    SDL_RenderPresent(renderer);
    // Swapped only when a frame was presented, so shown_ keeps standing for what is on screen;
    // both lists keep their memory.
    std::swap(shown_, next_);
    loadsShown_ = loads;
    repaint_ = false;
    ++framesDrawn_;
    frameDrawn.raise(
        DrawnFrame{time.frameCount, std::chrono::steady_clock::now() - frameStart_ - saving});
}

void FrontEnd::waitForNextFrame() {
    const Seconds spent = std::chrono::steady_clock::now() - frameStart_;
    // Time already spent in the frame comes off the budget, and a frame that used it all does not
    // wait.
    const Seconds budget = (drewLast_ ? kFramePeriod : kIdleTick) - spent;
    if (budget.count() <= 0) return;
    // Rounded up, so 10.2 ms left waits 11 and a remainder below 1 ms does not become a wait of 0.
    const int ms = static_cast<int>(std::ceil(budget.count() * 1000.0));
    if (window_.canWaitForEvents()) {
        // With a null event SDL leaves what arrived in the queue, so an event ends the wait early
        // and the next input() still gets it.
        SDL_WaitEventTimeout(nullptr, ms);
    } else {
        SDL_Delay(static_cast<Uint32>(ms));
    }
}

void FrontEnd::releaseUnused() {
    textures_.releaseUnused();
    texts_.releaseUnused();
}

void FrontEnd::keepScreenAwake(bool awake) {
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

// Only stores the request: a path that is not empty makes the next draw paint and present even if
// nothing changed, and `done` gets the result there. A second request before that draw replaces
// the first.
void FrontEnd::requestScreenshot(std::string path, std::function<void(const Status&)> done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

}  // namespace platform::render
