/*
 * Checks that theme JSON is parsed or refused with an exact message, that the themes in the source
 * tree replace the expected pictures, and that a board opened with a theme shows its pictures. The
 * parsing tests need nothing but text. The last test goes through the board fixture: a parsed
 * theme is stored there, open() builds the board, and the node tree is searched for picture names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "BoardFixture.h"
#include "board/BoardTheme.h"
#include "platform/ui/Image.h"

namespace LudoGame::test {
namespace {

using board::BoardTheme;

TEST(BoardTheme, ReadsAThemeFileAndRefusesWhatIsNotOne) {
    const auto royal = BoardTheme::parse(
        R"({"name": "Royal", "background": "#140828",
            "sprites": {"Board/board": "Theme/Royal/board", "Pin/RED": "Theme/Royal/pin-RED",
                        "Dice/1": "Theme/Royal/dice-1", "Dice/2": "Theme/Royal/dice-1"}})");
    ASSERT_TRUE(royal) << royal.error();
    EXPECT_EQ(royal->name(), "Royal");
    EXPECT_TRUE(royal->background());
    EXPECT_EQ(royal->sprite("Board/board"), "Theme/Royal/board");
    // A key the theme does not list comes back unchanged, so the caller has a picture name either
    // way.
    EXPECT_EQ(royal->sprite("Pin/BLUE"), "Pin/BLUE") << "kept by the theme";
    // Four keys name three different pictures: Dice/1 and Dice/2 share one, which is listed once.
    // The order is compared too.
    EXPECT_EQ(royal->pictures(),
              (std::vector<std::string>{"Theme/Royal/board", "Theme/Royal/dice-1",
                                        "Theme/Royal/pin-RED"}));

    const struct {
        const char* json;
        const char* error;
    } refused[] = {
        {"not json", "a theme file is a JSON object"},
        {"[1, 2]", "a theme file is a JSON object"},
        {R"({"name": "x"})", "a theme file names its \"sprites\""},
        {R"({"sprites": {"Lobby/logo": "Theme/x/logo"}})",
         "the board has no picture \"Lobby/logo\" to replace"},
        {R"({"sprites": {"Board/board": "../../secret"}})",
         "\"Board/board\" does not name a picture"},
        {R"({"sprites": {"Board/board": "/etc/passwd"}})",
         "\"Board/board\" does not name a picture"},
        {R"({"sprites": {"Board/board": "Theme/a b"}})", "\"Board/board\" does not name a picture"},
        {R"({"sprites": {"Board/board": 7}})", "\"Board/board\" does not name a picture"},
        {R"({"background": "purple", "sprites": {}})", "\"background\" is not a colour"},
    };
    // Errors are compared in full, so rewording a message in the parser means changing the table
    // as well.
    for (const auto& c : refused) {
        const auto theme = BoardTheme::parse(c.json);
        ASSERT_FALSE(theme) << c.json;
        EXPECT_EQ(theme.error(), c.error) << c.json;
    }
}

TEST(BoardTheme, TheBuiltThemesReplaceTheBoardPinsAndDice) {
    for (const char* name : {"Royal", "Garden"}) {
        std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/assets/themes/" + name + "/theme.json");
        std::ostringstream text;
        text << in.rdbuf();
        const auto theme = BoardTheme::parse(text.str());
        ASSERT_TRUE(theme) << name << ": " << theme.error();
        for (const char* key : {"Board/board", "Pin/RED", "Pin/GREEN", "Pin/YELLOW", "Pin/BLUE",
                                "Dice/1", "Dice/6", "Dice/roll1"}) {
            // rfind with start 0 tries the prefix at position 0 alone. A key the theme leaves out
            // would return itself, such as "Pin/RED", and give npos.
            EXPECT_EQ(theme->sprite(key).rfind(std::string("Theme/") + name + "/", 0), 0u)
                << name << " " << key;
        }
    }
}

class ThemedBoard : public BoardFixture {
  protected:
    // Goes depth first through hidden nodes as well, since no active flag is looked at; the set
    // merges pictures used more than once.
    static void collect(platform::ui::Node& node, std::set<std::string>& sprites) {
        if (auto* image = node.getComponent<platform::ui::Image>()) sprites.insert(image->sprite());
        for (std::size_t i = 0; i < node.childCount(); ++i) collect(*node.child(i), sprites);
    }
};

TEST_F(ThemedBoard, ShowsTheThemePicturesInPlaceOfTheBuiltInOnes) {
    auto parsed = BoardTheme::parse(
        R"({"sprites": {"Board/board": "Theme/T/board", "Pin/RED": "Theme/T/pin-RED",
                        "Pin/BLUE": "Theme/T/pin-BLUE", "Dice/1": "Theme/T/dice-1",
                        "Dice/roll1": "Theme/T/dice-roll1"}})");
    ASSERT_TRUE(parsed) << parsed.error();
    // Has to be in place before open(), which builds the board.
    theme = std::make_shared<const BoardTheme>(std::move(parsed).value());
    open(BoardMode::LocalPlayers);
    std::set<std::string> sprites;
    collect(*root, sprites);
    for (const char* shown : {"Theme/T/board", "Theme/T/pin-RED", "Theme/T/pin-BLUE"})
        EXPECT_TRUE(sprites.count(shown)) << shown;
    // The dice are in this list alone: their built-in pictures must be gone, but the themed ones
    // need not be on a node yet.
    for (const char* replaced : {"Board/board", "Pin/RED", "Pin/BLUE", "Dice/1", "Dice/roll1"})
        EXPECT_FALSE(sprites.count(replaced)) << replaced;
    EXPECT_TRUE(sprites.count("Pin/GREEN")) << "kept by the theme";
}

}  // namespace
}  // namespace LudoGame::test
