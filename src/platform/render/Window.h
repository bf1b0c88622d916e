#pragma once
// The app's window and its SDL renderer, with the SDL libraries they need
// (video, SDL_image, SDL_ttf) started and stopped with it.
//
// The window is portrait (9:16), resizable and high-DPI aware; `Headless`
// uses SDL's dummy video driver and a software renderer, for machines
// without a display. `output()` is the drawable size in pixels, which may be
// larger than the window's size in points. Not the drawing of the tree
// (FrontEnd) and not audio. Main thread only; one window per process.

#include <memory>
#include <optional>
#include <string>

#include <SDL2/SDL.h>

#include "platform/core/Result.h"
#include "platform/render/Letterbox.h"
#include "platform/ui/Geometry.h"

namespace platform::render {

enum class Display { Window, Headless };
// Software draws on the CPU into the window's own framebuffer: lean (no GL
// driver is loaded) and exact, and quick enough for a UI that is drawn only
// when it changes. Accelerated uses the GPU driver and falls back to
// software when there is none.
enum class RendererKind { Software, Accelerated };

struct WindowOptions {
    std::string title = "Ludo Tavolin";
    Display display = Display::Window;
    RendererKind renderer = RendererKind::Software;
    // Size in points; 0 picks 9:16 at 85 % of the display's height (or
    // 540×960 without a display).
    int width = 0;
    int height = 0;
};

class Window {
  public:
    // The window, or what stopped it: no display (then the text advises
    // --headless), a display SDL cannot draw on (its pixel format), or
    // SDL's own error.
    static Result<std::unique_ptr<Window>> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The canvas fit for the current drawable and window sizes.
    Letterbox letterbox() const;
    // The name of the video driver in use ("x11", "wayland", "dummy", …).
    std::string videoDriver() const;
    // Whether waiting for events can sleep in the OS (otherwise SDL polls).
    bool canWaitForEvents() const { return waitable_; }

    // Where a rectangle of the canvas lies on the screen, in the screen's
    // pixels, with the window's X11 id: what a helper's window needs to
    // cover it. Nothing without a shown window on X11 (headless, or a
    // native Wayland window, whose position nobody may know).
    struct ScreenArea {
        int x = 0, y = 0, width = 0, height = 0;
        unsigned long x11Window = 0;
    };
    std::optional<ScreenArea> screenArea(const ui::Rect& canvas) const;

    // The current frame read back and saved as a PNG file. Call between
    // drawing and presenting.
    Status saveScreenshot(const std::string& path) const;

  private:
    struct Key {};

  public:
    explicit Window(Key) {}

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ttf_ = false;
    bool image_ = false;
    bool video_ = false;
    bool waitable_ = true;
};

}  // namespace platform::render
