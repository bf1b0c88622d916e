// The front end on SDL's dummy video driver: a real window and software
// renderer without a display, driven by the fake clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/FrontEnd.h"
#include "platform/render/RenderTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace platform::ui;
using namespace platform::render;
using rendertest::boxAt;

namespace {

struct Headless {
    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};
    Stage stage{loop};
    FolderSpriteSource sprites{rendertest::spriteFolder()};
    std::unique_ptr<Window> window;
    std::unique_ptr<FrontEnd> frontEnd;

    Headless() {
        WindowOptions options;
        options.display = Display::Headless;
        options.width = rendertest::kWidth;
        options.height = rendertest::kHeight;
        auto opened = Window::open(options);
        if (!opened) {
            ADD_FAILURE() << opened.error();
            return;
        }
        window = std::move(*opened);
        frontEnd = std::make_unique<FrontEnd>(loop, stage, *window, &sprites, FontFiles::system());
    }
    ~Headless() {
        frontEnd.reset();
        window.reset();
    }
    void pushMouse(Uint32 type, Vec2 canvas) {
        const Vec2 p = window->letterbox().canvasToPixel(canvas);
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
    }
};

}  // namespace

TEST(FrontEnd, DrawsOnlyWhenTheDrawingChanges) {
    Headless h;
    ASSERT_TRUE(h.frontEnd);
    Node& node = boxAt(h.stage.root(), "picture", {540, 960}, {400, 400});
    auto& image = node.addComponent<Image>("Test/white");
    boxAt(h.stage.root(), "label", {540, 300}, {800, 100}).addComponent<Label>("Ludo Tavolin");

    h.loop.tick();
    EXPECT_EQ(h.frontEnd->framesDrawn(), 1u);
    h.loop.advanceFrames(10);
    EXPECT_EQ(h.frontEnd->framesDrawn(), 1u);  // idle: nothing drawn
    EXPECT_FALSE(h.frontEnd->drewLastFrame());

    image.setColor(Color::rgb8(255, 0, 0));
    h.loop.tick();
    EXPECT_EQ(h.frontEnd->framesDrawn(), 2u);
    for (int i = 0; i < 5; ++i) {  // something that moves is drawn every frame
        node.setRotation(static_cast<float>(i + 1));
        h.loop.tick();
    }
    EXPECT_EQ(h.frontEnd->framesDrawn(), 7u);
}

TEST(FrontEnd, WindowEventsBecomeClicksAndQuit) {
    Headless h;
    ASSERT_TRUE(h.frontEnd);
    Node& node = boxAt(h.stage.root(), "button", {540, 960}, {400, 200});
    node.addComponent<Image>();
    auto& button = node.addComponent<Button>();
    int clicks = 0;
    const auto sub = button.onClick.subscribe([&] { ++clicks; });

    h.loop.tick();
    h.pushMouse(SDL_MOUSEBUTTONDOWN, {540, 960});
    h.loop.tick();
    EXPECT_TRUE(button.pressed());
    const auto drawnWhilePressed = h.frontEnd->framesDrawn();
    h.pushMouse(SDL_MOUSEBUTTONUP, {540, 960});
    h.loop.tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(h.frontEnd->framesDrawn(), drawnWhilePressed + 1);  // the pressed look went away

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    h.loop.tick();
    EXPECT_TRUE(h.frontEnd->quitRequested());
}

TEST(FrontEnd, WindowAndSystemNoticesReachTheAppLifecycle) {
    Headless h;
    ASSERT_TRUE(h.frontEnd);
    platform::device::AppLifecycle lifecycle;
    std::vector<std::string> events;
    const auto notices = h.frontEnd->windowNotice.subscribe(
        [&](platform::device::WindowNotice n) { lifecycle.notice(n); });
    const auto p = lifecycle.paused.subscribe([&] { events.emplace_back("pause"); });
    const auto r = lifecycle.resumed.subscribe([&] { events.emplace_back("resume"); });
    auto push = [&](Uint32 type, Uint8 windowEvent) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
        h.loop.tick();
    };
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    push(SDL_APP_WILLENTERBACKGROUND, 0);
    push(SDL_APP_DIDENTERFOREGROUND, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST(FrontEnd, ScreenshotIsSavedAsPng) {
    Headless h;
    ASSERT_TRUE(h.frontEnd);
    boxAt(h.stage.root(), "picture", {540, 960}, {540, 960})
        .addComponent<Image>()
        .setColor(Color::rgb8(0, 0, 255));
    h.loop.tick();
    const std::string path = std::string(LUDO_TEST_OUTPUT) + "/front-end-screenshot.png";
    std::filesystem::remove(path);
    bool saved = false;
    h.frontEnd->requestScreenshot(path, [&](const platform::Status& s) {
        EXPECT_TRUE(s.ok()) << s.error();
        saved = true;
    });
    h.loop.tick();  // an unchanged frame is drawn for the screenshot
    ASSERT_TRUE(saved);

    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, rendertest::kWidth);
    EXPECT_EQ(png->h, rendertest::kHeight);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ABGR8888, 0);
    const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    const Uint8* centre =
        pixels + (rendertest::kHeight / 2) * rgba->pitch + (rendertest::kWidth / 2) * 4;
    EXPECT_EQ(centre[2], 255);  // blue in the middle
    const Uint8* corner = pixels + 4 * rgba->pitch + 4 * 4;
    EXPECT_EQ(corner[2], 0);  // black outside the picture
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
}

TEST(FrontEnd, MissingWindowSystemIsAnErrorNotACrash) {
    WindowOptions options;
    options.display = Display::Window;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
    auto opened = Window::open(options);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().empty());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}
