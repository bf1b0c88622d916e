#pragma once
// An offline board scene built from the real layouts and geometry on a fake
// clock, with in-memory preferences, a scene manager that knows the lobby,
// hooks that record what the board asked of the app, and dice whose values
// the test gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "account/LanguageTables.h"
#include "board/EndScreens.h"
#include "offline/LocalBoardRequests.h"
#include "offline/LocalBoardScene.h"
#include "offline/LocalBoardView.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/LocalStore.h"

namespace LudoGame::test {

struct OfflineHooks final : BoardHooks {
    std::vector<BoardSound> sounds;
    int vibrations = 0;
    int interstitials = 0;
    void playSound(BoardSound s) override { sounds.push_back(s); }
    void vibrate() override { ++vibrations; }
    void showInterstitial() override { ++interstitials; }
    int count(BoardSound s) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), s));
    }
};

// Dice that draw the given values from the rolling seat's bag (the first
// entry once the list is used up).
struct GivenDice final : RandomSource {
    LocalBoardView* engine = nullptr;
    std::deque<int> values;
    std::size_t below(std::size_t bound) override {
        if (!engine || values.empty()) return 0;
        const int want = values.front();
        values.pop_front();
        const auto& bag = engine->game().bags[std::max(engine->game().playerIndex, 0)].numbers;
        for (std::size_t i = 0; i < bag.size() && i < bound; ++i) {
            if (bag[i] == want) return i;
        }
        ADD_FAILURE() << "no " << want << " left in the bag";
        return 0;
    }
};

class OfflineBoardFixture : public ::testing::Test {
  protected:
    OfflineBoardFixture() {
        scenes.registerScene("LobbyScene", [](platform::ui::Node&) { return platform::success(); });
    }
    ~OfflineBoardFixture() override {
        if (root) root->destroy();
        loop.advanceFrames(1);
        if (App::instance == &app) App::instance = nullptr;
    }

    // Signs a player in (before the board opens) under that full name and
    // built-in avatar.
    void signIn(std::string fullName, std::string image) {
        Ludo::model::User user;
        user.userName = "player";
        user.fullName = std::move(fullName);
        user.image = std::move(image);
        app.setUser(user);
        App::instance = &app;
    }

    // Sets the mode preferences, builds the board and runs its first frame.
    LocalBoardView& open(int seats, LocalPlay play = LocalPlay::Single,
                         LocalOpponent opponent = LocalOpponent::People) {
        static constexpr const char* kTypes[5] = {"", "", "2playerToggle", "3playerToggle",
                                                  "4playerToggle"};
        store.set(Constants::LocalKeys::PlayerType, kTypes[seats]);
        store.set(Constants::PKeys::SINGLE_ORTEAM_UP,
                  play == LocalPlay::TeamUp ? "TeamUpplayerToggle" : "singlePlayerToggle");
        store.set(Constants::PKeys::COMPUTER_PLAYER, opponent == LocalOpponent::Computer ? 0 : 1);
        store.set(Constants::PKeys::ONLINE_PLAYER, 1);
        auto geometry = board::BoardGeometry::load(std::string(LUDO_SOURCE_DIR) +
                                                   "/assets/art/board/geometry.json");
        EXPECT_TRUE(geometry.ok()) << geometry.error();
        BoardContext ctx{loop,
                         stage,
                         tweens,
                         store,
                         requests,
                         *geometry,
                         std::string(LUDO_SOURCE_DIR) + "/assets/layouts/board"};
        ctx.hooks = &hooks;
        ctx.scenes = &scenes;
        ctx.mode =
            opponent == LocalOpponent::Computer ? BoardMode::Computer : BoardMode::LocalPlayers;
        root = &stage.root().addChild("OfflineBoard");
        auto dice = std::make_unique<GivenDice>();
        given = dice.get();
        auto built = offline::buildLocalBoard(*root, ctx, requests, std::move(dice));
        EXPECT_TRUE(built.ok()) << built.error();
        engine = *built;
        given->engine = engine;
        view = &engine->board();
        loop.advanceFrames(1);
        // No forced 6 on a seat's third roll: the tests give every value.
        for (auto& bag : engine->game().bags) bag.continueNum = 1;
        return *engine;
    }
    // Opens the board and lets the first turn start.
    LocalBoardView& started(int seats, LocalPlay play = LocalPlay::Single,
                            LocalOpponent opponent = LocalOpponent::People) {
        open(seats, play, opponent);
        loop.advance(platform::Seconds(0.45));
        return *engine;
    }

    void wait(double seconds) { loop.advance(platform::Seconds(seconds)); }
    // The seat whose turn it is presses its dice with this value.
    void roll(int value) {
        given->values.push_back(value);
        view->playerViews[view->playerIndex]->OnDiceClick();
    }
    PinView& pin(int id) { return *view->findPin(id); }
    // Puts a pin at a position in the engine and on the board.
    void place(int player, int index, int position) {
        auto& record = engine->game().player(player).pins[index];
        record.currentPosition = position;
        view->setAllPinAtCurrentPosition(pin(record.id), record);
    }
    void finishPlayer(int player, int winPos) {
        for (int i = 0; i < 4; ++i) place(player, i, 56);
        engine->game().player(player).status = Ludo::model::Player::Status::WINNER;
        engine->game().player(player).winPos = winPos;
        ++engine->game().numberOfWin;
    }
    bool rollable(int seat) const { return view->playerViews[seat]->canDiceRoll; }

    App app;
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::anim::TweenEngine tweens{loop, stage};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> prefs = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*prefs, credentials};
    langtest::LanguageTables english{store, &stage};
    LocalBoardRequests requests;
    OfflineHooks hooks;
    platform::ui::Node* root = nullptr;
    GivenDice* given = nullptr;
    LocalBoardView* engine = nullptr;
    BoardView* view = nullptr;
};

}  // namespace LudoGame::test
