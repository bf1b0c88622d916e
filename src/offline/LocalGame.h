#pragma once
// The rules of an offline game as plain state and steps, with no screen and
// no timers: four players of four pins, one dice bag per seat, the roll and
// its movable pins, the move, the capture rule (stacks protect their pins,
// safe cells and home columns capture nobody, team-up partners never
// capture each other), the end of a move with the winner rules for 2, 3 and
// 4 seats and team-up, and turn passing with the choice of the next seat.
// `LocalBoardView` drives it on the board with the board's timings; the
// simulator and the tests drive it directly. Field names are those the
// board and the computer player read. Single-threaded; any thread.

#include <array>
#include <cstdint>
#include <optional>

#include "board/DiceBag.h"
#include "board/RandomSource.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

enum class LocalPlay { Single, TeamUp };
enum class LocalOpponent { People, Computer };

struct LocalGameMode {
    int seats = 2;  // 2, 3 or 4 active seats
    LocalPlay play = LocalPlay::Single;
    LocalOpponent opponent = LocalOpponent::People;

    bool teamUp() const { return play == LocalPlay::TeamUp; }
    bool computer() const { return opponent == LocalOpponent::Computer; }
};

// What follows once the rolled value has shown.
enum class AfterRoll {
    Pass,             // no pin may move: the turn passes (0.55 s)
    ComputerChooses,  // the computer picks one of several pins (0.2 s)
    AutomaticMove,    // the only movable pin moves by itself (0.2 s)
    WaitForTap,       // a person taps one of the offered pins
};

// A move handed to the board: the hops to animate, the pin, the pin it
// captures (0 for none) and its final position.
struct LocalMove {
    std::int32_t DICE = 0;
    std::int32_t PIN_ID = 0;
    std::int32_t BYTE_PIN = 0;
    std::int32_t PIN_POS = 0;
};

// How a placed move ends.
enum class MoveEnd {
    PassTurn,      // pass the turn now
    AwaitRunBack,  // pass the turn once the captured pin is back in its yard
    GameOver,      // the game has ended: show the result screen
};

struct MoveOutcome {
    MoveEnd end = MoveEnd::PassTurn;
    // The mover has just finished with place 1 or 2: its seat gets a badge.
    bool badge = false;
};

class LocalGame {
  public:
    explicit LocalGame(LocalGameMode mode);

    const LocalGameMode& mode() const { return mode_; }

    // Fills PLAYER with players "A" to "D", pins 4k+1 … 4k+4 in the yard.
    void updatePlayers();

    // Starts a roll for the seat `playerIndex` with a value from its bag.
    std::int32_t roll(RandomSource& random);
    // The same with a given value (1 to 6).
    void rollValue(std::int32_t value);
    AfterRoll afterRoll() const;

    // Applies the move of the moving player's pin `pinId` with the current
    // roll; nothing (and the roll stays open) for a pin that may not move
    // or belongs to another player.
    std::optional<LocalMove> pinClickRequestByLocalPlayer(std::int32_t pinId);
    // The pin that moving `pinId` by the current roll would capture, or 0.
    std::int32_t findBytePinId(std::int32_t pinId) const;

    // The move of `pinId` has been placed on the board.
    MoveOutcome moveFinished(std::int32_t pinId);
    // The captured pin `pinId` is back in its yard.
    void runBackFinished(std::int32_t pinId);

    // Passes the turn (or keeps it) and picks the seat of the next turn,
    // which becomes `playerIndex`; -1 when no seat can take a turn.
    std::int32_t diceTurnControl();

    // --- queries ---
    bool seatShown(int seat) const;
    bool finished(int player) const;
    static int partnerOf(int player) { return (player + 2) % 4; }
    // A route index where nobody is captured: a start cell of another
    // colour or a cell 8 after a start cell.
    static bool safeIndex(std::int32_t routeIndex);
    Ludo::model::Player& player(int index) { return gamePlayer.PLAYER[index]; }
    const Ludo::model::Player& player(int index) const { return gamePlayer.PLAYER[index]; }
    // The moving player's pin with that id, or none.
    const Ludo::model::Pin* movingPin(std::int32_t pinId) const;
    bool gameOver() const { return gameOver_; }

    // --- state, named as the board and the computer read it ---
    Ludo::model::GamePlayer gamePlayer;
    std::array<DiceBag, 4> bags{};
    std::int32_t numberOfFalse = 0;
    std::int32_t numberOfPlayer = 0;
    std::int32_t numberOfPinIdTrue = 0;
    std::int32_t numberGot = 0;
    std::int32_t pinIdForAutomaticMove = 0;
    std::int32_t bytePinId = 0;
    std::int32_t changeDiceTrun = 0;
    std::int32_t pinIntoHome = 0;
    std::int32_t numberOfWin = 0;
    std::int32_t tempNumberOfPlayer = 0;
    // The board's turn fields; LocalBoardView copies them onto the board.
    std::int32_t playerIndex = -1;
    std::int32_t AgainDiceTrunOnReachDestination = 0;

  private:
    void passTurn();
    bool canTakeTurn(int seat) const;
    // Place and end of the game for a player who has just finished.
    bool finishPlayer(int player);
    Ludo::model::Pin* movingPinMutable(std::int32_t pinId);

    LocalGameMode mode_;
    bool gameOver_ = false;
};

}  // namespace LudoGame
