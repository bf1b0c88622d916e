// The front end on SDL's dummy video driver: a real window and software
// renderer without a display, driven by the fake clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/FrontEnd.h"
#include "platform/render/RenderTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

using namespace platform::ui;
using namespace platform::render;
using rendertest::boxAt;

namespace {

// A stage, a headless window and the front end that joins them. Tests change the stage or push SDL
// events, tick the loop and then look at the front end's counters.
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
            // ASSERT macros cannot be used in a constructor, so the failure is recorded and
            // frontEnd stays null. Each test that uses Headless therefore asserts frontEnd before
            // touching it.
            ADD_FAILURE() << opened.error();
            return;
        }
        window = std::move(*opened);
        frontEnd = std::make_unique<FrontEnd>(loop, stage, *window, &sprites, FontFiles::system());
    }
    ~Headless() {
        // The front end was built on the window by reference, so it has to go first.
        frontEnd.reset();
        window.reset();
    }
    void pushMouse(Uint32 type, Vec2 canvas) {
        // SDL mouse events carry window pixels, so the canvas point is scaled down: (540, 960)
        // becomes (135, 240) in the 270×480 window.
        const Vec2 p = window->letterbox().canvasToPixel(canvas);
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        // The event only waits in SDL's queue here; the tests tick the loop before they look for
        // its effect.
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
        // Starting at 1 makes the first angle differ from the resting 0, so all five ticks have
        // something to draw and the count goes from 2 to 7.
        node.setRotation(static_cast<float>(i + 1));
        h.loop.tick();
    }
    EXPECT_EQ(h.frontEnd->framesDrawn(), 7u);
}

namespace {

// A screen with one of each thing that draws, at rest after its first frames.
struct Screen {
    // The members build the tree as they are initialised, in the order they are declared, so h has
    // to come first and viewport before view and content. They are references to nodes and
    // components reached through the stage, so a Screen must not be used after its Headless.
    Headless& h;
    Node& picture = boxAt(h.stage.root(), "picture", {300, 300}, {300, 300});
    // Overlaps picture between 250 and 450 on both axes, and lies in front of it as the later
    // sibling. Without the overlap, bringing picture forward would change nothing on the screen.
    Node& other = boxAt(h.stage.root(), "other", {400, 400}, {300, 300});
    Image& image = picture.addComponent<Image>("Test/white");
    Label& label =
        boxAt(h.stage.root(), "label", {540, 800}, {800, 100}).addComponent<Label>("Ludo");
    InputField& field =
        boxAt(h.stage.root(), "field", {540, 1000}, {800, 120}).addComponent<InputField>();
    Node& check = boxAt(h.stage.root(), "check", {150, 1200}, {80, 80});
    Toggle& toggle =
        boxAt(h.stage.root(), "toggle", {150, 1200}, {100, 100}).addComponent<Toggle>();
    Dropdown& dropdown =
        boxAt(h.stage.root(), "dropdown", {540, 1200}, {500, 100}).addComponent<Dropdown>();
    Node& viewport = boxAt(h.stage.root(), "viewport", {540, 1600}, {600, 300});
    ScrollView& view = viewport.addComponent<ScrollView>();
    Node& content = viewport.addChild("content");
    Node& press = boxAt(h.stage.root(), "press", {900, 1800}, {200, 150});

