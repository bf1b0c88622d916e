/*
 * Checks when the log viewer turns logging on, how many lines it keeps, how it breaks them into
 * rows and how it reads colour markup. The tests that use the viewer activate the shell's reporter
 * node, write through the static platform Log and run a frame before they look at lines(). The
 * node must be active first, since a line logged while it is inactive is dropped. The markup test
 * needs no shell and calls parseLogLine directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include "account/LogViewer.h"
#include "account/ShellWorld.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"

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
    // Joining at once fixes the order, so the worker's line is surely the third, and the viewer
    // takes it in on the next frame like the others.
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
    // Still three: the line written while logging was off was not queued for later, and the
    // earlier ones survived hiding.
    EXPECT_EQ(viewer->lines().size(), 3u);
    reporter->setActive(false);
}

TEST(LogViewer, KeepsOnlyTheLatestLines) {
    ShellWorld w;
    platform::ui::Node* reporter = w.shell->reporter();
    reporter->setActive(true);
    for (std::size_t i = 0; i < LogViewer::kMaxLines + 25; ++i) Log::info(std::to_string(i));
    // This frame fills the list before "last" arrives, so both a bulk overflow and a single later
    // line have to push old lines out.
    w.frames(1);
    Log::info("last");
    w.frames(2);
    const auto lines = reporter->getComponent<LogViewer>()->lines();
    ASSERT_EQ(lines.size(), LogViewer::kMaxLines);
    EXPECT_EQ(lines.back().text, "last");
    EXPECT_EQ(lines.front().text, std::to_string(26));
}

// Counts UTF-8 characters.
std::size_t characters(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so each byte that is not one starts a
    // character. C3 AF counts as one, and a lone C3 also counts as one.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TEST(LogViewer, LinesBreakAndWrapIntoRowsThatNeitherOverlapNorRunOffTheRight) {
    ShellWorld w;
    platform::ui::Node* reporter = w.shell->reporter();
    reporter->setActive(true);
    auto* viewer = reporter->getComponent<LogViewer>();
    const std::size_t columns = viewer->columns();
    // The three-part entry must come back unwrapped, and its longest part has 20 characters, so
    // the view has to be comfortably wider.
    ASSERT_GE(columns, 40u);
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
        return text;
    }();
    // Without spaces there is no word to break at, so the text must be cut anywhere. With 3 *
    // columns letters after the prefix it needs at least four rows.
    const std::string url = "https://127.0.0.1:8443/api/v1/appsetting?_version=1.0&_platform=" +
                            std::string(3 * columns, 'x');
    Log::info("short");
    Log::info("appName=Ludo Tavolin\nversionCode=100\nversionName=1.0");
    Log::info(words);
    Log::info(url);
    // Lead bytes without their continuation are not valid UTF-8, but they still have to be counted
    // and wrapped, not dropped.
    Log::info("na\xC3\xAFve " + std::string(columns, '\xC3'));  // broken bytes stay bytes
    w.frames(1);

    const std::vector<LogLine> lines = viewer->lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "short");
    EXPECT_EQ(lines[1].text, "appName=Ludo Tavolin\nversionCode=100\nversionName=1.0");
    for (const LogLine& line : lines) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t end = line.text.find('\n', from);
            const std::string_view piece = std::string_view(line.text).substr(
                from, end == std::string::npos ? end : end - from);
            EXPECT_LE(characters(piece), columns) << piece;
            if (end == std::string::npos) break;
            from = end + 1;
        }
    }
    // Words are kept whole; nothing is lost but the spaces that became breaks.
    EXPECT_EQ(lines[2].text.find("wor\nd"), std::string::npos);
    // A break between words replaces one space, so turning breaks back into spaces must restore
    // the text, its trailing space included.
    std::string rejoined = lines[2].text;
    std::replace(rejoined.begin(), rejoined.end(), '\n', ' ');
    EXPECT_EQ(rejoined, words);
    std::string url2 = lines[3].text;
    // Breaks inside the long word were inserted and replaced nothing, so here they are removed
    // instead.
    url2.erase(std::remove(url2.begin(), url2.end(), '\n'), url2.end());
    EXPECT_EQ(url2, url);

    // Each row is as tall as its printed lines, below the one before, and
    // inside the view the list scrolls in (on the canvas).
    const platform::ui::Node* content = platform::ui::findNode(*reporter, "content");
    ASSERT_NE(content, nullptr);
    // One row for each logged entry, however many printed lines it has.
    ASSERT_EQ(content->childCount(), 5u);
    // Maps two opposite corners, which gives the true box as long as no node is rotated.
    const auto onCanvas = [](const platform::ui::Node& node) {
        const platform::ui::Rect r = node.localRect();
        const platform::ui::Vec2 a = node.localToCanvas().apply({r.x, r.y});
        const platform::ui::Vec2 b = node.localToCanvas().apply({r.x + r.width, r.y + r.height});
        return platform::ui::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const platform::ui::Rect view = onCanvas(*content->parent());
    // Starts at the view's top edge and moves down with each row, so a row that overlaps the one
    // before fails.
    float bottom = view.y;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        const platform::ui::Node& row = *content->child(i);
        const platform::ui::Rect r = onCanvas(row);
        const auto* label = row.getComponent<platform::ui::Label>();
        // An entry with two breaks prints three lines, so its row must be 3 * kLineHeight tall.
        const auto printed = 1 + std::count(label->text().begin(), label->text().end(), '\n');
        EXPECT_FLOAT_EQ(r.height, static_cast<float>(printed) * LogViewer::kLineHeight) << i;
        EXPECT_GE(r.y, bottom) << i;
        EXPECT_GE(r.x, view.x) << i;
        // Measures a full row, not the text at hand, so the widest possible line must fit too. A
        // fixed width per character relies on the mono font checked below.
        EXPECT_LE(r.x + static_cast<float>(columns) * LogViewer::kCharWidth, view.x + view.width)
            << i;
        EXPECT_LE(static_cast<float>(columns) * LogViewer::kCharWidth, r.width) << i;
        EXPECT_EQ(label->font(), "mono");
        bottom = r.y + r.height;
    }
    reporter->setActive(false);
}

TEST(LogViewer, MarkupIsReadNotShown) {
    struct Case {
        const char* line;
        const char* text;
        const char* color;  // nullptr: the level's colour
    };
    // Where several colours occur, the first one wins. An unknown colour still loses its tag but
    // keeps the level's colour, while a lone < or an unclosed tag stays as text.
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
    // An empty line carries no markup, so this is the colour of the level itself.
    const Color info = parseLogLine(Log::Level::Info, "").color;
    for (const Case& c : cases) {
        const LogLine line = parseLogLine(Log::Level::Info, c.line);
        EXPECT_EQ(line.text, c.text) << c.line;
        EXPECT_EQ(line.color, c.color ? *Color::parse(c.color) : info) << c.line;
    }
}

}  // namespace
}  // namespace LudoGame
