#pragma once
// The SDL front end of a UI stage: each frame it polls the window's events
// and routes the input (FramePhase::Input), and it draws the tree
// (FramePhase::Draw) only when the drawing differs from the frame on screen
// or the window needs repainting. Between frames `waitForNextFrame` keeps
// the pace: after a drawn frame it waits out the rest of the frame period,
// on an idle screen it sleeps until input arrives or the idle tick is due,
// so that an unchanging screen costs almost nothing.
//
// The tree is painted into a draw list again only when something that
// draws may have changed since the last paint: the stage's drawVersion
// (every setter of a node or widget moves it), the pictures and texts
// loaded or freed, the letterbox (window size), the caret's blink, a
// repaint the window asks for, a screenshot. The new list is drawn only when
// it differs from the one on screen. As a safety net an idle screen is
// painted again every kRecheckPeriod of real time all the same; should that
// paint find a change no mark announced, it is drawn, counted
// (`unmarkedChanges`) and logged, since some setter forgot its mark.
//
// A screenshot asked for is taken from the next frame, which is then drawn
// whatever changed. Not the window (Window) and not the widgets' behaviour
// (the Stage). Main thread only.

#include <chrono>
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/AppLifecycle.h"
#include "platform/render/DrawList.h"
#include "platform/render/FontTextMeasure.h"
#include "platform/render/InputRouter.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TreePainter.h"
#include "platform/render/Window.h"
#include "platform/ui/Stage.h"

namespace platform::render {

struct DrawnFrame {
    std::uint64_t frameCount;  // of the frame loop
    Seconds work;              // from the start of the frame to the end of presenting
};

class FrontEnd {
  public:
    static constexpr Seconds kFramePeriod{1.0 / 60.0};
    // The longest sleep of an idle screen: timers run at most this late.
    static constexpr Seconds kIdleTick{0.05};
    // How often an unchanged screen is painted again to check it (real time).
    static constexpr Seconds kRecheckPeriod{1.0};

    FrontEnd(FrameLoop& loop, ui::Stage& stage, Window& window, const SpriteSource* sprites,
             FontFiles fonts);
    // The stage measures texts with this front end's fonts while it lives.
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // The window was closed (or the system asked the app to quit).
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // Sleeps until the next frame is due (see above); returns at once when
    // input is waiting.
    void waitForNextFrame();

    // Saves the next drawn frame as a PNG; `done` gets the outcome.
    void requestScreenshot(std::string path, std::function<void(const Status&)> done);

    // Another picture source (the content catalogue, once ready).
    void setSpriteSource(const SpriteSource* sprites) { textures_.setSource(sprites); }

    // Frees the pictures and texts that the frame on screen does not show,
    // and closes the fonts; what is drawn again later is read again. Done
    // on the system's low-memory notice too.
    void releaseUnused();

    // Keeps the screen saver and display sleep away (or lets them be).
    void keepScreenAwake(bool awake);

    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // Paints made (each drawn frame is one; an idle frame makes none).
    std::uint64_t paints() const { return paints_; }
    // Changes found by the safety-net paint that no mark announced.
    std::uint64_t unmarkedChanges() const { return unmarked_; }
    bool drewLastFrame() const { return drewLast_; }
    Event<const DrawnFrame&> frameDrawn;
    // The system runs short of memory.
    Event<> lowMemory;
    // The window went away (minimised, hidden, focus lost) or came back,
    // and the system's background and foreground notices.
    Event<device::WindowNotice> windowNotice;

  private:
    // What the last paint was made from.
    struct Painted {
        std::uint64_t version = 0;  // the stage's drawVersion
        std::uint64_t loads = 0;    // textures and texts made or freed
        Letterbox box;
        bool caret = false;
        Seconds at{0};  // real time
    };

    void input();
    void noticeWindow(std::uint8_t event);
    void draw(const Time& time);
    std::uint64_t loads() const { return textures_.loads() + texts_.loads(); }

    FrameLoop& loop_;
    ui::Stage& stage_;
    Window& window_;
    TextureCache textures_;
    TextCache texts_;
    FontTextMeasure measure_;
    TreePainter painter_;
    InputRouter router_;
    DrawList shown_;
    DrawList next_;
    std::uint64_t loadsShown_ = 0;
    Painted painted_;
    bool repaint_ = true;
    bool quit_ = false;
    bool drewLast_ = false;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t paints_ = 0;
    std::uint64_t unmarked_ = 0;
    std::chrono::steady_clock::time_point frameStart_;
    std::string screenshotPath_;
    std::function<void(const Status&)> screenshotDone_;
    Subscription inputSub_;
    Subscription drawSub_;
};

}  // namespace platform::render
