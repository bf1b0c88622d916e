/*
 * Measures real strings in the system fonts and compares the results with each other, as exact
 * pixel sizes depend on those fonts. The fixture starts SDL_ttf and turns a string, a wrap width
 * and a font name into a size. Widths of single words and parts then serve as yardsticks for mixed
 * scripts, shaping and line breaks, while the alignment test searches rendered pixels for ink.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/TextLayout.h"

namespace {

using platform::render::FontFiles;
using platform::render::Script;
using platform::render::TextLayout;
using platform::render::TextSize;
using platform::render::TextStyle;

struct Layout : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0) << TTF_GetError(); }
    TextLayout layout{FontFiles::system()};
    // The pixel size is 40 in each call, so sizes from different calls can be compared; a wrap of
    // 0 sets no limit.
    TextSize size(const std::string& text, int wrap = 0, std::string_view font = "") {
        TextStyle style;
        style.font = font;
        style.pixelSize = 40;
        style.wrapWidth = wrap;
        return layout.measure(text, style);
    }
    int lineHeight() { return size("Play").height; }
};

TEST(TextScript, LettersHaveTheirScriptsAndSignsNone) {
    struct Case {
        char32_t c;
        bool letter;
        Script script;
    };
    const Case cases[] = {
        {U'a', true, Script::Latin},     {U'Z', true, Script::Latin},
        {U'é', true, Script::Latin},     {U'क', true, Script::Devanagari},
        {U'्', true, Script::Devanagari}, {U'ક', true, Script::Gujarati},
        {U'ਕ', true, Script::Gurmukhi},  {U'।', false, Script::Latin},  // danda: shared
        {U'7', false, Script::Latin},    {U' ', false, Script::Latin},
        {U'₹', false, Script::Latin},    {U'?', false, Script::Latin},
    };
    for (const Case& c : cases) {
        Script s = Script::Latin;
        EXPECT_EQ(TextLayout::scriptOf(c.c, s), c.letter) << static_cast<int>(c.c);
        // For a sign scriptOf returns false and the Latin in its row is only a filler, so the
        // script is not compared.
        if (c.letter) {
            EXPECT_EQ(s, c.script) << static_cast<int>(c.c);
        }
    }
}

TEST_F(Layout, MixedScriptsAreDrawnInTheFontOfEachPiece) {
    // Latin letters inside a Hindi text use DejaVu, not the Devanagari font
    // (which has no Latin letters): the whole is as wide as its pieces.
    const int mixed = size("Ludo खेलें").width;
    // The width of a space inside text, got as a difference: if "a a" is 50 wide and "aa" 40, the
    // space counts 10.
    const int space = size("a a").width - size("aa").width;
    const int apart = size("Ludo").width + space + size("खेलें").width;
    EXPECT_NEAR(mixed, apart, 2);
    EXPECT_EQ(size("Ludo", 0, "Deva").width, size("Ludo").width);
    for (const char* text : {"લૂડો", "ਲੂਡੋ", "ludo ₹10 लूडो ક ਕ"}) {
        EXPECT_GT(size(text).width, 0) << text;
    }
}

TEST_F(Layout, GujaratiAndGurmukhiAreShaped) {
    // A conjunct is narrower than its letters one by one.
    const struct {
        const char* word;
        std::vector<const char*> parts;
    } cases[] = {{"ક્ષ", {"ક", "્", "ષ"}}, {"ਪ੍ਰ", {"ਪ", "੍", "ਰ"}}, {"क्ष", {"क", "्", "ष"}}};
    for (const auto& c : cases) {
        // Letters measured alone cannot join, so their sum is about what the word would take
        // without shaping.
        int separate = 0;
        for (const char* part : c.parts) separate += size(part).width;
        EXPECT_LT(size(c.word).width, separate) << c.word;
    }
}

TEST_F(Layout, LinesBreakAtLineBreaksAndAtSpacesPastTheWidth) {
    const int line = lineHeight();
    const int word = size("Play").width;
    const int two = size("Play Play").width;
    struct Case {
        const char* text;
        int wrap;
        int lines;
    };
    const Case cases[] = {
        {"Play Play Play", 0, 1}, {"Play Play Play", two, 2}, {"Play Play Play", word, 3},
        {"Play\nPlay", 0, 2},     {"Play\n\nPlay", 0, 3},     {"खेलें खेलें", size("खेलें").width + 2, 2},
    };
    for (const Case& c : cases) {
        const TextSize s = size(c.text, c.wrap);
        const int skip = c.lines > 1 ? (s.height - line) / (c.lines - 1) : 0;
        EXPECT_EQ(s.height, line + (c.lines - 1) * skip) << c.text;
        EXPECT_GE(skip, c.lines > 1 ? line * 8 / 10 : 0) << c.text;
        if (c.wrap > 0) {
            EXPECT_LE(s.width, c.wrap) << c.text;
        }
    }
    // A word wider than the width keeps a line of its own and overflows it.
    EXPECT_GT(size("Leaderboard", word).width, word);
    EXPECT_EQ(size("").width, 0);
}

TEST_F(Layout, LinesAreAlignedWithinTheWidestLine) {
    TextStyle style;
    style.pixelSize = 40;
    auto inkStart = [&](platform::ui::HorizontalAlign align) {
        style.align = align;
        platform::render::SurfacePtr s = layout.render("I\nIIIIIIII", style);
        EXPECT_TRUE(s);
        // The first ink column of the first line.
        SDL_LockSurface(s.get());
        int first = -1;
        // Columns are searched from the left, and rows only in the top half, which holds the first
        // of the two lines; first stays -1 without ink.
        for (int x = 0; x < s->w && first < 0; ++x) {
            for (int y = 0; y < s->h / 2; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                if ((row[x] >> 24) > 128) {
                    first = x;
                    break;
                }
            }
        }
        SDL_UnlockSurface(s.get());
        return std::pair{first, s->w};
    };
    const auto [left, width] = inkStart(platform::ui::HorizontalAlign::Left);
    const auto [centre, w2] = inkStart(platform::ui::HorizontalAlign::Center);
    const auto [right, w3] = inkStart(platform::ui::HorizontalAlign::Right);
    // The short line takes about an eighth of the long one. At a width of 160 its ink must start
    // before 20, from 60 to 100, or after 140.
    EXPECT_LT(left, width / 8);
    EXPECT_NEAR(centre, width / 2, width / 8);
    EXPECT_GT(right, width * 7 / 8);
}

}  // namespace
