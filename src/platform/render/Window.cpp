/*
 * Starts SDL video, SDL_ttf, SDL_image, a window and a renderer in that order, and takes them down
 * in reverse. open() records each started part in the object as it goes, so an early error return
 * destroys a half-built Window and the destructor undoes what had been started. The driver SDL
 * really chose, not the option asked for, decides whether the window counts as headless: hidden,
 * drawn in software and not waitable. letterbox() links the renderer's pixels with the window's
 * points, and screenArea() builds on it to place a canvas rectangle on an X11 screen.
 */
#include "platform/render/Window.h"

#include <string_view>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_syswm.h>
// Xlib, included by SDL_syswm.h, names a type "Status" by a macro.
#undef Status
#include <SDL2/SDL_ttf.h>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace platform::render {

namespace {

constexpr std::string_view kHeadlessAdvice = "; without a display, use --headless";

// SDL keeps one current error text, so this has to run before another SDL call can replace it.
std::string sdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

// 9:16 at 85 % of the usable display height, or a fixed size without one.
void defaultSize(int& width, int& height) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h < 200) {
        width = 540;
        height = 960;
        return;
    }
    // Multiplying before dividing keeps the integer maths close: 1920×1040 usable gives height 884
    // and width 497. A narrow 400×1000 area first gives 478×850, which is too wide, so the width
    // becomes 380 and the height 675.
    height = usable.h * 85 / 100;
    width = height * 9 / 16;
    if (width > usable.w) {
        width = usable.w * 95 / 100;
        height = width * 16 / 9;
    }
}

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const WindowOptions& options) {
    auto w = std::make_unique<Window>(Key{});
    // The driver is picked while the video subsystem starts, so this hint has to come before
    // SDL_InitSubSystem.
    if (options.display == Display::Headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Touches are routed as touches: SDL makes no mouse events from them, nor
    // touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Error{sdlError("cannot start video") +
                     (options.display == Display::Window ? std::string(kHeadlessAdvice) : "")};
    }
    w->video_ = true;
    if (TTF_Init() != 0) return Error{std::string("cannot start SDL_ttf: ") + TTF_GetError()};
    w->ttf_ = true;
    const int imageFlags = IMG_INIT_PNG | IMG_INIT_JPG;
    // IMG_Init returns the formats it has ready. PNG is required here, while a missing JPG loader
    // does not stop the start.
    if ((IMG_Init(imageFlags) & IMG_INIT_PNG) == 0) {
        return Error{std::string("cannot start SDL_image: ") + IMG_GetError()};
    }
    w->image_ = true;

    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool headless = driver == "dummy" || driver == "offscreen";
    // SDL falls back to a display-less driver when it finds no display; a
    // window nobody can see is only right when it was asked for.
    const char* forced = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy in the environment a hidden window is accepted even for
    // Display::Window; with the variable unset or empty, SDL fell back by itself, which is an
    // error.
    if (headless && options.display == Display::Window && !(forced && *forced)) {
        return Error{"no display found (SDL chose the \"" + driver + "\" video driver)" +
                     std::string(kHeadlessAdvice)};
    }
    Log::info("render: video driver " + driver);
    w->waitable_ = !headless;
    int width = options.width;
    int height = options.height;
    // One missing dimension replaces both: 800×0 gets the default size, not a width of 800.
    if (width <= 0 || height <= 0) defaultSize(width, height);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (headless) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) return Error{sdlError("cannot open the window")};
    SDL_SetWindowMinimumSize(w->window_, 180, 320);

    const bool software = headless || options.renderer == RendererKind::Software;
    // Without this SDL would present a software frame through a GL texture,
    // loading the GL driver after all.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 rendererFlags =
        software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rendererFlags);
    if (!w->renderer_ && !software) {
        Log::warning(sdlError("render: no accelerated renderer, drawing in software"));
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        // SDL draws only into windows whose pixels it knows (15 bits of
        // colour or more); both renderers fail on any other, and there is
        // nothing to fall back to.
        if (SDL_GetWindowPixelFormat(w->window_) == SDL_PIXELFORMAT_UNKNOWN) {
            return Error{sdlError("cannot draw in the window") +
                         ". SDL cannot draw pixels of this display's kind (an X display of "
                         "8-bit colour?): it needs 16 or 24 bits, for Xvfb -screen 0 "
                         "720x1280x24"};
        }
        return Error{sdlError("cannot create the renderer")};
    }
    // SDL's default for plain fills is no blending, which would write translucent colours as if
    // they were opaque.
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

Window::~Window() {
    // The renderer draws into the window, so it goes first, and video stops last because both
    // depend on it.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (image_) IMG_Quit();
    if (ttf_) TTF_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Letterbox Window::letterbox() const {
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &w, &h);
    return Letterbox::fit(pw, ph, w, h);
}

std::optional<Window::ScreenArea> Window::screenArea(const ui::Rect& canvas) const {
    if (!waitable_) return std::nullopt;
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, and the call fails when it is not set.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const Letterbox box = letterbox();
    const ui::Vec2 topLeft = box.canvasToPixel({canvas.x, canvas.y});
    const ui::Vec2 bottomRight =
        box.canvasToPixel({canvas.x + canvas.width, canvas.y + canvas.height});
    int left = 0, top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    // Output pixels to window points, which X11 places in.
    const auto point = [&box](ui::Vec2 p) {
        return ui::Vec2{p.x / box.pixelScale.x, p.y / box.pixelScale.y};
    };
    const ui::Vec2 a = point(topLeft);
    const ui::Vec2 b = point(bottomRight);
    // Adding 0.5 before the cast rounds non-negative values to the nearest integer. Position and
    // size are rounded separately: edges at 10.6 and 20.4 give an offset of 11 and a width of 10.
    return ScreenArea{left + static_cast<int>(a.x + 0.5f), top + static_cast<int>(a.y + 0.5f),
                      static_cast<int>(b.x - a.x + 0.5f), static_cast<int>(b.y - a.y + 0.5f),
                      static_cast<unsigned long>(info.info.x11.window)};
}

std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

Status Window::saveScreenshot(const std::string& path) const {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        return Error{sdlError("cannot read the frame size")};
    }
    // Surface and read-back share one pixel format, so the rows can be copied straight in, with
    // the surface's pitch as the row step.
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) return Error{sdlError("cannot make the screenshot surface")};
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0) {
        return Error{sdlError("cannot read the frame")};
    }
    if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
        return Error{"cannot write " + path + ": " + IMG_GetError()};
    }
    return success();
}

}  // namespace platform::render
