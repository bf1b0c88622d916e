// The texture cache on a software renderer: pictures kept at the detail they
// are drawn with, shared between keys of one file, and let go once the
// screen no longer shows them.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/RenderTestKit.h"
#include "platform/render/TextureCache.h"

using namespace platform::render;
using platform::ui::Vec2;

namespace {

// Pictures under <build>/cache-<pid>/Texture/Cache/ (one folder per
// process, as ctest runs the cases in parallel):
//   "Cache/halves"   256×256, left half red, right half blue
//   "Cache/tall"     64×256
//   "Cache/big-a".."Cache/big-d"  1024×1024 (4 MiB as a texture)
//   "Cache/broken"   a file that is not a picture
std::filesystem::path writePictures() {
    const std::filesystem::path root =
        std::filesystem::path(LUDO_TEST_OUTPUT) / ("cache-" + std::to_string(::getpid()));
    const std::filesystem::path dir = root / "Texture" / "Cache";
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, int w, int h) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        const SDL_Rect right{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s.get(), &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        IMG_SavePNG(s.get(), (dir / (name + ".png")).c_str());
    };
    write("halves", 256, 256);
    write("tall", 64, 256);
    for (const char* name : {"big-a", "big-b", "big-c", "big-d"}) write(name, 1024, 1024);
    std::ofstream(dir / "broken.png") << "not a picture";
    return root;
}

const std::filesystem::path& pictureFolder() {
    static const std::filesystem::path folder = writePictures();
    return folder;
}

struct World {
    std::filesystem::path folder = pictureFolder();
    SurfacePtr target;
    SDL_Renderer* renderer = nullptr;
    FolderSpriteSource sprites{folder.string()};
    std::unique_ptr<TextureCache> cache;

    World() {
        rendertest::startLibraries();
        target.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer = SDL_CreateSoftwareRenderer(target.get());
        cache = std::make_unique<TextureCache>(renderer, &sprites);
    }
    ~World() {
        cache.reset();
        SDL_DestroyRenderer(renderer);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

Vec2 textureSize(const Texture& t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t.texture.get(), nullptr, nullptr, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

TEST(TextureCache, KeepsPicturesAtTheDetailTheyAreDrawnWith) {
    const struct {
        Vec2 drawn;
        Fit fit;
        int level;
    } cases[] = {
        {{256, 256}, Fit::Stretch, 0},   {{300, 300}, Fit::Stretch, 0},
        {{128, 128}, Fit::Stretch, 1},   {{100, 60}, Fit::Stretch, 1},  // the larger side decides
        {{100, 60}, Fit::KeepAspect, 2},  // only the fitted part is drawn
        {{16, 16}, Fit::Stretch, 4},     {{1, 1}, Fit::Stretch, 4},  // never below 1/16
    };
    for (const auto& c : cases) {
        World w;
        const Texture* t = w.cache->get("Cache/halves", c.drawn, c.fit);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(w.cache->levelOf("Cache/halves"), c.level) << c.drawn.x << "×" << c.drawn.y;
        // The picture's own size, whatever the texture holds.
        EXPECT_EQ(t->width, 256);
        EXPECT_EQ(t->height, 256);
        const float side = static_cast<float>(256 >> c.level);
        EXPECT_EQ(textureSize(*t).x, side);
        EXPECT_EQ(w.cache->bytes(), static_cast<std::size_t>(side * side * 4));
    }
    World w;
    w.cache->get("Cache/halves");
    EXPECT_EQ(w.cache->levelOf("Cache/halves"), 0);
}

TEST(TextureCache, DrawnLargerItIsReadAgainFinerButNeverCoarser) {
    World w;
    w.cache->get("Cache/tall", {16, 64});
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), 2);
    const auto loads = w.cache->loads();
    w.cache->get("Cache/tall", {8, 32});  // smaller: the finer picture serves
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), 2);
    EXPECT_EQ(w.cache->loads(), loads);

    const Texture* finer = w.cache->get("Cache/tall", {64, 256});
    ASSERT_NE(finer, nullptr);
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), 0);
    EXPECT_EQ(textureSize(*finer).y, 256);
    EXPECT_GT(w.cache->loads(), loads);

    // Once the file is gone, the coarser picture still serves.
    World gone;
    gone.cache->get("Cache/tall", {16, 64});
    std::filesystem::rename(gone.folder / "Texture/Cache/tall.png",
                            gone.folder / "Texture/Cache/tall.moved");
    const Texture* kept = gone.cache->get("Cache/tall", {64, 256});
    std::filesystem::rename(gone.folder / "Texture/Cache/tall.moved",
                            gone.folder / "Texture/Cache/tall.png");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(gone.cache->levelOf("Cache/tall"), 2);
}

