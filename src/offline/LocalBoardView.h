#pragma once
// The offline rules engine on a board: it keeps the authoritative state of
// a pass-and-play game or a game against the computer (a `LocalGame`),
// draws each seat's dice, and feeds the board the same shapes of data the
// game server sends online (the full player update, the pin-turn notice,
// the move result), with the board's timings: the start 0.4 s after the
// scene starts, the value shown 0.5 s after the roll, then a pass after
// 0.55 s or a move after 0.2 s, the computer's roll 1 s after its turn
// starts. It takes the board's offline hooks (`OfflineRules`) and drives the
// seats directly. The computer opponent is `LocalBoardView::Bot`, at the
// level of the "ComputerLevel" preference. Not the rules themselves
// (LocalGame.h, ComputerPlayer.h) and not the drawing (the board).
//
// One engine per offline board, `LocalBoardView::instance`: a component on
// the board scene's root beside the `BoardView`. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "board/BoardView.h"
#include "board/OfflineRules.h"
#include "board/RandomSource.h"
#include "offline/ComputerPlayer.h"
#include "offline/LocalGame.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"

namespace LudoGame {

class LocalBoardView : public platform::ui::Component, public OfflineRules {
  public:
    static inline LocalBoardView* instance = nullptr;

    // The computer opponent: rolls for seats 1 to 3 and picks their pins at
    // its level.
    class Bot {
      public:
        Bot(LocalBoardView& engine, ComputerLevel level);
        ComputerLevel level() const { return player_->level(); }
        // The seat it last rolled for.
        std::int32_t playerNum = 0;
        // Rolls for that seat as a person would press its dice.
        void diceClick(std::int32_t playernumber);
        // Chooses and applies a move for the current roll.
        void pinClick();

      private:
        LocalBoardView& engine_;
        std::unique_ptr<ComputerPlayer> player_;
    };

    // `random` draws the dice; none means a source seeded from the
    // operating system's entropy.
    LocalBoardView(BoardView& board, std::unique_ptr<RandomSource> random = nullptr);
    ~LocalBoardView() override;

    std::unique_ptr<Bot> bot;
    // The avatar of each colour, given to the seats.
    std::string localPlayerImageRed = "Avtar/1";
    std::string localPlayerImageGreen = "Avtar/2";
    std::string localPlayerImageYellow = "Avtar/3";
    std::string localPlayerImageBlue = "Avtar/4";
    platform::ui::Node* exitPanel = nullptr;

    // The game state: players and pins (`gamePlayer`), the roll's counters.
    LocalGame& game() { return *game_; }
    const LocalGame& game() const { return *game_; }
    BoardView& board() { return board_; }

    // Starts a game (0.4 s after the board scene starts).
    void setlocalBoardInBegain();
    // Initialises players and pins and sends the full player update.
    void updatePlayers();
    std::int32_t findBytePinId(std::int32_t pinId) const { return game_->findBytePinId(pinId); }
    // The board's delayed call for a computer seat's roll.
    void callBotDiceClick();

    // --- the board's offline hooks ---
    void diceClickRequestForLocalPalyer(PlayerView& seat) override;
    void diceShown(PlayerView& seat) override;
    int movablePinCount() const override { return game_->numberOfPinIdTrue; }
    void pinClickRequestByLocalPlayer(PinView& pin) override;
    void moveFinished(PinView& pin, const Ludo::model::PinClickResponceData& result) override;
    void runBackFinished(std::int32_t pinId) override;
    void diceTurnControl() override;

    // --- leaving ---
    void backButtonClick();
    void yesButtonClick();
    void noButtonClick();
    void exitCloseButton();
    // Loads the lobby and shows a full-screen ad.
    void leave();

    // --- what happened, for observers (the simulator, tests) ---
    platform::Event<int> turnStarted;    // seat
    platform::Event<int, int> rolled;    // seat, value
    platform::Event<int> tapAwaited;     // seat whose roll waits for a tap
    platform::Event<int, int> captured;  // mover, captured pin id
    platform::Event<> gameEnded;

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    // Moves the moving player's pin `pinId` with the current roll.
    void applyMove(std::int32_t pinId);
    void startTurn(int seat);
    void endGame();
    void syncBoard();
    void blink(PlayerView& seat);
    void stopBlink();

    BoardView& board_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<LocalGame> game_;
    platform::ui::InstanceSlot<LocalBoardView> slot_{this};
    platform::Timer begin_;
    platform::Timer next_;  // the step after the value shows, or the computer's roll
    platform::anim::TweenHandle blink_;
    platform::ui::Node* blinkBox_ = nullptr;
};

}  // namespace LudoGame
