/*
 * Exercises a catalogue that answers lookups from an index.json in one folder. The first tests
 * write a small index into a temporary folder and check lookups, refused keys and a missing index.
 * The fixture tests open the folder the build produced and check its keys, files and board
 * geometry, so they fail when the assets and the expected keys disagree.
 */
#include "platform/content/BuiltInCatalogue.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/TempFolder.h"

namespace platform::content {
namespace {

TEST(BuiltInCatalogue, AnswersPathsLabelsAndSizesFromItsIndex) {
    TempFolder folder;
    // Only the index is written. The picture itself does not exist, so locate must answer without
    // looking for the file. The temporary stream closes at the end of the statement, which flushes
    // the text before the folder is opened.
    std::ofstream(folder / "index.json") << R"({"version": 1, "root": "Content/", "entries": [
      {"file": "Texture/Avtar/1.png", "kind": "picture", "size": 4,
       "keys": ["Content/Texture/Avtar/1.png", "Avtar/1"], "labels": ["avatar_label"]}]})";
    auto catalogue = BuiltInCatalogue::open(folder.path());
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();

    // The path is the folder plus the entry's file name; the root Content/ belongs to the key and
    // does not appear in the path.
    auto path = catalogue->locate("Avtar/1");
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(*path, folder / "Texture/Avtar/1.png");
    // A label reports the first key of an entry, not an alias such as Avtar/1.
    EXPECT_EQ(catalogue->keysWithLabel("avatar_label"),
              std::vector<std::string>{"Content/Texture/Avtar/1.png"});
    // The entry's size describes the file, while the download size counts bytes still to fetch, so
    // the same entry gives 4 in one and 0 in the other.
    auto size = catalogue->downloadSize("Content/Texture/Avtar/1.png");
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(*size, 0u) << "built-in content is never downloaded";
    EXPECT_EQ((*catalogue->entry("Avtar/1"))->size, 4u);
}

// Two failures are told apart by their text: a key of a forbidden form is refused, while a
// well-formed key that the index lacks is reported as having no content. The index is empty, so
// the refusals depend on the key alone.
TEST(BuiltInCatalogue, RefusesUnknownAndEscapingKeys) {
    TempFolder folder;
    std::ofstream(folder / "index.json") << R"({"version": 1, "entries": []})";
    auto catalogue = BuiltInCatalogue::open(folder.path());
    ASSERT_TRUE(catalogue.ok());
    for (const char* key : {"../index.json", "/etc/passwd", "a\\b", "Avtar/../../x"}) {
        auto path = catalogue->locate(key);
        ASSERT_FALSE(path.ok()) << key;
        EXPECT_NE(path.error().find("refused"), std::string::npos) << path.error();
        EXPECT_FALSE(catalogue->downloadSize(key).ok());
    }
    auto unknown = catalogue->locate("Avtar/99");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("no content for key \"Avtar/99\""), std::string::npos);
}

// A missing index is an error and not an empty catalogue, so a wrong folder shows up at once.
TEST(BuiltInCatalogue, OpeningAFolderWithoutAnIndexFails) {
    TempFolder folder;
    auto catalogue = BuiltInCatalogue::open(folder / "nowhere");
    ASSERT_FALSE(catalogue.ok());
    EXPECT_NE(catalogue.error().find("content index not found"), std::string::npos);
}

// The catalogue the build made from assets/: everything the screens and the
// sound manager ask for is there, and the index tells the truth about it.
class BuiltCatalogue : public testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may dereference the
    // optional without checking it.
    void SetUp() override {
        auto opened = BuiltInCatalogue::open(LUDO_BUILT_CONTENT_DIR);
        ASSERT_TRUE(opened.ok()) << opened.error();
        catalogue.emplace(std::move(*opened));
    }
    std::optional<BuiltInCatalogue> catalogue;
};