TEST(TextureCache, ReducedPicturesKeepTheirColours) {
    World w;
    const Texture* t = w.cache->get("Cache/halves", {64, 64});
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(w.cache->levelOf("Cache/halves"), 2);
    SDL_RenderCopy(w.renderer, t->texture.get(), nullptr, nullptr);
    SDL_RenderFlush(w.renderer);
    auto pixel = [&](int x, int y) {
        const auto* row = static_cast<const Uint8*>(w.target->pixels) + y * w.target->pitch;
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], w.target->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    EXPECT_EQ(pixel(10, 30), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(53, 30), (std::array<int, 3>{0, 0, 255}));
}

TEST(TextureCache, KeysOfOneFileShareItsTexture) {
    World w;
    const Texture* a = w.cache->get("Cache/halves");
    const Texture* b = w.cache->get("Content/Texture/Cache/halves.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(w.cache->size(), 1u);
}

TEST(TextureCache, PicturesOffTheScreenAreLetGo) {
    World w;
    // Drawn in every paint, or only in the first.
    w.cache->get("Cache/halves", {64, 64});
    w.cache->get("Cache/tall", {16, 64});
    w.cache->endFrame();
    auto paintHalves = [&] {
        w.cache->get("Cache/halves", {64, 64});
        w.cache->endFrame();
    };
    for (std::uint64_t i = 1; i < TextureCache::kUnusedFrames; ++i) paintHalves();
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), 2);
    paintHalves();  // the kUnusedFrames-th paint without it
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), -1);
    EXPECT_EQ(w.cache->levelOf("Cache/halves"), 2);
    EXPECT_NE(w.cache->get("Cache/tall", {16, 64}), nullptr);  // read again when drawn

    // On request: all the last paint did not draw.
    w.cache->endFrame();
    w.cache->get("Cache/halves", {64, 64});
    w.cache->endFrame();
    const auto loads = w.cache->loads();
    w.cache->releaseUnused();
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), -1);
    EXPECT_EQ(w.cache->levelOf("Cache/halves"), 2);
    EXPECT_NE(w.cache->loads(), loads);  // freed addresses may come back
}

TEST(TextureCache, PastTheBudgetPicturesOffTheScreenGoFirst) {
    World w;
    constexpr std::size_t kBig = 1024 * 1024 * 4;
    static_assert(2 * kBig >= TextureCache::kBudgetBytes);
    auto paint = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) ASSERT_NE(w.cache->get(key), nullptr) << key;
        w.cache->endFrame();
    };
    paint({"Cache/big-a", "Cache/big-c"});
    paint({"Cache/big-b", "Cache/big-c"});  // held up to the budget, a stays
    EXPECT_EQ(w.cache->size(), 3u);

    // Reading d frees the least recently drawn until the budget is met.
    paint({"Cache/big-d"});
    EXPECT_EQ(w.cache->levelOf("Cache/big-a"), -1);
    EXPECT_EQ(w.cache->size(), 3u);

    // What a paint draws is never freed for it, even past the budget.
    paint({"Cache/big-b", "Cache/big-c", "Cache/big-d", "Cache/big-a"});
    EXPECT_EQ(w.cache->size(), 4u);
    EXPECT_EQ(w.cache->bytes(), 4 * kBig);
}

