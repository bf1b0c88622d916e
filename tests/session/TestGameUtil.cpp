/*
 * Exercises GameUtil without network or disk: the e-mail check, node paths and container clearing
 * are called as static functions, while profile pictures and the selected theme run on a fixture.
 * There a fake clock drives the epoch clock, which the cache uses for expiry, and the cache keeps
 * encrypted entries in in-memory preferences. Two service doubles note what they are asked for and
 * answer inside the call, so a test can read the outcome on the next line. The services have to be
 * set on util first; until then these lookups do nothing.
 */
#include "session/GameUtil.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/model/RecordJson.h"

namespace LudoGame {
namespace {

namespace model = Ludo::model;

// The last label passes with two letters (co), three (com) and four (info), and fails with one (c)
// and six (museum). A dotted number passes with or without brackets. Blanks, a doubled @ and an
// empty local part fail, even when the blank only trails.
TEST(GameUtil, IsValidEmail) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"first.last_name-1@x-y.co", true},  {"A.B@Example.COM", true},
        {"someone@mail.example.info", true}, {"user@[192.168.0.1]", true},
        {"user@192.168.0.1", true},          {"user@localhost", false},  // no dot in the domain
        {"user@example.c", false},                                       // a one-letter last label
        {"user@example.museum", false},      {"us er@example.com", false},
        {"user@@example.com", false},        {"@example.com", false},
        {"user@example.com ", false},        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(GameUtil::IsValidEmail(c.text), c.valid) << c.text;
    // 100,000 letters plus the 12 characters of "@example.com": input of this length must still
    // end in a plain false.
    EXPECT_FALSE(GameUtil::IsValidEmail(std::string(100'000, 'a') + "@example.com"));
}

TEST(GameUtil, FullNamesAndClearingContainers) {
    platform::FakeClock clock;
    platform::FrameLoop loop(clock);
    platform::ui::Stage stage(loop);
    auto& list = stage.root().addChild("Lobby").addChild("List");
    auto& row = list.addChild("Row");
    list.addChild("Row2");
    // The path begins below the root, whose own name is left out.
    EXPECT_EQ(GameUtil::GetFullName(&row), "Lobby/List/Row");
    EXPECT_EQ(GameUtil::GetFullName(nullptr), "");

    GameUtil::Clear(&list);
    GameUtil::Clear(nullptr);
    // Children are counted after a tick, so their removal may be completed by the frame loop
    // rather than inside Clear.
    loop.tick();
    EXPECT_EQ(list.childCount(), 0u);
    EXPECT_EQ(GameUtil::GetFullName(&list), "Lobby/List");
}

// Writes down each request in order and answers web pictures at once. Assets come without a
// callback parameter, so they cannot raise a test's callback count.
struct RecordingPictures : PictureServices {
    void loadImage(std::string_view url, platform::ui::Image*, SpriteCallback callback) override {
        calls.push_back("image " + std::string(url));
        if (callback) callback(std::string("sprite:") + std::string(url));
    }
    void loadAsset(std::string_view key, platform::ui::Image*) override {
        calls.push_back("asset " + std::string(key));
    }
    bool showPicture(const platform::media::Picture&, platform::ui::Image*) override {
        calls.push_back("picture");
        return true;
    }
    std::vector<std::string> calls;
};

// With available unset the callback is dropped, which plays a request whose answer never comes;
// the id is noted either way.
struct ScriptedInventories : InventoryService {
    void getInventory(std::int32_t id,
                      std::function<void(const model::Inventory&)> callback) override {
        requested.push_back(id);
        if (available) callback(*available);
    }
    std::vector<std::int32_t> requested;
    std::optional<model::Inventory> available;
};

// Members are built top to bottom and refer to those above them, so the order of declaration
// matters: clock, epoch and preferences before cache, cache before util.
class GameUtilServices : public ::testing::Test {
  protected:
    platform::FakeClock clock;
    FollowingEpochClock epoch{clock, 1'797'940'800'000};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    Encrypt encrypt;
    CacheService cache{*preferences, encrypt, epoch};
    GameUtil util{cache};
    RecordingPictures pictures;
    ScriptedInventories inventories;
};

TEST_F(GameUtilServices, LoadProfileChoosesTheSource) {
    int callbacks = 0;
    auto count = [&](std::optional<std::string>) { ++callbacks; };
    util.loadProfile("default-user", nullptr, count);  // no services yet: nothing
    EXPECT_TRUE(pictures.calls.empty());

    util.setPictureServices(&pictures);
    util.loadProfile("https://cdn.example/p/1.png", nullptr, count);
    util.loadProfile("http://cdn.example/p/2.png", nullptr, nullptr);
    util.loadProfile("default-user", nullptr, count);
    util.loadProfile("avatar7", nullptr, count);
    // Both http and https go to loadImage with the address unchanged. Other names become asset
    // paths: "default-user" in the Default folder, a name such as "avatar7" in Avtar.
    const std::vector<std::string> expected = {"image https://cdn.example/p/1.png",
                                               "image http://cdn.example/p/2.png",
                                               "asset Content/Texture/Default/default-user.png",
                                               "asset Content/Texture/Avtar/avatar7.png"};
    EXPECT_EQ(pictures.calls, expected);
    // Of the two web pictures one was given no callback, and the two assets do not report, which
    // leaves 1.
    EXPECT_EQ(callbacks, 1) << "only web pictures report back";
}

TEST_F(GameUtilServices, SelectedThemeFromTheCacheOrTheDefaultFetchedOnce) {
    std::vector<std::string> shown;
    auto show = [&](const model::Inventory& item) { shown.push_back(item.prefabId); };

    util.getSelectedTheam(show);  // nothing cached, no service: nothing happens
    EXPECT_TRUE(shown.empty());

    util.setInventoryService(&inventories);
    inventories.available = model::Inventory{};
    inventories.available->id = 1;
    inventories.available->prefabId = "default";
    util.getSelectedTheam(show);
    // With nothing cached, the default theme is requested by inventory id 1.
    EXPECT_EQ(inventories.requested, std::vector<std::int32_t>{1});
    EXPECT_EQ(shown, std::vector<std::string>{"default"});

    // Stored without expiry as an owned item; later reads come from the cache.
    const auto plain = encrypt.ToDecryptCry(preferences->getString("Theame"));
    ASSERT_TRUE(plain.ok());
    // Position 0 means the decrypted text starts with this prefix; a v of -1 is how an entry
    // without expiry is written.
    EXPECT_EQ(plain->find(R"({"v":-1,)"), 0u) << *plain;
    // 3.0e9 seconds is about 95 years, so an entry with an ordinary expiry would be gone by now.
    clock.step(platform::Seconds(3.0e9));
    util.getSelectedTheam(show);
    EXPECT_EQ(inventories.requested.size(), 1u);
    EXPECT_EQ(shown.size(), 2u);

    // A chosen theme in the cache wins; an entry without an item does not count.
    model::InventoryBuy chosen;
    chosen.inventory = model::Inventory{};
    chosen.inventory->prefabId = "neon";
    cache.setCache("Theame", model::writeJson(chosen), CacheService::kNeverExpires);
    util.getSelectedTheam(show);
    EXPECT_EQ(shown.back(), "neon");
    // This reads as a purchase whose inventory is null, so the default is requested a second time.
    cache.setCache("Theame", R"({"id":3})", CacheService::kNeverExpires);
    util.getSelectedTheam(show);
    EXPECT_EQ(inventories.requested.size(), 2u);
    EXPECT_EQ(shown.back(), "default");
}

TEST_F(GameUtilServices, AnExpiredPickIsRemovedAndTheDefaultThemeTakesItsPlace) {
    std::vector<std::string> shown;
    auto show = [&](const model::Inventory& item) { shown.push_back(item.prefabId); };
    util.setInventoryService(&inventories);
    inventories.available = model::Inventory{};
    inventories.available->prefabId = "default";
    model::InventoryBuy rented;
    rented.inventory = model::Inventory{};
    rented.inventory->prefabId = "neon";
    // Ownership ends by the record's own expireAt, while the cache entry never expires. The cache
    // would go on returning the pick, so getSelectedTheam has to compare the times itself.
    rented.expireAt = model::DateTime{epoch.nowMs() + 60'000};
    cache.setCache("Theame", model::writeJson(rented), CacheService::kNeverExpires);

    util.getSelectedTheam(show);  // a minute left: still the pick
    EXPECT_EQ(shown, std::vector<std::string>{"neon"});
    EXPECT_TRUE(inventories.requested.empty());

    clock.step(platform::Seconds(60.0));  // ownership ends at this very instant
    // A default that arrived would be cached under the same key and hide whether the old entry was
    // removed; withholding it leaves the key empty.
    inventories.available.reset();        // the default does not arrive
    util.getSelectedTheam(show);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(inventories.requested.size(), 1u);
    EXPECT_FALSE(cache.getCache("Theame")) << "the expired pick is removed";
}

}  // namespace
}  // namespace LudoGame
