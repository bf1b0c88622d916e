/*
 * Checks how content is found, sized, downloaded and shown when some of it is built in and some
 * lies on a server. A request goes through static operations to the one live controller, which
 * looks in the built-in and remote catalogues, has the remote one fetch what is not yet cached,
 * and answers on a later frame. The tests therefore ask first, advance the frame loop, and only
 * then look at the results. ContentWorld supplies the catalogues, scenes and cache folder, while
 * TableFetcher plays the server and counts requests, which shows when the cache was used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device/RemoteContentController.h"
#include "device/RemoteImage.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/content/RemoteCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Stage.h"

namespace LudoGame {
namespace {

using platform::content::BuiltInCatalogue;
using platform::content::ContentFetcher;
using platform::content::RemoteCatalogue;

// Ends in a slash because file names are appended to it directly.
constexpr const char* kBase = "https://content.test/";

// Serves fixed bodies at once (as a cached HTTP reply may) and counts the
// requests per address.
class TableFetcher : public ContentFetcher {
  public:
    std::map<std::string, std::string> bodies;
    std::map<std::string, int> asked;

    void fetch(const std::string& url, Done done) override {
        // Counted before the lookup, so a request that ends in an error counts as well.
        ++asked[url];
        auto it = bodies.find(url);
        if (it == bodies.end()) return done(platform::Error{"HTTP Error: 404 Not Found"});
        done(it->second);
    }
};

// A themed board scene: a layout naming its picture, which is downloaded
// with it.
const std::string kThemeLayout = R"({"name": "ThemeBoard", "children": [
  {"name": "board", "components": [{"type": "RemoteImage", "assetReference": "Theme/gold-board"}]}]})";
const std::string kGoldBoard = "GOLD-BOARD-PICTURE";
const std::string kAvatar9 = "AVATAR-9";

// Sizes are taken from the very bodies the fetcher serves, so the index and the downloads agree.
// The scene "gold" names its picture as a dependency, which is what makes one request for the
// scene cover both files; "broken" downloads properly but has no usable layout.
std::string remoteIndex() {
    // keys and extra are pasted in as raw JSON, so the caller supplies the quotes, and extra must
    // begin with its own comma.
    auto entry = [](const std::string& file, const char* kind, const std::string& body,
                    const std::string& keys, const std::string& extra = "") {
        return R"({"file": ")" + file + R"(", "kind": ")" + kind + R"(", "size": )" +
               std::to_string(body.size()) + R"(, "keys": [)" + keys + "]" + extra + "}";
    };
    return R"({"version": 1, "root": "Content/", "entries": [)" +
           entry("Texture/Theme/gold-board.png", "picture", kGoldBoard,
                 R"("Content/Texture/Theme/gold-board.png", "Theme/gold-board")") +
           "," +
           entry("Scene/gold.json", "scene", kThemeLayout, R"("gold")",
                 R"(, "dependencies": ["Theme/gold-board"])") +
           "," +
           entry("Texture/Avtar/9.png", "picture", kAvatar9,
                 R"("Content/Texture/Avtar/9.png", "Avtar/9")", R"(, "labels": ["avatar_label"])") +
           "," + entry("Scene/broken.json", "scene", "{}", R"("broken")") + "]}";
}

// The controller is declared last and built last, as it is given references or pointers to the
// members above. remote is optional because it can only be made once the cache path and the bodies
// are set.
struct ContentWorld {
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::scene::SceneManager scenes{loop, stage};
    TableFetcher fetcher;
    std::filesystem::path cache;
    BuiltInCatalogue builtIn =
        BuiltInCatalogue::open(std::filesystem::path(LUDO_FIXTURES) / "shell" / "content").value();
    std::optional<RemoteCatalogue> remote;
    platform::ui::LayoutLoader layouts;
    std::optional<RemoteContentController> controller;

    ContentWorld() {
        // The folder carries the running test's name, so tests do not see each other's downloads.
        // This needs a current test, so a ContentWorld has to be made inside a test body.
        cache = std::filesystem::path(testing::TempDir()) /
                ("shell-content-" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left; files already cached would make the fetch
        // counts too low.
        std::filesystem::remove_all(cache);
        fetcher.bodies[std::string(kBase) + "index.json"] = remoteIndex();
        fetcher.bodies[std::string(kBase) + "Texture/Theme/gold-board.png"] = kGoldBoard;
        fetcher.bodies[std::string(kBase) + "Scene/gold.json"] = kThemeLayout;
        fetcher.bodies[std::string(kBase) + "Texture/Avtar/9.png"] = kAvatar9;
        fetcher.bodies[std::string(kBase) + "Scene/broken.json"] = "{}";
        remote.emplace(kBase, cache, fetcher);
        bool indexed = false;
        // The fetcher answers inside the call, so indexed is already set when it is checked on the
        // next line.
        remote->refreshIndex([&](const platform::Status& s) { indexed = s.ok(); });
        EXPECT_TRUE(indexed);
        registerRemoteImage(layouts);
        scenes.registerScene("Start", [](platform::ui::Node&) { return platform::success(); });
        EXPECT_TRUE(scenes.load("Start").ok());
        loop.advanceFrames(1);
        controller.emplace(
            RemoteContentController::Services{loop, builtIn, &*remote, &scenes, &layouts});
    }
    ~ContentWorld() {
        // The controller goes first, so it is no longer there when the cached files are deleted.
        controller.reset();
        std::filesystem::remove_all(cache);
    }
    // A file that was not asked for gets a new entry of 0 from operator[], so the method cannot be
    // const.
    int fetches(const std::string& file) { return fetcher.asked[std::string(kBase) + file]; }
};

// A built-in file could be answered at once, yet the callback must wait for the next frame, so
// callers see one order of events wherever the content lies. The short key comes back as the full
// one.
TEST(RemoteContentController, AnswersFromTheQueueNeverInsideTheCall) {
    ContentWorld w;
    std::optional<Asset> got;
    RemoteContentController::loadAsset(AssetKind::Picture, "default-user",
                                       [&](const Asset& a) { got = a; });
    EXPECT_FALSE(got);
    w.loop.advanceFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->key, "Content/Texture/Default/default-user.png");
    EXPECT_EQ(got->file.filename(), "default-user.png");
    EXPECT_TRUE(std::filesystem::exists(got->file));
}

// The keys fall into three groups: paths that climb out, are absolute, or use a drive or
// backslash; a well-formed key in neither catalogue; and keys asked for with the wrong kind, such
// as the scene "gold" as a picture. The plain loadAsset stays silent for them all, while the
// AssetReference form reports each failure once.
TEST(RemoteContentController, RefusedUnknownAndMistypedKeysCallNobody) {
    struct Case {
        const char* key;
        AssetKind kind;
    };
    const Case cases[] = {
        {"../index.json", AssetKind::Picture},
        {"/etc/passwd", AssetKind::Picture},
        {"Avtar/../../secret", AssetKind::Picture},
        {"C:Avtar/1", AssetKind::Picture},
        {"Avtar\\1", AssetKind::Picture},
        {"", AssetKind::Picture},
        {"Avtar/77", AssetKind::Picture},
        {"Audio/popUp", AssetKind::Picture},
        {"gold", AssetKind::Picture},
    };
    ContentWorld w;
    for (const Case& c : cases) {
        int done = 0;
        int failed = 0;
        int sized = 0;
        int downloaded = 0;
        RemoteContentController::loadAsset(c.kind, c.key, [&](const Asset&) { ++done; });
        RemoteContentController::loadAsset(
            c.kind, AssetReference{c.key}, [&](const Asset&) { ++done; }, [&] { ++failed; });
        // Size and download take no kind, so the two keys that are wrong only by their kind are
        // left out: for those, these calls may well answer.
        if (c.kind == AssetKind::Picture && std::string_view(c.key) != "gold" &&
            std::string_view(c.key) != "Audio/popUp") {
            RemoteContentController::getDownloadSize(c.key, [&](std::int64_t) { ++sized; });
            RemoteContentController::downloadContent(c.key, [&] { ++downloaded; });
        }
        w.loop.advanceFrames(2);
        EXPECT_EQ(done, 0) << c.key;
        EXPECT_EQ(failed, 1) << c.key;
        EXPECT_EQ(sized, 0) << c.key;
        EXPECT_EQ(downloaded, 0) << c.key;
    }
    EXPECT_FALSE(w.controller->locate("../index.json"));
}

// The first size is the layout plus its picture, so dependencies are counted. After the download
// it is 0, and the last 0 belongs to Avtar/1, which is built in and needs no download. The second
// downloadContent still calls back, though the counts below show that nothing was fetched again.
TEST(RemoteContentController, ThemeReportsItsBytesUntilDownloadedThenZero) {
    ContentWorld w;
    std::vector<std::int64_t> sizes;
    auto ask = [&] {
        RemoteContentController::getDownloadSize("gold",
                                                 [&](std::int64_t n) { sizes.push_back(n); });
        w.loop.advanceFrames(1);
    };
    ask();
    int downloads = 0;
    RemoteContentController::downloadContent("gold", [&] { ++downloads; });
    w.loop.advanceFrames(1);
    ask();
    RemoteContentController::downloadContent("gold", [&] { ++downloads; });
    w.loop.advanceFrames(1);
    RemoteContentController::getDownloadSize("Avtar/1",
                                             [&](std::int64_t n) { sizes.push_back(n); });
    w.loop.advanceFrames(1);

    const auto themeBytes = static_cast<std::int64_t>(kThemeLayout.size() + kGoldBoard.size());
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{themeBytes, 0, 0}));
    EXPECT_EQ(downloads, 2);
    // A theme downloaded once is not fetched again.
    EXPECT_EQ(w.fetches("Scene/gold.json"), 1);
    EXPECT_EQ(w.fetches("Texture/Theme/gold-board.png"), 1);
}

// No downloadContent comes first: loading fetches the file itself. Afterwards locate gives the
// same path that the asset carried.
TEST(RemoteContentController, RemoteAssetIsDownloadedOnDemandAndLocatable) {
    ContentWorld w;
    std::optional<Asset> got;
    RemoteContentController::loadAsset(AssetKind::Picture, "Avtar/9",
                                       [&](const Asset& a) { got = a; });
    w.loop.advanceFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->key, "Content/Texture/Avtar/9.png");
    auto located = w.controller->locate("Avtar/9");
    ASSERT_TRUE(located);
    EXPECT_EQ(*located, got->file);
}

// Only the picture is removed; the layout of "gold" is still served. One missing dependency is
// thus enough to keep the whole download from calling back.
TEST(RemoteContentController, FailedDownloadCallsNobody) {
    ContentWorld w;
    w.fetcher.bodies.erase(std::string(kBase) + "Texture/Theme/gold-board.png");
    int calls = 0;
    RemoteContentController::downloadContent("gold", [&] { ++calls; });
    RemoteContentController::loadAsset(AssetKind::Picture, "Theme/gold-board",
                                       [&](const Asset&) { ++calls; });
    w.loop.advanceFrames(2);
    EXPECT_EQ(calls, 0);
}

// Avtar/9 has the label in the remote index, the other two come from the built-in catalogue, and
// all arrive in a single list. An unknown label gives no call at all, rather than an empty list.
TEST(RemoteContentController, LabelGathersBuiltInAndRemoteAssets) {
    ContentWorld w;
    std::vector<std::string> keys;
    int unknownLabel = 0;
    RemoteContentController::loadFolderFiles(AssetKind::Picture, "avatar_label",
                                             [&](const std::vector<Asset>& assets) {
                                                 for (const Asset& a : assets)
                                                     keys.push_back(a.key);
                                             });
    RemoteContentController::loadFolderFiles(AssetKind::Picture, "no_such_label",
                                             [&](const std::vector<Asset>&) { ++unknownLabel; });
    w.loop.advanceFrames(2);
    EXPECT_EQ(keys, (std::vector<std::string>{"Content/Texture/Avtar/1.png",
                                              "Content/Texture/Avtar/2.png",
                                              "Content/Texture/Avtar/9.png"}));
    EXPECT_EQ(unknownLabel, 0);
}

// The set-up hook sees one child under the root, so it runs after the layout's nodes are built.
// The picture is not expected at that point; two more frames are given for it to load. The layout
// names it by the short key, and the sprite ends up with the full one.
TEST(RemoteContentController, ThemedSceneIsBuiltFromItsLayoutWithItsPictures) {
    ContentWorld w;
    std::vector<std::string> setUp;
    w.controller->setSceneSetUp([&](platform::ui::Node& root, const std::string& key) {
        setUp.push_back(key + ":" + std::to_string(root.childCount()));
        return platform::success();
    });
    int loaded = 0;
    RemoteContentController::loadScene("gold", [&] { ++loaded; });
    w.loop.advanceFrames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(w.scenes.activeScene(), "gold");
    EXPECT_EQ(setUp, std::vector<std::string>{"gold:1"});
    ASSERT_NE(w.scenes.sceneRoot(), nullptr);
    auto* board = platform::ui::findNode(*w.scenes.sceneRoot(), "board");
    ASSERT_NE(board, nullptr);
    auto* picture = board->getComponent<RemoteImage>();
    ASSERT_NE(picture, nullptr);
    w.loop.advanceFrames(2);
    EXPECT_TRUE(picture->loaded());
    EXPECT_EQ(picture->image()->sprite(), "Content/Texture/Theme/gold-board.png");
    EXPECT_TRUE(w.controller->locate("Theme/gold-board"));
}

// The three fail at different points: one downloads but cannot be built, one exists but is a
// picture, and one is in neither catalogue.
TEST(RemoteContentController, SceneThatCannotBeBuiltOrFoundCallsNobody) {
    ContentWorld w;
    int loaded = 0;
    RemoteContentController::loadScene("broken", [&] { ++loaded; });  // a layout without a name
    RemoteContentController::loadScene("default-user", [&] { ++loaded; });  // not a scene
    RemoteContentController::loadScene("nowhere", [&] { ++loaded; });
    w.loop.advanceFrames(3);
    EXPECT_EQ(loaded, 0);
}

// No ContentWorld is made here. The assertion guards the test: a controller left over from an
// earlier one would answer the calls below and make the count meaningless.
TEST(RemoteContentController, OperationsWithoutAControllerDoNothing) {
    platform::FakeClock clock;
    platform::FrameLoop loop(clock);
    ASSERT_EQ(RemoteContentController::instance, nullptr);
    int calls = 0;
    RemoteContentController::loadAsset(AssetKind::Picture, "default-user",
                                       [&](const Asset&) { ++calls; });
    RemoteContentController::getDownloadSize("gold", [&](std::int64_t) { ++calls; });
    RemoteContentController::downloadContent("gold", [&] { ++calls; });
    RemoteContentController::loadScene("gold", [&] { ++calls; });
    RemoteContentController::loadFolderFiles(AssetKind::Picture, "avatar_label",
                                             [&](const std::vector<Asset>&) { ++calls; });
    loop.advanceFrames(2);
    EXPECT_EQ(calls, 0);
}

// The key is in neither catalogue, so the load fails, and the sprite given to the Image beforehand
// must stay as it was.
TEST(RemoteImage, FailedLoadKeepsThePicture) {
    ContentWorld w;
    platform::ui::Node& node = w.stage.root().addChild("avatar");
    auto& image = node.addComponent<platform::ui::Image>("Default/default-user");
    auto& remoteImage = node.addComponent<RemoteImage>(AssetReference{"Avtar/404"});
    w.loop.advanceFrames(3);
    EXPECT_FALSE(remoteImage.loaded());
    EXPECT_EQ(image.sprite(), "Default/default-user");
}

// The node is made inactive before the component is added, so loading has no chance to start. The
// count of 0 after three frames shows that being hidden holds back the request itself, not just
// the display.
TEST(RemoteImage, LoadsOnlyWhenFirstShown) {
    ContentWorld w;
    platform::ui::Node& node = w.stage.root().addChild("avatar");
    node.setActive(false);
    auto& remoteImage = node.addComponent<RemoteImage>(AssetReference{"Avtar/9"});
    w.loop.advanceFrames(3);
    EXPECT_EQ(w.fetches("Texture/Avtar/9.png"), 0);
    node.setActive(true);
    w.loop.advanceFrames(3);
    EXPECT_TRUE(remoteImage.loaded());
    EXPECT_EQ(remoteImage.image()->sprite(), "Content/Texture/Avtar/9.png");
}

// One layout uses a field name that RemoteImage does not know, the other a number where a key is
// expected. No controller exists, so both errors must come from reading the layout.
TEST(RemoteImage, LayoutKeysAreChecked) {
    platform::FakeClock clock;
    platform::FrameLoop loop(clock);
    platform::ui::Stage stage(loop);
    platform::ui::LayoutLoader loader;
    registerRemoteImage(loader);
    auto wrongKey =
        loader.loadText(R"({"name": "a", "components": [{"type": "RemoteImage", "asset": "x"}]})",
                        "a.json", stage.root());
    auto wrongType = loader.loadText(
        R"({"name": "b", "components": [{"type": "RemoteImage", "assetReference": 3}]})", "b.json",
        stage.root());
    EXPECT_FALSE(wrongKey);
    EXPECT_FALSE(wrongType);
}

}  // namespace
}  // namespace LudoGame