TEST(TextureCache, DeferredReadsAreNotedThenReadTogetherAtTheFinestDetailAskedFor) {
    World w;
    w.cache->deferReads(true);
    EXPECT_EQ(w.cache->get("Cache/halves", {64, 64}), nullptr);
    EXPECT_EQ(w.cache->get("Content/Texture/Cache/halves.png", {256, 256}), nullptr);
    EXPECT_EQ(w.cache->get("Cache/tall", {16, 64}), nullptr);
    EXPECT_EQ(w.cache->get("Cache/broken", {64, 64}), nullptr);
    for (const char* b : {"Cache/big-a", "Cache/big-b", "Cache/big-c"})
        EXPECT_EQ(w.cache->get(b, {64, 64}), nullptr);
    EXPECT_EQ(w.cache->size(), 0u);  // nothing read yet
    w.cache->deferReads(false);

    EXPECT_TRUE(w.cache->readDeferred());
    EXPECT_EQ(w.cache->levelOf("Cache/halves"), 0);  // the larger of its two draws
    EXPECT_EQ(w.cache->levelOf("Cache/tall"), 2);
    EXPECT_EQ(w.cache->levelOf("Cache/big-c"), 4);
    EXPECT_EQ(w.cache->levelOf("Cache/broken"), -1);
    const auto loads = w.cache->loads();
    const Texture* halves = w.cache->get("Cache/halves", {64, 64});
    ASSERT_NE(halves, nullptr);
    EXPECT_EQ(textureSize(*halves), (Vec2{256, 256}));
    EXPECT_EQ(w.cache->loads(), loads);  // held: nothing read again

    // The file that did not decode is missing from now on, deferred or not.
    w.cache->deferReads(true);
    EXPECT_EQ(w.cache->get("Cache/broken", {64, 64}), nullptr);
    w.cache->deferReads(false);
    EXPECT_FALSE(w.cache->readDeferred());
    EXPECT_EQ(w.cache->get("Cache/broken", {64, 64}), nullptr);
}

TEST(TextureCache, ADeferredFinerReadKeepsTheCoarserPictureUntilItIsDone) {
    World w;
    const Texture* coarse = w.cache->get("Cache/halves", {64, 64});
    ASSERT_NE(coarse, nullptr);
    w.cache->endFrame();
    w.cache->deferReads(true);
    EXPECT_EQ(w.cache->get("Cache/halves", {256, 256}), coarse);  // serves meanwhile
    EXPECT_EQ(w.cache->levelOf("Cache/halves"), 2);
    w.cache->deferReads(false);
    EXPECT_TRUE(w.cache->readDeferred());
    EXPECT_EQ(w.cache->levelOf("Cache/halves"), 0);
}

TEST(TextureCache, APictureWhoseFileWentServesAtItsLevelWithoutReadingAgain) {
    for (bool deferred : {true, false}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        World w;
        const auto dir = w.folder / "Texture" / "Cache";
        std::filesystem::copy_file(dir / "halves.png", dir / "going.png",
                                   std::filesystem::copy_options::overwrite_existing);
        const Texture* coarse = w.cache->get("Cache/going", {64, 64});
        ASSERT_NE(coarse, nullptr);
        std::filesystem::remove(dir / "going.png");
        // Drawn larger: the finer read fails once, and the coarse picture serves.
        w.cache->deferReads(deferred);
        EXPECT_EQ(w.cache->get("Cache/going", {256, 256}), coarse);
        w.cache->deferReads(false);
        EXPECT_EQ(w.cache->readDeferred(), deferred);
        w.cache->endFrame();

        // From then on neither way tries the disk again.
        const auto loads = w.cache->loads();
        w.cache->deferReads(true);
        EXPECT_EQ(w.cache->get("Cache/going", {256, 256}), coarse);
        w.cache->deferReads(false);
        EXPECT_FALSE(w.cache->readDeferred());
        EXPECT_EQ(w.cache->get("Cache/going", {256, 256}), coarse);
        EXPECT_EQ(w.cache->loads(), loads);
        EXPECT_EQ(w.cache->levelOf("Cache/going"), 2);
    }
}
