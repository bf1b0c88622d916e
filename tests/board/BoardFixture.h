/*
 * Each test gets its own set of services, and open() hands the board references to them, builds
 * its nodes under a new BoardScene node and runs one frame. From then on a test raises events,
 * lets the fake clock run, and reads the outcome from the view, the recorded requests and the
 * hooks. The destructor takes the nodes down while the services they use are still alive.
 */
#pragma once
// A board scene built from the real layouts and geometry on a fake clock,
// with in-memory preferences, a signed-in user, a request recorder, hooks
// that record what the board asked of the app, and helpers that raise the
// session events with JSON parameters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/LanguageTables.h"
#include "board/BoardScene.h"
#include "board/BoardView.h"
#include "board/EndScreens.h"
#include "board/RecordingRequests.h"
#include "net/VNObject.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/CacheService.h"
#include "session/Encrypt.h"
#include "session/EpochClock.h"
#include "session/LocalStore.h"
#include "session/ServerManager.h"

namespace LudoGame::test {

// Sounds and messages are kept in the order they came, so tests can check sequence as well as
// number; the two kinds of advert are only counted.
struct RecordingHooks final : BoardHooks {
    std::vector<BoardSound> sounds;
    std::vector<std::string> messages;
    int interstitials = 0;
    int banners = 0;
    void playSound(BoardSound s) override { sounds.push_back(s); }
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showInterstitial() override { ++interstitials; }
    void showMiddleBanner() override { ++banners; }
    int count(BoardSound s) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), s));
    }
};

inline std::string layoutFolder() {
    return std::string(LUDO_SOURCE_DIR) + "/assets/layouts/board";
}
inline std::string geometryFile() {
    return std::string(LUDO_SOURCE_DIR) + "/assets/art/board/geometry.json";
}

class BoardFixture : public ::testing::Test {
  protected:
    BoardFixture() {
        // The instance is a single static pointer, so only one fixture can be in use at a time.
        // The app member is already built when this body runs.
        App::instance = &app;
        scenes.registerScene("LobbyScene", [](platform::ui::Node&) { return platform::success(); });
        Ludo::model::User me;
        me.userName = "me";
        app.setUser(me);
        store.set(Constants::PKeys::ONLINE_PLAYER, 1);
        store.set(Constants::PKeys::ROOM_NAME, "room1");
    }
    ~BoardFixture() override {
        // The root is null in a test that never opened a board. Otherwise the nodes go first and
        // one more frame runs, all before the members are destroyed, and App::instance is cleared
        // last so that code running during the teardown can still reach it.
        if (root) root->destroy();
        loop.advanceFrames(1);
        App::instance = nullptr;
    }

    // Builds the board and runs its first frame.
    BoardView& open(BoardMode mode = BoardMode::Online) {
        auto geometry = board::BoardGeometry::load(geometryFile());
        EXPECT_TRUE(geometry.ok()) << geometry.error();
        BoardContext ctx{loop, stage, tweens, store, requests, *geometry, layoutFolder()};
        ctx.hooks = &hooks;
        ctx.cache = &cache;
        ctx.scenes = &scenes;
        ctx.mode = mode;
        root = &stage.root().addChild("BoardScene");
        auto built = board::buildBoard(*root, ctx);
        EXPECT_TRUE(built.ok()) << built.error();
        view = *built;
        loop.advanceFrames(1);
        return *view;
    }

    static VNT::VNObject param(const std::string& json) { return VNT::VNObject(json); }
    // Takes the parameters as JSON text and raises the event directly, with no connection
    // involved.
    void raise(ServerManager::ParamEvent& event, const std::string& json) {
        event.raise(param(json));
    }

    // The order of these members matters: many take references to ones above them, and C++ builds
    // them from top to bottom and destroys them in reverse.
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::anim::TweenEngine tweens{loop, stage};
    std::unique_ptr<platform::Preferences> prefs = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*prefs, credentials};
    langtest::LanguageTables english{store, &stage};
    Encrypt encrypt;
    // A fixed start in milliseconds instead of the system's time, so results don't depend on when
    // the tests run.
    FollowingEpochClock epoch{clock, 1'700'000'000'000};
    CacheService cache{*prefs, encrypt, epoch};
    platform::scene::SceneManager scenes{loop, stage};
    App app;
    RecordingRequests requests;
    RecordingHooks hooks;
    platform::ui::Node* root = nullptr;
    BoardView* view = nullptr;
};

}  // namespace LudoGame::test
