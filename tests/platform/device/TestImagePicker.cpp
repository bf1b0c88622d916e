// The picture chooser's answers: a picture read and delivered, cancel and
// error passed on, and files the picture reader refuses (too large, not a
// picture, sides over its limit) turned into messages; through the app's
// own list (a scripted fallback) and through a zenity stand-in on disk.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/core/FrameLoop.h"
#include "platform/device/ImagePicker.h"
#include "platform/media/Picture.h"

namespace platform::device {
namespace {

class ImagePickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Six pixels of four bytes make 24 bytes. The unequal sides let the expected "2x3" catch a
        // swap of width and height.
        media::Picture small{2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 200)};
        ASSERT_TRUE(media::savePng(small, folder / "small.png").ok());
        // One pixel past the side limit but a single row high, so the file stays small and is
        // refused for its side, not for its size in bytes.
        media::Picture wide{media::kMaxPictureSide + 1, 1,
                            std::vector<std::uint8_t>((media::kMaxPictureSide + 1) * 4, 9)};
        ASSERT_TRUE(media::savePng(wide, folder / "wide.png").ok());
        std::ofstream(folder / "notes.png") << "not a picture";
        std::ofstream(folder / "huge.jpg").close();
        // Grows the empty file to one byte past the limit. Its content is no picture either, so
        // the expected "too large" shows that the size is judged before the content.
        std::filesystem::resize_file(folder / "huge.jpg", ImagePicker::kMaxPickedFileBytes + 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Subscribes to the three events and names what arrived.
    void watch(ImagePicker& picker) {
        // Each handler overwrites `got`, so a test resets it before a pick and then sees the last
        // event that arrived.
        subs.push_back(picker.imageLoaded.subscribe([this](const PickedImage& image) {
            got = "image " + image.path.filename().string() + " " +
                  std::to_string(image.picture.width) + "x" + std::to_string(image.picture.height);
        }));
        subs.push_back(
            picker.error.subscribe([this](const std::string& e) { got = "error " + e; }));
        subs.push_back(picker.cancelled.subscribe([this] { got = "cancelled"; }));
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ludo-picker-" + std::to_string(::getpid()));
    FakeClock clock{Seconds(1.0 / 60)};
    FrameLoop loop{clock};
    std::vector<Subscription> subs;
    std::optional<std::string> got;
};

TEST_F(ImagePickerTest, TheAppsListAnswersUnderThePictureRules) {
    ChooserAnswer next;
    // `next` is captured by reference, so one picker gets a new answer each round. The fallback
    // calls `done` inside `pickImage`, which is why the result is checked without advancing a
    // frame.
    DesktopImagePicker picker(
        loop, [&](std::function<void(ChooserAnswer)> done) { done(next); }, {}, PortalUse::Never);
    watch(picker);
    const struct {
        ChooserAnswer answer;
        std::string expected;  // the start of what arrives
    } cases[] = {
        {ChooserAnswer::chosen(folder / "small.png"), "image small.png 2x3"},
        {ChooserAnswer::cancelled(), "cancelled"},
        {ChooserAnswer::failed("no picture list"), "error no picture list"},
        {ChooserAnswer::chosen(folder / "huge.jpg"), "error The picture is too large"},
        {ChooserAnswer::chosen(folder / "notes.png"), "error This picture cannot be used"},
        {ChooserAnswer::chosen(folder / "wide.png"), "error This picture cannot be used"},
        {ChooserAnswer::chosen(folder / "gone.png"), "error The picture could not be read"},
    };
    for (const auto& c : cases) {
        next = c.answer;
        got.reset();
        picker.pickImage();
        ASSERT_TRUE(got) << c.expected;
        EXPECT_EQ(got->substr(0, c.expected.size()), c.expected);
    }
}

TEST_F(ImagePickerTest, ZenityIsRunAndItsAnswerArrivesOnTheMainThread) {
    const struct {
        const char* script;
        std::string expected;
    } cases[] = {
        {"printf '%s\\n' \"$PICKED\"; exit 0", "image small.png 2x3"},
        {"exit 1", "cancelled"},
        {"exit 5", "error the picture chooser failed"},
    };
    const auto zenity = folder / "zenity";
    // The script inherits the path through the environment, so it needs no quoting inside the
    // script text.
    setenv("PICKED", (folder / "small.png").c_str(), 1);
    for (const auto& c : cases) {
        std::ofstream(zenity) << "#!/bin/sh\n" << c.script << "\n";
        // A file made by a stream is not executable, so the script could not be started without
        // this. The temporary stream above is already closed, so the script is complete on disk.
        std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
        DesktopImagePicker picker(loop, {}, zenity, PortalUse::Never);
        watch(picker);
        got.reset();
        picker.pickImage();
        picker.pickImage();  // a second request while the first is open
        // The refusal arrives within the call and leaves the first request open, whose own answer
        // must still come after the reset.
        EXPECT_EQ(got, "error A picture is already being chosen.");
        got.reset();
        // The script runs in real time while the loop's clock is fake, so the limit uses the
        // steady clock. A lost answer then fails the test after ten seconds instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!got && std::chrono::steady_clock::now() < until) loop.advanceFrames(1);
        EXPECT_EQ(got, c.expected) << c.script;
        // Drops the handlers while this round's picker still exists; the next round subscribes to
        // a new one.
        subs.clear();
    }
}

}  // namespace
}  // namespace platform::device