    explicit Screen(Headless& headless) : h(headless) {
        other.addComponent<Image>().setColor(Color::rgb8(0, 200, 0));
        field.setPlaceholder("Name");
        check.addComponent<Image>();
        toggle.setGraphic(&check);
        dropdown.setOptions({"Classic", "Turbo"});
        view.setContent(&content);
        // Three times the height of the 300 viewport, which leaves 600 to scroll through.
        content.setSizeDelta({600, 900});
        // Gives the content something to draw, so that scrolling shows.
        content.addChild("stripe").addComponent<Image>().setColor(Color::rgb8(200, 0, 0));
        press.addComponent<Image>();
        press.addComponent<Button>();
        // Lets the first drawing settle, so that counts taken after construction belong to the
        // test's own steps.
        h.loop.advanceFrames(3);
    }
};

// One way to disturb a resting Screen, with the name that a failure is reported under.
struct Change {
    const char* what;
    std::function<void(Screen&)> apply;
};

// Each entry is applied to a fresh Screen and must cause exactly one new frame, so an entry has to
// differ from the state Screen sets up: setting the image to the sprite it already has would not
// do. The last two leave the stage alone and still call for a redraw.
const Change kDrawnChanges[] = {
    {"moved",
     [](Screen& s) {
         s.picture.setPosition({320, 300});
     }},
    {"hidden", [](Screen& s) { s.picture.setActive(false); }},
    {"faded", [](Screen& s) { s.picture.setOpacity(0.5f); }},
    {"turned", [](Screen& s) { s.picture.setRotation(10); }},
    {"brought forward", [](Screen& s) { s.picture.setAsLastSibling(); }},
    {"sprite", [](Screen& s) { s.image.setSprite("Test/halves"); }},
    {"picture colour", [](Screen& s) { s.image.setColor(Color::rgb8(255, 0, 0)); }},
    {"fill", [](Screen& s) { s.image.setFillAmount(0.5f); }},
    {"text", [](Screen& s) { s.label.setText("Tavolin"); }},
    {"text colour", [](Screen& s) { s.label.setColor(Color::rgb8(255, 220, 0)); }},
    {"font", [](Screen& s) { s.label.setFont("bold"); }},
    {"typed", [](Screen& s) { s.field.type("x"); }},
    {"focused", [](Screen& s) { s.h.stage.setFocus(&s.field); }},
    {"toggled", [](Screen& s) { s.toggle.setIsOn(true); }},
    {"drop-down opened", [](Screen& s) { s.dropdown.click(); }},
    {"drop-down chosen", [](Screen& s) { s.dropdown.setValue(1); }},
    {"scrolled", [](Screen& s) { s.view.setVerticalNormalizedPosition(1); }},
    {"pressed",
     [](Screen& s) {
         // The middle of the press button, which spans 800 to 1000 across and 1725 to 1875 down.
         // The pointer is not lifted again, so the pressed look stays and the following frames
         // rest.
         s.h.stage.pointerDown({900, 1800});
     }},
    {"pictures and texts let go", [](Screen& s) { s.h.frontEnd->releaseUnused(); }},
    {"window exposed",
     [](Screen&) {
         // This one goes through SDL's queue instead of the stage, so the front end meets it when
         // it takes in events on the next tick.
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_EXPOSED;
         SDL_PushEvent(&e);
     }},
};

}  // namespace

TEST(FrontEnd, AnIdleScreenIsNeitherPaintedNorDrawn) {
    Headless h;
    ASSERT_TRUE(h.frontEnd);
    Screen s(h);
    // Paints and drawn frames are counted apart because a paint whose result matches the last one
    // ends without a drawn frame.
    const auto paints = h.frontEnd->paints();
    const auto drawn = h.frontEnd->framesDrawn();
    h.loop.advanceFrames(30);
    EXPECT_EQ(h.frontEnd->paints(), paints);
    EXPECT_EQ(h.frontEnd->framesDrawn(), drawn);

    // The safety net paints once a period and, finding nothing new, draws nothing.
    h.loop.advance(FrontEnd::kRecheckPeriod * 3);
    // The range allows for where in a period the wait begins: three periods may take in two
    // rechecks or three.
    EXPECT_GE(h.frontEnd->paints(), paints + 2);
    EXPECT_LE(h.frontEnd->paints(), paints + 3);
    EXPECT_EQ(h.frontEnd->framesDrawn(), drawn);
    EXPECT_EQ(h.frontEnd->unmarkedChanges(), 0u);
}

