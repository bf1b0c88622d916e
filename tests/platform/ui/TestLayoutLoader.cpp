/*
 * Builds node trees from JSON layouts and checks the result both ways: the widgets and values that
 * come out of a good layout, and the exact message that comes out of a bad one. A load hangs the
 * new tree under the node it is given and returns either a pointer to the tree's top node or an
 * error, so the tests assert success before they dereference. Component types can be added by
 * registering a builder under a type name before loading. A loader may also be given a cache,
 * which keeps parsed files between loads; the last test rewrites one file on disk to tell a kept
 * document from a fresh read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutCache.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;

TEST(LayoutLoader, BuildsNodesAndWidgetsFromAFile) {
    uitest::World w;
    LayoutLoader loader;
    auto loaded = loader.loadFile(LUDO_FIXTURES "/ui/selection_panel.json", w.stage.root());
    ASSERT_TRUE(loaded) << loaded.error();
    // The first star opens the result and gives a Node pointer, the second gives the node. This is
    // valid only after the assertion above.
    Node& panel = **loaded;
    EXPECT_EQ(panel.name(), "SelectionPanel");

    auto* fee = find<Label>(panel, "fee");
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->text(), "₹ 10");
    EXPECT_EQ(fee->color(), Color::rgb8(0xff, 0xcc, 0x00));
    EXPECT_EQ(fee->fontSize(), 48);
    EXPECT_EQ(fee->font(), "bold");
    EXPECT_EQ(fee->horizontalAlign(), HorizontalAlign::Left);
    // The point goes through the transforms of the node and its ancestors, so this checks where
    // the label ends up on the canvas and not just a stored position.
    EXPECT_EQ(findNode(panel, "fee")->localToCanvas().apply({0, 0}), (Vec2{90, 700}));  // rect

    auto* on = find<Toggle>(panel, "2playerToggle");
    auto* off = find<Toggle>(panel, "4playerToggle");
    ASSERT_TRUE(on && off);
    EXPECT_TRUE(on->isOn());
    // The check marks follow their toggles: the one that is on shows its mark, the other hides it.
    EXPECT_TRUE(findNode(panel, "check2")->activeSelf());
    EXPECT_FALSE(findNode(panel, "check4")->activeSelf());
    EXPECT_NE(on->group(), nullptr);

    auto* code = find<InputField>(panel, "code");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->placeholder(), "Enter code");
    EXPECT_EQ(code->characterLimit(), 6u);
    EXPECT_EQ(code->contentType(), InputField::ContentType::Number);
    EXPECT_EQ(code->textColor(), Color::white());

    auto* games = find<ScrollView>(panel, "games");
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(games->content(), findNode(panel, "list"));
    EXPECT_EQ(games->overflow(), (Vec2{0, 800}));

    Node* play = findNode(panel, "playButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->size(), (Vec2{400, 140}));
    EXPECT_EQ(play->scale(), (Vec2{1.1f, 1.1f}));
    EXPECT_TRUE(play->getComponent<Image>()->preserveAspect());
    EXPECT_NE(play->getComponent<Button>(), nullptr);
    // The search starts at the button, so a caption elsewhere in the panel could not satisfy it.
    EXPECT_EQ(find<Label>(*play, "caption")->text(), "Play");
    // Lookups include inactive nodes, which is why a hidden one can be found and examined here.
    EXPECT_FALSE(findNode(panel, "loader")->activeSelf());
}

TEST(LayoutLoader, ErrorsNameTheFileAndTheNode) {
    // Messages are compared whole, so rewording one in the loader means changing it here. They run
    // from the outside in: file, node path, component type, complaint. B inside A is reported as
    // "A/B", while a child that has no name is reported at its parent, there being no name to
    // print.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{ nope", "bad.json: not valid JSON"},
        {"[1, 2]", "bad.json: the layout must be an object"},
        {R"({"active": true})", "bad.json: the root node needs a \"name\""},
        {R"({"name": "A", "colour": "#fff"})", "bad.json: A: unknown node key \"colour\""},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Lable"}]}]})",
         "bad.json: A/B: unknown component \"Lable\""},
        {R"({"name": "A", "components": [{"type": "Label", "fontSize": "big"}]})",
         "bad.json: A: Label: \"fontSize\" must be a number"},
        {R"({"name": "A", "components": [{"type": "Image", "color": "red"}]})",
         "bad.json: A: Image: \"color\" must be \"#rrggbb\" or \"#rrggbbaa\""},
        {R"({"name": "A", "components": [{"type": "Toggle", "graphic": "tick"}]})",
         "bad.json: A: Toggle: graphic \"tick\" is not in the layout"},
        {R"({"name": "A", "position": [1]})", "bad.json: A: \"position\" must be [x, y]"},
        {R"({"name": "A", "rect": [0, 0, "w", 4]})",
         "bad.json: A: \"rect\" must be [x, y, width, height]"},
        {R"({"name": "A", "children": [{"size": [1, 1]}]})",
         "bad.json: A: every child needs a \"name\""},
        {R"({"name": "A", "components": [{"type": "Label", "align": "middle"}]})",
         "bad.json: A: Label: \"align\" must be one of left, center, right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case has its own world, so the counts below concern this load alone.
        uitest::World w;
        LayoutLoader loader;
        auto result = loader.loadText(c.text, "bad.json", w.stage.root());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
        // Destroyed nodes are freed at the end of a frame. Without this frame, a half-built tree
        // that the loader had already destroyed could still be counted.
        w.frames(1);
        EXPECT_EQ(w.stage.root().childCount(), 0u);  // nothing left behind
        EXPECT_EQ(w.stage.componentCount(), 0u);
    }
    uitest::World w;
    auto missing = LayoutLoader().loadFile(LUDO_FIXTURES "/ui/absent.json", w.stage.root());
    // Only the file's name appears in the message, not the directory it was looked for in.
    EXPECT_EQ(missing.error(), "absent.json: cannot be read");
}

TEST(LayoutLoader, ScreensRegisterTheirOwnComponents) {
    struct Badge : Component {
        std::string colour;
    };
    uitest::World w;
    LayoutLoader loader;
    // The builder gets the node to fill and the component's own JSON object, and reports failure
    // through the status it returns.
    loader.registerComponent(
        "Badge", [](Node& node, const nlohmann::json& spec, const LayoutLoader::Resolver&) {
            // Checked before the lookup, because indexing a const JSON object with a key it lacks
            // is undefined behaviour. The builder returns only the bare complaint; the loader puts
            // file, node and type in front, which gives "seat.json: seat: Badge: no colour" below.
            if (!spec.contains("colour")) return platform::Status(platform::Error{"no colour"});
            node.addComponent<Badge>().colour = spec["colour"].get<std::string>();
            return platform::success();
        });
    auto ok =
        loader.loadText(R"({"name": "seat", "components": [{"type": "Badge", "colour": "RED"}]})",
                        "seat.json", w.stage.root());
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ((*ok)->getComponent<Badge>()->colour, "RED");
    // The first seat is still under the root, so this load also shows that a layout may repeat the
    // name of an existing sibling.
    auto bad = loader.loadText(R"({"name": "seat", "components": [{"type": "Badge"}]})",
                               "seat.json", w.stage.root());
    EXPECT_EQ(bad.error(), "seat.json: seat: Badge: no colour");
}

TEST(LayoutLoader, HiddenNodesAreNotEnabledWhileBuilt) {
    uitest::Log log;  // outlives the world, whose teardown still records
    uitest::World w;
    LayoutLoader loader;
    loader.registerComponent(
        "Recorder", [&log](Node& node, const nlohmann::json&, const LayoutLoader::Resolver&) {
            node.addComponent<uitest::Recorder>(log, "r");
            return platform::success();
        });
    // The recorder sits on a child that is active itself; only its parent is hidden. If the loader
    // hid the parent after building the children, the log would also hold an enable and a disable.
    auto ok = loader.loadText(
        R"({"name": "p", "active": false, "children": [{"name": "c", "components": [{"type": "Recorder"}]}]})",
        "p.json", w.stage.root());
    ASSERT_TRUE(ok);
    EXPECT_EQ(log, (uitest::Log{"r:awake"}));
}

TEST(LayoutCache, AFileIsReadOnceAndBuildsTheSameTreeEachTime) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("layout-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "seat.json";
    // Opening the stream replaces the old content, and the temporary stream is closed at the end
    // of the statement, so the next load sees the complete text.
    auto write = [&](const char* text) { std::ofstream(file, std::ios::binary) << text; };

    // Declared before the loader, which is handed its address, so the cache is destroyed after it.
    LayoutCache cache;
    LayoutLoader loader;
    loader.setCache(&cache);
    uitest::World w;
    // Unreadable, then broken: neither is kept, so the next call reads again.
    EXPECT_EQ(loader.loadFile(file, w.stage.root()).error(), "seat.json: cannot be read");
    write("{ nope");
    EXPECT_EQ(loader.loadFile(file, w.stage.root()).error(), "seat.json: not valid JSON");
    EXPECT_EQ(cache.size(), 0u);

    write(R"({"name": "seat", "children": [{"name": "name",
             "components": [{"type": "Label", "text": "Red"}]}]})");
    auto first = loader.loadFile(file, w.stage.root());
    ASSERT_TRUE(first) << first.error();
    // A tree built from the kept document is the caller's own to change.
    find<Label>(**first, "name")->setText("Blue");
    write(R"({"name": "other"})");  // kept documents are not read again
    auto second = loader.loadFile(file, w.stage.root());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ((*second)->name(), "seat");
    // "Red" and not "Blue": the change to the first tree reached neither the kept document nor the
    // tree built from it.
    EXPECT_EQ(find<Label>(**second, "name")->text(), "Red");
    EXPECT_EQ(cache.size(), 1u);
    // Without the cache the file is read as it is now.
    auto fresh = LayoutLoader().loadFile(file, w.stage.root());
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_EQ((*fresh)->name(), "other");
    std::filesystem::remove_all(dir);
}