TEST_F(BuiltCatalogue, HoldsEveryKeyTheGameAsksFor) {
    std::vector<std::string> keys = {"default-user",
                                     "play-with-friend",
                                     "Content/Texture/Default/default-user.png",
                                     "Content/Texture/Default/play-with-friend.png",
                                     "Board/board",
                                     "Board/turn-ring",
                                     "Board/timer-ring",
                                     "Board/movable-ring",
                                     "Board/left-badge",
                                     "Board/skip-mark",
                                     "Pin/RED",
                                     "Pin/GREEN",
                                     "Pin/YELLOW",
                                     "Pin/BLUE",
                                     "Dice/roll1",
                                     "Dice/roll2",
                                     "Badge/place1",
                                     "Badge/place2",
                                     "Badge/place3",
                                     "Badge/place4",
                                     "Badge/crown",
                                     "Ui/coin",
                                     "Ui/diamond",
                                     "Ui/button-primary",
                                     "Ui/button-close",
                                     "Ui/button-back",
                                     "Ui/panel",
                                     "Ui/popup",
                                     "Ui/toggle-on",
                                     "Ui/toggle-off",
                                     "Lobby/background",
                                     "Card/classic",
                                     "Card/turbo",
                                     "Card/friends",
                                     "Card/computer",
                                     "Card/pass-and-play",
                                     "Logo/logo",
                                     "Board/geometry"};
    // Dice faces, avatars and emoji are numbered from 1. An avatar must answer to three keys: the
    // short one, the full Content path and an Assets path.
    for (int n = 1; n <= 6; ++n) keys.push_back("Dice/" + std::to_string(n));
    for (int n = 1; n <= 8; ++n) {
        keys.push_back("Avtar/" + std::to_string(n));
        keys.push_back("Content/Texture/Avtar/" + std::to_string(n) + ".png");
        keys.push_back("Assets/Avtar/" + std::to_string(n) + ".png");
    }
    for (int n = 1; n <= 12; ++n) {
        keys.push_back("Emoji/" + std::to_string(n));
        keys.push_back("Content/Texture/Emoji/" + std::to_string(n) + ".png");
    }
    for (const char* sound :
         {"backgroundMusic", "winnerScreen", "lossScreen", "roomLocked", "popUp", "playerWin",
          "pinMove", "homeEnterPin", "diceClick", "buttonClick", "biteSound"}) {
        keys.push_back(std::string("Audio/") + sound);
    }
    for (const auto& key : keys) {
        auto path = catalogue->locate(key);
        EXPECT_TRUE(path.ok()) << path.error();
    }
    // A label counts entries, not keys: eight avatars with three keys each give 8, not 24.
    EXPECT_EQ(catalogue->keysWithLabel("avatar_label").size(), 8u);
    EXPECT_EQ(catalogue->keysWithLabel("emoji_90_anim").size(), 12u);
    EXPECT_EQ(catalogue->keysWithLabel("dice_faces").size(), 6u);
}

TEST_F(BuiltCatalogue, EveryFileIsThereWithItsSizeAndFormat) {
    // An empty index would let the loop pass without checking anything.
    ASSERT_FALSE(catalogue->index().entries().empty());
    for (const auto& entry : catalogue->index().entries()) {
        auto path = catalogue->folder() / entry.file;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // A file shorter than eight bytes leaves zeros at the end and so fails the PNG comparison.
        std::string head(8, '\0');
        in.read(head.data(), 8);
        EXPECT_EQ(std::filesystem::file_size(path), entry.size) << path;
        // Pictures must carry the eight-byte PNG signature and sounds the OggS mark that starts an
        // Ogg page; other kinds are checked for size only.
        if (entry.kind == AssetKind::Picture) {
            EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8)) << path;
        } else if (entry.kind == AssetKind::Audio) {
            EXPECT_EQ(head.substr(0, 4), "OggS") << path;
        }
    }
}

TEST_F(BuiltCatalogue, BoardGeometryHasEveryCellAndYardSpot) {
    auto path = catalogue->locate("Board/geometry");
    ASSERT_TRUE(path.ok()) << path.error();
    std::ifstream in(*path);
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches.
    auto geometry = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(geometry.is_discarded());
    ASSERT_EQ(geometry["cells"].size(), 76u);
    ASSERT_EQ(geometry["yardSpots"].size(), 16u);
    for (const auto& cell : geometry["cells"]) {
        for (const char* row : {"layerOrderNo", "layerleftOrderNo"}) {
            EXPECT_GE(cell[row].get<int>(), 1);
            EXPECT_LE(cell[row].get<int>(), 15);
        }
    }
    // Start cells 13 apart: red 0, green 13, yellow 26, blue 39 lie a quarter
    // turn from one another about the board centre.
    auto at = [&](int n) {
        return std::pair{geometry["cells"][n]["x"].get<double>(),
                         geometry["cells"][n]["y"].get<double>()};
    };
    // A quarter turn about the centre (750, 750) takes (x, y) to (1500 - y, x), so (600, 100)
    // would go to (1400, 600). Only the step from red to green is compared.
    auto [rx, ry] = at(0);
    auto [gx, gy] = at(13);
    EXPECT_DOUBLE_EQ(gx, 1500 - ry);
    EXPECT_DOUBLE_EQ(gy, rx);
}

}  // namespace
}  // namespace platform::content
