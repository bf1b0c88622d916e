/*
 * Feeds hand-built SDL events to an input router and checks what they do to buttons, scroll views,
 * carousels, text fields and dropdowns. World joins a loop, stage and router to a letterboxed
 * window, and its helpers fill an event and pass it to the router together with the letterbox.
 * Canvas positions are turned into window points first, so the mapping back is tested on the way
 * in. Results are read from the components, and animations run on as a test advances the loop.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"
#include "platform/render/InputRouter.h"
#include "platform/render/RenderTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"

using namespace platform::ui;
using platform::render::InputRouter;
using platform::render::Letterbox;
using rendertest::boxAt;

namespace {

struct World {
    // Order matters: the loop is built from the clock, the stage from the loop and the router from
    // the stage, so moving one up would hand on an object not yet built.
    platform::FakeClock clock{platform::Seconds(0.1)};
    platform::FrameLoop loop{clock};
    Stage stage{loop};
    InputRouter router{stage};
    // A window twice as wide as 9:16 needs: 130-point bars each side.
    Letterbox box = Letterbox::fit(530, 480);

    void send(const SDL_Event& e) { router.handle(e, box); }
    // Motion and button events keep their position in different members of the event union, so the
    // type decides which are filled. The timestamp stays 0; a test that depends on speed builds
    // its own events.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        send(e);
    }
    // SDL gives finger positions as fractions of the window: (0.5, 0.5) is point (265, 240) here,
    // canvas point (540, 960).
    void finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        send(e);
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        send(e);
    }
    // Window point of a canvas point.
    SDL_Point point(Vec2 canvas) const {
        // The scale is min(530 / 1080, 480 / 1920) = 0.25, so (540, 960) becomes (130 + 135, 240)
        // and one window point is worth 4 canvas units. The casts below drop fractions; multiples
        // of 4 convert exactly.
        const Vec2 p = box.canvasToPixel(canvas);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    void click(Vec2 canvas) {
        const SDL_Point p = point(canvas);
        mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
        mouse(SDL_MOUSEBUTTONUP, p.x, p.y);
    }
};

struct Clicks {
    int count = 0;
    platform::Subscription sub;
    // The callback keeps this object's address, so a Clicks must not be copied or moved while
    // subscribed.
    explicit Clicks(Button& b) : sub(b.onClick.subscribe([this] { ++count; })) {}
};

}  // namespace

TEST(InputRouter, MouseClickThroughTheLetterboxReachesTheButton) {
    World w;
    Button& button = boxAt(w.stage.root(), "button", {540, 960}, {400, 200}).addComponent<Button>();
    Clicks clicks(button);
    w.click({540, 960});
    EXPECT_EQ(clicks.count, 1);
    w.mouse(SDL_MOUSEBUTTONDOWN, 10, 240);  // in the left bar
    w.mouse(SDL_MOUSEBUTTONUP, 10, 240);
    w.click({540, 1200});  // on the canvas, beside the button
    EXPECT_EQ(clicks.count, 1);
}

TEST(InputRouter, TouchesClickAndMouseEventsMadeFromThemAreIgnored) {
    World w;
    Button& button = boxAt(w.stage.root(), "button", {540, 960}, {400, 200}).addComponent<Button>();
    Clicks clicks(button);
    w.finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    const SDL_Point p = w.point({540, 960});
    // SDL gives this id to mouse events it makes from touches. Handled too, they could count the
    // same tap twice.
    w.mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y, SDL_TOUCH_MOUSEID);
    w.mouse(SDL_MOUSEBUTTONUP, p.x, p.y, SDL_TOUCH_MOUSEID);
    // x = 0.9 × 530 = 477 is canvas x 1388, past the right edge at 1080. The first finger must
    // keep its press, as its release still has to click.
    w.finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2);  // a second finger points at nothing
    w.finger(SDL_FINGERUP, 0.5f, 0.5f);
    EXPECT_EQ(clicks.count, 1);
}

TEST(InputRouter, DragScrollsTheViewWithoutClicking) {
    World w;
    Node& viewport = boxAt(w.stage.root(), "view", {540, 960}, {800, 800});
    auto& view = viewport.addComponent<ScrollView>();
    Node& content = viewport.addChild("content");
    view.setContent(&content);
    // 2400 of content in a view of 800 leaves 1600 units to scroll, so a drag of 160 stays clear
    // of the end.
    content.setSize({800, 2400});
    Button& row = boxAt(content, "row", {400, 300}, {800, 200}).addComponent<Button>();
    Clicks clicks(row);

    const SDL_Point start = w.point({540, 700});
    w.mouse(SDL_MOUSEBUTTONDOWN, start.x, start.y);
    w.mouse(SDL_MOUSEMOTION, start.x, start.y - 2);  // within the slop: still a press
    EXPECT_EQ(view.verticalNormalizedPosition(), 0);
    w.mouse(SDL_MOUSEMOTION, start.x, start.y - 40);  // 160 canvas units up
    w.mouse(SDL_MOUSEBUTTONUP, start.x, start.y - 40);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_GT(view.verticalNormalizedPosition(), 0);
    EXPECT_NEAR(content.position().y, -160, 8);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1;  // up: back towards the top
    wheel.wheel.mouseX = start.x;
    wheel.wheel.mouseY = start.y;
    w.send(wheel);
    EXPECT_NEAR(content.position().y, -160 + InputRouter::kWheelStep, 8);
}

TEST(InputRouter, DragTurnsTheCarouselAndLettingGoSnaps) {
    World w;
    Node& strip = boxAt(w.stage.root(), "carousel", {540, 960}, {1000, 400});
    auto& carousel = strip.addComponent<Carousel>();
    carousel.setItemCount(5);
    carousel.setCellSize(200);
    carousel.jumpTo(0);
    const SDL_Point start = w.point({800, 960});
    w.mouse(SDL_MOUSEBUTTONDOWN, start.x, start.y);
    w.mouse(SDL_MOUSEMOTION, start.x - 40, start.y);  // 160 canvas units left
    // During the drag the strip follows the pointer to 0.8 of a cell; only the release sends it to
    // a whole one, and 1 is the nearest.
    EXPECT_NEAR(carousel.position(), 160.0f / 200, 0.05);
    w.mouse(SDL_MOUSEBUTTONUP, start.x - 40, start.y);
    EXPECT_TRUE(carousel.scrolling());  // snapping to the nearest cell
    w.loop.advance(platform::Seconds(1));
    EXPECT_EQ(carousel.selectedIndex(), 1);
}

TEST(InputRouter, BackKeyIsHeldForAtLeastOneFrame) {
    World w;
    w.router.beginFrame();
    w.key(SDL_KEYDOWN, SDLK_ESCAPE);
    w.key(SDL_KEYUP, SDLK_ESCAPE);  // a quick tap inside one frame
    // The release has already arrived, but the key stays held until the next beginFrame, so code
    // that asks once a frame still sees the tap.
    EXPECT_TRUE(w.stage.backHeld());
    w.router.beginFrame();
    EXPECT_FALSE(w.stage.backHeld());

    w.key(SDL_KEYDOWN, SDLK_AC_BACK);
    w.router.beginFrame();
    EXPECT_TRUE(w.stage.backHeld());  // still down
}

TEST(InputRouter, TypingReachesTheFocusedField) {
    World w;
    auto& field = boxAt(w.stage.root(), "field", {540, 960}, {800, 120}).addComponent<InputField>();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "नमस्ते", sizeof text.text.text);
    w.send(text);
    EXPECT_EQ(field.text(), "");  // nothing focused yet

    w.click({540, 960});
    ASSERT_EQ(w.stage.focused(), &field);
    SDL_strlcpy(text.text.text, "ab", sizeof text.text.text);
    w.send(text);
    w.key(SDL_KEYDOWN, SDLK_BACKSPACE);
    EXPECT_EQ(field.text(), "a");
    w.key(SDL_KEYDOWN, SDLK_RETURN);
    EXPECT_EQ(w.stage.focused(), nullptr);
}

TEST(InputRouter, OpenDropdownListPicksRowsAndClosesOnAPressOutside) {
    rendertest::PaintWorld p;
    auto& dropdown =
        boxAt(p.stage.root(), "choice", {540, 400}, {600, 100}).addComponent<Dropdown>();
    dropdown.setOptions({"2", "3", "4"});
    InputRouter router(p.stage);
    // The router gets a pointer to the painter's open list, not a copy; tap draws after each
    // release so the painter has caught up before the next one.
    router.watchDropdowns(&p.painter->openDropdown());
    auto tap = [&](Vec2 canvas) {
        const Vec2 px = p.box.canvasToPixel(canvas);
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(px.x);
        e.button.y = static_cast<int>(px.y);
        e.type = SDL_MOUSEBUTTONDOWN;
        router.handle(e, p.box);
        e.type = SDL_MOUSEBUTTONUP;
        router.handle(e, p.box);
        p.draw();
    };
    p.draw();
    tap({540, 400});
    ASSERT_TRUE(dropdown.expanded());
    tap({540, 720});  // the third row
    EXPECT_FALSE(dropdown.expanded());
    // The value is a row index counted from 0: 2 means the third option, "4", not the option
    // reading "2".
    EXPECT_EQ(dropdown.value(), 2);

    tap({540, 400});
    ASSERT_TRUE(dropdown.expanded());
    tap({540, 1500});  // outside: closes, chooses nothing
    EXPECT_FALSE(dropdown.expanded());
    EXPECT_EQ(dropdown.value(), 2);
}

TEST(InputRouter, AFlungCarouselGlidesOnAndAHeldOneSnaps) {
    struct Case {
        const char* what;
        Uint32 moveTime;     // ms of the move that covers 160 canvas units
        Uint32 releaseTime;  // ms at the release
        int rest;
    };
    // Each case moves 0.8 of a cell. In 40 ms that is 20 cells a second, and 0.8 + 3 = 3.8 rounds
    // to 4. Over a whole second it is too slow to glide, so 0.8 rounds to 1. In the last case 360
    // ms pass between the fast move and the release, and its speed no longer counts.
    const Case cases[] = {
        {"flung: 20 cells a second glide the longest way, 3 cells on", 40, 45, 4},
        {"dragged slowly: the nearest cell", 1000, 1010, 1},
        {"held still before letting go: the nearest cell", 40, 400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Node& strip = boxAt(w.stage.root(), "carousel", {540, 960}, {1000, 400});
        auto& carousel = strip.addComponent<Carousel>();
        carousel.setItemCount(6);
        carousel.setCellSize(200);
        carousel.jumpTo(0);
        auto at = [&](Uint32 type, Vec2 canvas, Uint32 time) {
            const SDL_Point p = w.point(canvas);
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = p.x;
                e.motion.y = p.y;
                e.motion.timestamp = time;
            } else {
                e.button.x = p.x;
                e.button.y = p.y;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.timestamp = time;
            }
            w.send(e);
        };
        at(SDL_MOUSEBUTTONDOWN, {800, 960}, 0);
        at(SDL_MOUSEMOTION, {760, 960}, c.moveTime / 2);
        at(SDL_MOUSEMOTION, {640, 960}, c.moveTime);  // 160 units: 0.8 of a cell
        at(SDL_MOUSEBUTTONUP, {640, 960}, c.releaseTime);
        // The cell is chosen at the release; the position reaches it as the loop advances.
        EXPECT_EQ(carousel.selectedIndex(), c.rest);
        w.loop.advance(platform::Seconds(2));
        EXPECT_NEAR(carousel.position(), static_cast<float>(c.rest), 1e-4);
    }
}
