// The desktop's device services making their real calls on a real X display
// (run by under-xvfb.sh): text goes to the system clipboard and comes back
// from it, and an address is handed to the desktop's opener (xdg-open,
// here a stand-in on the PATH that writes down what it was given) while a
// refused one never reaches it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <SDL.h>
#include <unistd.h>

#include "platform/device/Clipboard.h"
#include "platform/device/LinkOpener.h"

namespace platform::device {
namespace {

class DesktopDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* why = std::getenv("LUDO_NO_DISPLAY")) GTEST_SKIP() << "no display: " << why;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no X display: " << SDL_GetError();
        video_ = true;
        std::filesystem::remove_all(bin_);
        std::filesystem::create_directories(bin_);
        const auto opener = bin_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_.string()
                              << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (bin_.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    void TearDown() override {
        if (video_) SDL_Quit();
        std::filesystem::remove_all(bin_);
    }
    std::string opened() const {
        std::ifstream in(opened_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // SDL starts the opener detached and returns at once: wait (up to 5 s)
    // for the stand-in to have written down `lines` addresses.
    std::string openedOnceWritten(std::size_t lines) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string text = opened();
        while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = opened();
        }
        return text;
    }

    std::filesystem::path bin_ =
        std::filesystem::temp_directory_path() / ("ludo-desktop-" + std::to_string(::getpid()));
    std::filesystem::path opened_ = bin_ / "opened.txt";
    bool video_ = false;
};

TEST_F(DesktopDevices, ClipboardAndLinksMakeTheirRealCalls) {
    SdlClipboard clipboard;
    const std::string invitation = "Hey I am playing Ludo Tavolin \n code AB12 ✓";
    ASSERT_TRUE(clipboard.setText(invitation).ok());
    const Result<std::string> back = clipboard.text();
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, invitation);

    SdlLinkOpener links;
    EXPECT_FALSE(links.open("file:///etc/passwd").ok());
    const Status opened = links.open("https://ludotavolin.example/app");
    EXPECT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(links.open("mailto:support@ludotavolin.example?subject=Help").ok());
    // Two detached openers may finish in either order.
    std::stringstream lines(openedOnceWritten(2));
    std::multiset<std::string> got;
    for (std::string line; std::getline(lines, line);) got.insert(line);
    EXPECT_EQ(got, (std::multiset<std::string>{"https://ludotavolin.example/app",
                                               "mailto:support@ludotavolin.example?subject=Help"}));
}

}  // namespace
}  // namespace platform::device
