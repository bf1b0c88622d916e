// Every picture the board's layouts and pieces name is in the built-in
// content catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Parsing runs with exceptions off, so a missing or broken file gives a discarded value instead of
// a throw; callers have to test is_object() before reading from it.
json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// Walks the layout tree depth first and gathers the sprites of Image components; the set drops
// repeats.
void collectSprites(const json& node, std::set<std::string>& out) {
    if (node.contains("components")) {
        for (const auto& c : node["components"]) {
            if (c.value("type", "") == "Image" && c.contains("sprite")) out.insert(c["sprite"]);
        }
    }
    if (node.contains("children")) {
        for (const auto& child : node["children"]) collectSprites(child, out);
    }
}

TEST(BoardLayouts, EveryPictureIsInTheCatalogue) {
    const auto index = readJson(std::filesystem::path(LUDO_BUILT_CONTENT_DIR) / "index.json");
    ASSERT_TRUE(index.is_object());
    std::set<std::string> keys;
    for (const auto& entry : index["entries"]) {
        for (const auto& key : entry["keys"]) keys.insert(key);
    }
    // Starts with pictures the layouts need not name: the four pins, the ring and, from the loop
    // below, Dice/1 to Dice/6.
    std::set<std::string> sprites{"Pin/RED", "Pin/GREEN", "Pin/YELLOW", "Pin/BLUE",
                                  "Board/movable-ring"};
    for (int face = 1; face <= 6; ++face) sprites.insert("Dice/" + std::to_string(face));
    const std::filesystem::path folder = std::string(LUDO_SOURCE_DIR) + "/assets/layouts/board";
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const auto layout = readJson(file.path());
        ASSERT_TRUE(layout.is_object()) << file.path();
        collectSprites(layout, sprites);
        ++files;
    }
    // Guards against an empty or wrong folder, which would let the loop below pass on the seeded
    // names alone. Adding a layout means raising this number.
    EXPECT_EQ(files, 8);
    for (const auto& sprite : sprites) EXPECT_TRUE(keys.count(sprite)) << sprite;
}

}  // namespace
