#include <gtest/gtest.h>

#include <thread>

#include "account/LogViewer.h"
#include "account/ShellWorld.h"

namespace LudoGame {
namespace {

using platform::Log;
using platform::ui::Color;
using test::ShellWorld;

TEST(LogViewer, LoggingIsOnExactlyWhileTheViewerIsActive) {
    ShellWorld w;
    platform::ui::Node* reporter = w.shell->reporter();
    ASSERT_NE(reporter, nullptr);
    auto* viewer = reporter->getComponent<LogViewer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(Log::enabled());

    reporter->setActive(true);
    EXPECT_TRUE(Log::enabled());
    Log::info(Log::color("connected", "#2db24a"));
    Log::warning("slow frame");
    std::thread([] { Log::error("from a worker"); }).join();
    w.frames(1);
    const std::vector<LogLine> lines = viewer->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "connected");
    EXPECT_EQ(lines[0].color, *Color::parse("#2db24a"));
    EXPECT_EQ(lines[1].text, "slow frame");
    EXPECT_EQ(lines[2].text, "from a worker");
    EXPECT_NE(lines[1].color, lines[2].color);

    reporter->setActive(false);
    EXPECT_FALSE(Log::enabled());
    Log::info("not shown");
    reporter->setActive(true);
    w.frames(1);
    EXPECT_EQ(viewer->lines().size(), 3u);
    reporter->setActive(false);
}

TEST(LogViewer, KeepsOnlyTheLatestLines) {
    ShellWorld w;
    platform::ui::Node* reporter = w.shell->reporter();
    reporter->setActive(true);
    for (std::size_t i = 0; i < LogViewer::kMaxLines + 25; ++i) Log::info(std::to_string(i));
    w.frames(1);
    Log::info("last");
    w.frames(2);
    const auto lines = reporter->getComponent<LogViewer>()->lines();
    ASSERT_EQ(lines.size(), LogViewer::kMaxLines);
    EXPECT_EQ(lines.back().text, "last");
    EXPECT_EQ(lines.front().text, std::to_string(26));
}

TEST(LogViewer, MarkupIsReadNotShown) {
    struct Case {
        const char* line;
        const char* text;
        const char* color;  // nullptr: the level's colour
    };
    const Case cases[] = {
        {"plain", "plain", nullptr},
        {"<color='#ff0000'>red</color> tail", "red tail", "#ff0000"},
        {"<color=\"#00ff00\">green</color>", "green", "#00ff00"},
        {"<color=#0000ff>blue</color>", "blue", "#0000ff"},
        {"a <color='#ff0000'>b</color> <color='#00ff00'>c</color>", "a b c", "#ff0000"},
        {"<color='nonsense'>x</color>", "x", nullptr},
        {"1 < 2 and <b>", "1 < 2 and <b>", nullptr},
        {"cut <color='#ff0000'", "cut <color='#ff0000'", nullptr},
    };
    const Color info = parseLogLine(Log::Level::Info, "").color;
    for (const Case& c : cases) {
        const LogLine line = parseLogLine(Log::Level::Info, c.line);
        EXPECT_EQ(line.text, c.text) << c.line;
        EXPECT_EQ(line.color, c.color ? *Color::parse(c.color) : info) << c.line;
    }
}

}  // namespace
}  // namespace LudoGame
