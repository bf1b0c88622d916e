/*
 * Checks the picture cache from request to file: a web picture is downloaded, saved as PNG under a
 * name that is its saving time in milliseconds, and its path is stored in the preferences under
 * its address. On the next request that name decides whether the file is fresh or is shown once
 * more and replaced. A local peer serves the pictures, and downloads finish only while the loop
 * runs, so what the tests see before settle() came from disk. Each test works in its own folder.
 */
#include "session/PictureLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/media/PictureBytes.h"
#include "platform/ui/Stage.h"
#include "session/RestWorld.h"

namespace LudoGame {
namespace {

using testing::kStartMs;
using testpeer::Reply;
using testpictures::Format;

constexpr std::int64_t kHourMs = 3'600'000;

// Calendar time that stands still: pictures saved in the same millisecond.
class FrozenEpochClock final : public EpochClock {
  public:
    std::int64_t nowMs() const override { return kStartMs; }
};

// The members are built in the order they stand, and the loader needs world and folder, so both
// come before it. The constructor body runs last, when picture is ready to be encoded for the
// peer.
class PictureLoaderTest : public ::testing::Test {
  protected:
    // Process id and test name keep parallel runs apart; clearing the folder first removes what a
    // crashed run with the same id may have left.
    static std::filesystem::path freshFolder() {
        auto path = std::filesystem::temp_directory_path() /
                    ("picture-cache-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        return path;
    }
    PictureLoaderTest() {
        png = testpictures::encode(picture, Format::Png);
        world.peer.on("GET", "/upload/a.png", Reply{200, png, "image/png"});
    }
    ~PictureLoaderTest() override { std::filesystem::remove_all(folder); }

    // The base address already ends in a slash, so paths are given without a leading one:
    // "upload/a.png" is requested as "/upload/a.png".
    std::string url(const std::string& path) const { return world.peer.baseUrl() + path; }
    // Keeps each answer in order of arrival, with nullopt for a picture that could not be had, so
    // the size of sprites counts the callbacks.
    PictureLoader::SpriteCallback record() {
        return [this](std::optional<std::string> sprite) { sprites.push_back(std::move(sprite)); };
    }
    // A failed ASSERT leaves only this helper; the test that called it goes on and may fail again
    // further down.
    void settle() { ASSERT_TRUE(world.settle()); }
    std::filesystem::path image() const { return folder / "image"; }
    // A file of the cache saved during this test: in the folder, named by
    // an instant between the start and now.
    bool savedNow(const std::optional<std::string>& sprite) const {
        if (!sprite) return false;
        const std::filesystem::path path(*sprite);
        // The whole file name is the number, without an extension. A name that does not start with
        // a number would make stoll throw and end the test.
        const std::int64_t at = std::stoll(path.filename().string());
        return path.parent_path() == image() && at >= kStartMs && at <= world.epoch.nowMs();
    }

    testing::RestWorld world;
    std::filesystem::path folder = freshFolder();
    platform::media::Picture picture = testpictures::pattern(6, 4);
    std::string png;
    PictureLoader loader{{world.rest, *world.preferences, world.epoch}, folder / "image"};
    platform::ui::Stage stage{world.loop};
    platform::ui::Image& target =
        stage.root().addChild("avatar").addComponent<platform::ui::Image>();
    std::vector<std::optional<std::string>> sprites;
};

TEST_F(PictureLoaderTest, DownloadIsSavedAsPngNamedByTimeThenServedFromTheFreshFile) {
    loader.loadImage(url("upload/a.png"), &target, record());
    // Nothing is cached yet, so the call itself must not answer.
    EXPECT_TRUE(sprites.empty());
    settle();
    ASSERT_EQ(sprites.size(), 1u);
    ASSERT_TRUE(savedNow(sprites[0]));
    const std::filesystem::path saved = *sprites[0];
    EXPECT_EQ(target.sprite(), saved.string());
    EXPECT_EQ(world.preferences->getString(url("upload/a.png")), saved.string());
    // PNG is lossless, so the pixels can be compared for equality.
    EXPECT_EQ(platform::media::loadPicture(saved).value(), picture);
    const auto request = world.peer.requests().at(0);
    EXPECT_EQ(request.target, "/upload/a.png");  // no app parameters
    EXPECT_EQ(request.authorization, "");

    // A day later to the millisecond the file is still fresh.
    world.advanceMs(24 * kHourMs - 1000);
    loader.loadImage(url("upload/a.png"), &target, record());
    // The second answer is there before the loop runs: a fresh file is served inside the call.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1], saved.string());
    settle();
    // Settling first gives a needless second download the chance to show up in the count.
    EXPECT_EQ(world.peer.count(), 1u);
}

TEST_F(PictureLoaderTest, StaleFileIsShownThenDeletedAndReplaced) {
    loader.loadImage(url("upload/a.png"), &target, record());
    settle();
    const std::filesystem::path first = *sprites.at(0);
    world.advanceMs(25 * kHourMs);
    loader.loadImage(url("upload/a.png"), &target, record());
    // One request for a stale picture answers twice, at once with the old file and again after the
    // download.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1], first.string());  // the stale picture first
    // The old file is already gone when loadImage returns, before its successor has arrived, so
    // the path just handed out no longer names a file.
    EXPECT_FALSE(std::filesystem::exists(first));
    settle();
    ASSERT_EQ(sprites.size(), 3u);
    ASSERT_TRUE(sprites[2]);
    EXPECT_NE(*sprites[2], first.string());
    EXPECT_TRUE(std::filesystem::exists(*sprites[2]));
    EXPECT_EQ(target.sprite(), *sprites[2]);
    EXPECT_EQ(world.preferences->getString(url("upload/a.png")), *sprites[2]);
}

TEST_F(PictureLoaderTest, OnlyPngAndJpegRepliesAreKept) {
    world.peer.on("GET", "/b.jpg",
                  Reply{200, testpictures::encode(picture, Format::Jpeg), "image/jpeg"});
    world.peer.on("GET", "/c.gif", Reply{200, png, "image/gif"});
    world.peer.on("GET", "/d.html", Reply{200, "<html/>", "text/html"});
    world.peer.on("GET", "/e.png", Reply{200, "not a picture", "image/png"});
    world.peer.on("GET", "/f.png", Reply{404, "", "image/png"});
    // A marker value, to show that failures leave the picture on screen as it was.
    target.setSprite("before");
    // Five ways to fail: a GIF type on sound PNG bytes, an HTML page, a PNG type on bytes that do
    // not decode, a 404, and an address the peer does not know. The first shows that the declared
    // type alone can rule a reply out.
    for (const char* path : {"c.gif", "d.html", "e.png", "f.png", "nowhere.png"}) {
        loader.loadImage(url(path), &target, record());
        settle();
        EXPECT_FALSE(world.preferences->hasKey(url(path))) << path;
    }
    // Each failure still calls back, with nullopt, so a caller waiting for a picture is not left
    // hanging.
    EXPECT_EQ(sprites, std::vector<std::optional<std::string>>(5, std::nullopt));
    EXPECT_EQ(target.sprite(), "before");
    // The folder may exist or not, as long as no file was left in it.
    EXPECT_FALSE(std::filesystem::exists(image()) && !std::filesystem::is_empty(image()));

    loader.loadImage(url("b.jpg"), nullptr, record());
    settle();
    ASSERT_TRUE(sprites.back());
    // The JPEG was converted on saving: the file begins with the PNG signature.
    EXPECT_TRUE(testpictures::readFile(*sprites.back()).starts_with("\x89PNG"));
    EXPECT_EQ(target.sprite(), "before");  // no target given
}

TEST_F(PictureLoaderTest, PicturesSavedInTheSameMillisecondGetTheirOwnFiles) {
    FrozenEpochClock frozen;
    PictureLoader sameMs({world.rest, *world.preferences, frozen}, image());
    world.peer.on("GET", "/upload/b.png", Reply{200, png, "image/png"});
    sameMs.loadImage(url("upload/a.png"), nullptr, record());
    sameMs.loadImage(url("upload/b.png"), nullptr, record());
    settle();
    ASSERT_EQ(sprites.size(), 2u);
    ASSERT_TRUE(sprites[0] && sprites[1]);
    EXPECT_NE(*sprites[0], *sprites[1]);
    // A set, because either download may finish first.
    const std::set<std::string> names = {std::filesystem::path(*sprites[0]).filename().string(),
                                         std::filesystem::path(*sprites[1]).filename().string()};
    // The first file takes the frozen instant; the second finds that name taken and moves on by
    // one millisecond.
    EXPECT_EQ(names,
              (std::set<std::string>{std::to_string(kStartMs), std::to_string(kStartMs + 1)}));
    EXPECT_EQ(platform::media::loadPicture(*sprites[0]).value(), picture);
    EXPECT_EQ(platform::media::loadPicture(*sprites[1]).value(), picture);
}

TEST_F(PictureLoaderTest, AFileNameThatIsNotATimeIsShownLoggedAndReplaced) {
    std::filesystem::create_directories(image());
    const auto odd = image() / "avatar.png";
    // A real picture, so that only its name is at odds with the cache.
    ASSERT_TRUE(platform::media::savePng(picture, odd).ok());
    world.preferences->setString(url("upload/a.png"), odd.string());
    std::vector<std::string> lines;
    platform::Log::setEnabled(true);
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    loader.loadImage(url("upload/a.png"), &target, record());
    // The sink refers to the local lines and is taken out before the loop runs, so the message has
    // to be logged within loadImage.
    platform::Log::setSink({});
    platform::Log::setEnabled(false);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0], odd.string());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("Exception: ")) << lines[0];
    EXPECT_NE(lines[0].find(" filename=avatar.png"), std::string::npos) << lines[0];
    settle();
    // A name without a readable time is treated like a stale one: shown first, then replaced by a
    // download.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_TRUE(savedNow(sprites[1]));
}