TEST(FrontEnd, EveryKindOfChangeIsDrawnOnTheNextFrame) {
    for (const Change& change : kDrawnChanges) {
        SCOPED_TRACE(change.what);
        // A new stage and window for each change, so that no change builds on the one before.
        Headless h;
        ASSERT_TRUE(h.frontEnd);
        Screen s(h);
        const auto drawn = h.frontEnd->framesDrawn();
        change.apply(s);
        h.loop.tick();
        // Exactly one more: a change must neither be missed nor drawn twice.
        EXPECT_EQ(h.frontEnd->framesDrawn(), drawn + 1);
        h.loop.advanceFrames(5);  // and then it rests again
        EXPECT_EQ(h.frontEnd->framesDrawn(), drawn + 1);
        // The frame has to come from the change being noticed at once, and not from the periodic
        // recheck coming across it.
        EXPECT_EQ(h.frontEnd->unmarkedChanges(), 0u);
    }
}

TEST(FrontEnd, TheCaretBlinksOnAnOtherwiseIdleScreen) {
    Headless h;
    ASSERT_TRUE(h.frontEnd);
    Screen s(h);
    h.stage.setFocus(&s.field);
    h.loop.tick();
    // Taken after the tick because gaining focus draws a frame of its own, which must not count as
    // a blink.
    const auto drawn = h.frontEnd->framesDrawn();
    // Half a period shown, half hidden: two seconds are four changes.
    h.loop.advance(platform::Seconds(TreePainter::kCaretPeriod * 2));
    EXPECT_EQ(h.frontEnd->framesDrawn(), drawn + 4);
    h.stage.setFocus(nullptr);
    h.loop.tick();
    const auto unfocused = h.frontEnd->framesDrawn();
    // The same stretch of time that gave four frames with focus must give none without it.
    h.loop.advance(platform::Seconds(TreePainter::kCaretPeriod * 2));
    EXPECT_EQ(h.frontEnd->framesDrawn(), unfocused);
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
    // The press alone changes the button's look; the click is counted once the button is let go
    // over the same spot.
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
    // The front end only passes the notices on; AppLifecycle turns them into pause and resume, and
    // the order of the calls is recorded here.
    std::vector<std::string> events;
    const auto notices = h.frontEnd->windowNotice.subscribe(
        [&](platform::device::WindowNotice n) { lifecycle.notice(n); });
    const auto p = lifecycle.paused.subscribe([&] { events.emplace_back("pause"); });
    const auto r = lifecycle.resumed.subscribe([&] { events.emplace_back("resume"); });
    auto push = [&](Uint32 type, Uint8 windowEvent) {
        SDL_Event e{};
        // SDL_Event is a union, and the window field means something only for SDL_WINDOWEVENT; the
        // app events pass 0 for it.
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
        // A tick after each event has it handled before the next one is pushed.
        h.loop.tick();
    };
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    push(SDL_APP_WILLENTERBACKGROUND, 0);
    push(SDL_APP_DIDENTERFOREGROUND, 0);
    // Five events give four entries: minimising pauses, losing the focus while already paused adds
    // nothing, and restoring resumes. Going to the background and coming back add the second pair.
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
    // A picture left by an earlier run would otherwise be there to load even if nothing was saved;
    // removing a file that does not exist is no error.
    std::filesystem::remove(path);
    bool saved = false;
    // Asking does not save anything yet. The callback runs during the next tick and writes to
    // saved, which therefore has to outlive it.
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
    // The pixel layout of a loaded PNG depends on the file. On a little-endian machine ABGR8888
    // puts the bytes in the order red, green, blue, alpha, so index 2 is blue.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ABGR8888, 0);
    const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    // The 540×960 picture covers 135×240 pixels in the middle of the window, from about 67 to 202
    // across and 120 to 360 down. Pixel (135, 240) is inside it and (4, 4) is outside; each pixel
    // takes four bytes.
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
    // The hint makes opening fail on a machine that does have a display, too.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
    auto opened = Window::open(options);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().empty());
    // Hints last for the whole process, so the unknown driver must not stay set for a test that
    // opens a window afterwards.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}
