// The computer levels on the offline engine: over thousands of random
// games in every mode each level chooses a movable pin of the moving player
// (none when nothing may move), "normal" is exactly the fixed order of
// preferences, and the table the levels plan on moves and captures as the
// engine does. The board's computer seats take the level from the
// preference.

#include <gtest/gtest.h>

#include <random>

#include "GameSetup.h"
#include "offline/BotChoice.h"
#include "offline/ComputerPlayer.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame::test {
namespace {

// A game with every shown seat's pins anywhere on their route (no player
// finished) and a roll for one of the shown seats.
void randomPosition(LocalGame& game, std::mt19937& random) {
    for (int k = 0; k < 4; ++k) {
        if (!game.seatShown(k)) continue;
        std::array<int, 4> pins{};
        do {
            for (int& p : pins) {
                const int draw = static_cast<int>(random() % 70);
                p = draw < 10 ? -1 : draw < 14 ? 56 : draw % 56;
            }
        } while (pins == std::array<int, 4>{56, 56, 56, 56});
        placePins(game, k, pins);
    }
    do {
        game.playerIndex = static_cast<int>(random() % 4);
    } while (!game.seatShown(game.playerIndex));
    game.rollValue(1 + static_cast<int>(random() % 6));
}

const LocalGameMode kModes[] = {{2, LocalPlay::Single, LocalOpponent::People},
                                {3, LocalPlay::Single, LocalOpponent::Computer},
                                {4, LocalPlay::Single, LocalOpponent::People},
                                {4, LocalPlay::TeamUp, LocalOpponent::Computer}};

TEST(ComputerPlayer, EveryLevelChoosesAMovablePinOfTheMovingPlayer) {
    std::mt19937 random(2027);
    std::array<std::unique_ptr<ComputerPlayer>, 3> players{
        makeComputerPlayer(ComputerLevel::Easy), makeComputerPlayer(ComputerLevel::Normal),
        makeComputerPlayer(ComputerLevel::Hard)};
    for (int i = 0; i < 2400; ++i) {
        LocalGame game(kModes[i % 4]);
        randomPosition(game, random);
        const auto& pins = game.player(game.numberOfPlayer).pins;
        for (auto& player : players) {
            // The search is slow in a debug build: every fourth position for hard.
            if (player->level() == ComputerLevel::Hard && i % 4 != 0) continue;
            const auto choice = player->choose(game);
            if (game.numberOfPinIdTrue == 0) {
                EXPECT_FALSE(choice) << i;
                continue;
            }
            ASSERT_TRUE(choice) << i;
            ASSERT_GE(*choice, 0);
            ASSERT_LT(*choice, 4);
            EXPECT_TRUE(pins[*choice].moveble) << i << " " << rules::levelName(player->level());
        }
        EXPECT_EQ(players[1]->choose(game), botChoice(game)) << i;
    }
}

TEST(ComputerPlayer, TheTableMovesAndCapturesAsTheEngineDoes) {
    std::mt19937 random(77);
    for (int i = 0; i < 3000; ++i) {
        LocalGame game(kModes[i % 4]);
        randomPosition(game, random);
        const int mover = game.numberOfPlayer;
        const rules::TableMoves moves = tableOf(game).moves(mover, game.numberGot);
        std::array<bool, 4> movable{};
        for (const rules::TableMove& m : moves) {
            movable[m.pin] = true;
            const std::int32_t id = game.player(mover).pins[m.pin].id;
            const std::int32_t victim =
                m.capturedSeat >= 0 ? pinId(m.capturedSeat, m.capturedPin) : 0;
            EXPECT_EQ(victim, game.findBytePinId(id)) << i << " pin " << int(m.pin);
        }
        for (int p = 0; p < 4; ++p) EXPECT_EQ(movable[p], game.player(mover).pins[p].moveble) << i;
    }
}

TEST(ComputerPlayer, TeamUpPartnersShareATeamOnTheTable) {
    LocalGame game(modeOf(4, LocalPlay::TeamUp));
    const rules::Table table = tableOf(game);
    EXPECT_TRUE(table.partners(0, 2));
    EXPECT_TRUE(table.partners(1, 3));
    EXPECT_FALSE(table.partners(0, 1));
    LocalGame two(modeOf(2));
    const rules::Table opposite = tableOf(two);
    EXPECT_TRUE(opposite.seats[0].inPlay && opposite.seats[2].inPlay);
    EXPECT_FALSE(opposite.seats[1].inPlay || opposite.seats[3].inPlay);
}

TEST(ComputerPlayer, TheStoredLevelNamesTheLevel) {
    auto prefs = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store(*prefs, credentials);
    EXPECT_EQ(storedComputerLevel(store), ComputerLevel::Normal);
    const std::pair<const char*, ComputerLevel> cases[] = {{"easy", ComputerLevel::Easy},
                                                           {"hard", ComputerLevel::Hard},
                                                           {"normal", ComputerLevel::Normal},
                                                           {"Hard", ComputerLevel::Normal},
                                                           {"", ComputerLevel::Normal}};
    for (const auto& [text, level] : cases) {
        store.set(Constants::LocalKeys::ComputerLevel, text);
        EXPECT_EQ(storedComputerLevel(store), level) << text;
        EXPECT_EQ(makeComputerPlayer(level)->level(), level);
    }
}

}  // namespace
}  // namespace LudoGame::test