TEST_F(PictureLoaderTest, APathOutsideTheCacheFolderIsNeitherReadNorDeleted) {
    std::filesystem::create_directories(folder);
    const auto outside = folder / "0";  // an old time, so it would count as stale
    ASSERT_TRUE(platform::media::savePng(picture, outside).ok());
    world.preferences->setString(url("upload/a.png"), outside.string());
    loader.loadImage(url("upload/a.png"), &target, record());
    // The path in the preferences is not trusted blindly: a file outside the image folder is
    // passed over, although it exists and decodes.
    EXPECT_TRUE(sprites.empty());
    settle();
    EXPECT_TRUE(std::filesystem::exists(outside));
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_TRUE(savedNow(sprites[0]));
}

TEST_F(PictureLoaderTest, DownloadsFinishingAfterTheLoaderIsGoneAreDropped) {
    {
        PictureLoader shortLived({world.rest, *world.preferences, world.epoch}, image());
        // The loader is destroyed at the end of this block with its download still under way.
        shortLived.loadImage(url("upload/a.png"), &target, record());
    }
    settle();
    // The request did reach the peer, so the missing callback and preference come from the loader
    // being gone, not from a request never sent.
    EXPECT_EQ(world.peer.count(), 1u);
    EXPECT_TRUE(sprites.empty());
    EXPECT_FALSE(world.preferences->hasKey(url("upload/a.png")));
}

TEST_F(PictureLoaderTest, ATargetDestroyedMeanwhileIsLeftAlone) {
    loader.loadImage(url("upload/a.png"), &target, record());
    // The loader must notice that the image has gone before it sets the sprite; the callback still
    // gets the saved file.
    target.node().destroy();
    settle();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_TRUE(sprites[0]);
}

}  // namespace
}  // namespace LudoGame
