// An idle screen costs a walk of the tree and a comparison: no drawing and
// no allocation. Counts every operator new of the program while frames run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/render/FrontEnd.h"
#include "platform/render/RenderTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The non-throwing form too, as its pointers come back to the deletes here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace platform::ui;
using namespace platform::render;

TEST(IdleFrame, DrawsNothingAndAllocatesNothing) {
    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};
    Stage stage{loop};
    FolderSpriteSource sprites{rendertest::spriteFolder()};
    WindowOptions options;
    options.display = Display::Headless;
    options.width = rendertest::kWidth;
    options.height = rendertest::kHeight;
    auto window = Window::open(options);
    ASSERT_TRUE(window) << window.error();
    FrontEnd frontEnd(loop, stage, **window, &sprites, FontFiles::system());

    // A screen of rows: picture, text, button.
    for (int i = 0; i < 20; ++i) {
        Node& row = rendertest::boxAt(stage.root(), "row", {540, 100.0f + 90.0f * i}, {1000, 80});
        row.addComponent<Image>("Test/white").setColor(Color::rgb8(40, 40, 90));
        Node& text = row.addChild("text");
        text.addComponent<Label>("Row " + std::to_string(i));
        row.addComponent<Button>();
    }
    rendertest::boxAt(stage.root(), "field", {540, 1900}, {800, 40}).addComponent<InputField>();

    loop.advanceFrames(3);  // the first frame draws, loads and fills the caches
    const auto drawn = frontEnd.framesDrawn();
    const long before = allocations.load();
    loop.advanceFrames(30);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(frontEnd.framesDrawn(), drawn);
}
