#pragma once
// The board screen's controller. Online it shows a match that the game
// server runs (waiting and start-up phases, seats, turns with their rings
// and skip marks, dice, movable pins, moves with captures and stacks, the
// turbo clock, winner badges and the end of the game) and sends the local
// player's dice and pin taps and the leave request; offline boards use the
// same class with an `OfflineRules` engine feeding it the same shapes of
// data. It owns the board model (cells, pins, yard spots, layers, seats).
// The look comes from the layout files; the pieces placed on the board are
// built here from the board geometry. Not the rules (the server or the
// offline engine decides); not the end screens (EndScreens.h).
//
// One board at a time, `BoardView::instance`. A component on the board
// scene's root; movement lives in BoardMovement.cpp, the session events in
// BoardEvents.cpp (phases, player update), BoardTurns.cpp and BoardEnd.cpp,
// what the room's chat shows in BoardChat.cpp.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardChat.h"
#include "board/BoardContext.h"
#include "board/BoardModel.h"
#include "board/FootPrintPoolManager.h"
#include "board/OfflineRules.h"
#include "board/PinView.h"
#include "board/PlayerView.h"
#include "fairplay/DiceWatch.h"
#include "net/VNObject.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

class BoardView : public platform::ui::Component {
  public:
    static inline BoardView* instance = nullptr;

    // One colour's record: its route, picture, yard box and pins.
    struct ColourRecord {
        board::Route path{};
        platform::ui::Node* imageBase = nullptr;
        platform::ui::Node* hangerBox = nullptr;
        std::array<PinView*, 4> pins{};
    };

    // `root` must hold the nodes of board.json (the builder loads it).
    explicit BoardView(BoardContext context);
    ~BoardView() override;

    // --- board model ---
    std::array<ColourRecord, 4> colours;  // red, green, yellow, blue
    ColourRecord& red() { return colours[0]; }
    ColourRecord& green() { return colours[1]; }
    ColourRecord& yellow() { return colours[2]; }
    ColourRecord& blue() { return colours[3]; }
    std::vector<platform::ui::Node*> cells;  // 76, by cell number
    std::vector<PinView*> pinList;           // 16: red, green, yellow, blue
    std::vector<platform::ui::Node*> pinHangers;
    std::array<PlayerView*, 4> playerViews{};
    std::array<platform::ui::Node*, board::kLayerCount> pinLayer{};
    std::array<platform::ui::Image*, 4> colourBoxes{};  // redBox … blueBox, by colour
    platform::ui::Node* boardNode = nullptr;            // the turned part

    // --- controls and panels ---
    PlayerView* dice = nullptr;
    platform::ui::Button* diseSpriteHolder = nullptr;
    platform::ui::Image* GameImage = nullptr;
    platform::ui::Node* waitForPlayerAndInitialiseMessage = nullptr;
    platform::ui::Label* waitMessageText = nullptr;
    platform::ui::Node* gameWatingtimerImage = nullptr;
    platform::ui::Label* gameWatingTimer = nullptr;
    platform::ui::Node* exitPanel = nullptr;
    platform::ui::Button* yesExitButton = nullptr;
    platform::ui::Button* noExitButton = nullptr;
    platform::ui::Node* gameTimerBox = nullptr;
    platform::ui::Label* gameTimerText = nullptr;
    platform::ui::Node* winner1Image = nullptr;
    platform::ui::Node* winner2Image = nullptr;

    // --- state ---
    std::int32_t numberStepsToMove = 0;
    std::int32_t playerIndex = -1;
    std::int32_t AgainDiceTrunOnReachDestination = 0;
    std::int32_t noOfPlayerActiveForLocalPlayer = 2;
    std::string pinColor;
    std::string PlayerType;
    bool canPinClick = false;
    bool isplayerWitingArrive = false;
    bool isGameWaitArraive = false;
    bool isInitGameArraive = false;
    bool isWinnerEventArrive = false;
    bool onlinePlayer = false;
    bool computerBot = false;
    Ludo::model::GamePlayer gamePlayer;
    Ludo::model::DiceTrunData diceTrunData;
    Ludo::model::ReconnectGame reconnectGame;
    std::int32_t diceColor = 0;
    std::int64_t gameStartTime = 0;
    bool isMovePinAnim = false;
    // Set by an offline engine before the board starts.
    OfflineRules* offline = nullptr;

    // --- session events ---
    void playerWatingState(const VNT::VNObject& param);
    void updatePlayers(const VNT::VNObject& param);
    void GameWaiting(const VNT::VNObject& param);
    void diceTurn(const VNT::VNObject& param);
    void pinClickEvent(const VNT::VNObject& param);
    void gameExitEvent(const VNT::VNObject& param);
    void pinTurnEvent(const VNT::VNObject& param);
    void initGameEvent(const VNT::VNObject& param);
    void reConnectGameEvent(const VNT::VNObject& param);
    void OnConnectionLostEvent(const VNT::VNObject& param);
    void winnerEvent(const VNT::VNObject& param);
    void roomLeaveEvent(const VNT::VNObject& param);
    void onLogInErrorEvent(const VNT::VNObject& param);
    void onLogoutEvent(const VNT::VNObject& param);

    // --- the offline engine's records, as the session events above would
    // bring them, without turning them into a message and back ---
    // The full player update.
    void updateOfflinePlayers(Ludo::model::GamePlayer players);
    // `player` rolled `dice` (the pin-turn notice).
    void pinTurn(std::int32_t dice, const Ludo::model::Player& player);
    // The move result of a roll of `dice`.
    void pinClickResult(std::int32_t dice, const Ludo::model::PinClickResponceData& data);

    // --- controls ---
    void settingButtonClick();
    void infoButtonClick();
    void backButtonClick();
    void yesButtonClick();
    void noButtonClick();
    void exitCloseButton();
    void pinClick(PinView& pin);

    // --- movement (BoardMovement.cpp) ---
    void MoveMent(PinView& pin, std::int32_t numberStepsToMove, const board::Route& path,
                  const Ludo::model::PinClickResponceData& data, std::int32_t startObject);
    void bitePin(std::int32_t bitePinId);
    void ReverseMoveMent(PinView& pin, const board::Route& path);
    void combinePinSit(const std::vector<PinView*>& pins);
    void setAllPinInCenter(PinView& pin, std::int32_t startObject);
    void setPinInCenterAfterByte(PinView& bytePin);
    void IcraseOrDecreasePinScale(PinView& pin);
    void IcrasePinScaleAFterByte(PinView& bytePin, PinView& pin);
    void setCombinePinOnReconnect();
    void setAllPinAtCurrentPosition(PinView& pinView, const Ludo::model::Pin& pin);
    // Chooses the pin's drawing layer again.
    void setPinLayer(PinView& pin);

    // --- offline turns ---
    // Starts the turn of the first seat from `playerIndex` on that plays
    // (shown and unfinished; in team-up games shown or finished): its dice
    // face, dice button and blinking box; the computer's seats roll by
    // themselves 1 s later. Passing seat 3 sets `playerIndex` to -1 and
    // hands back to the engine's turn passing.
    void startNextOfflineTurn();
    // The faces and cues of an offline turn for `seat`: its dice face and
    // turn cue shown, every other face hidden except the last roll, kept
    // dimmed until the next roll starts.
    void showOfflineTurn(PlayerView& seat);
    // Whether a person at this device plays the seat (rolls and taps its pins).
    bool playedHere(const PlayerView& seat) const;

    // --- helpers used by seats, screens and engines ---
    void showAllWinner(bool storeWinner = true);
    // Stops every timed routine of the board except the turbo clock.
    void stopAllRoutines();
    PinView* findPin(std::int32_t id) const;
    PlayerView* seatOfUser(const std::string& userName) const;
    std::int32_t gameSubType() const;
    std::string localUserName() const;
    bool isLocalUser(const std::string& userName) const;
    // Shows a player's picture (`image` as in a player record: a built-in
    // avatar's name or a web address) in `target`.
    void showPicture(std::string_view image, platform::ui::Image& target) const;
    // The pin's screen position (board space) on cell `cell`.
    platform::ui::Vec2 cellPosition(std::int32_t cell) const;
    BoardContext& context() { return ctx_; }
    // The game server's messages drive this board: online, or a replay of them.
    bool serverDriven() const {
        return ctx_.mode == BoardMode::Online || ctx_.mode == BoardMode::Replay;
    }
    // The fair dice of the online match on this board.
    const fairplay::DiceWatch& fairDice() const { return fairDice_; }
    BoardHooks& hooks() { return ctx_.hooks ? *ctx_.hooks : nullHooks_; }
    std::string roomName() const;
    // The seat of colour `color`.
    PlayerView* seatOfColor(std::int32_t color) const;
    // The turbo clock's text for a span in milliseconds ("5:07").
    static std::string clockText(std::int64_t ms);

  protected:
    void awake() override;
    void start() override;
    void update(const platform::Time& time) override;
    void onDestroy() override;

  private:
    friend class PlayerView;
    void wireNodes();
    void buildPieces();
    void subscribe();
    void setUpOfWholeBoardInBegin();
    void prepareSeatsForSearching();
    platform::Sequence playerWaitCountdown(std::int32_t n);
    platform::Sequence gameWaitCountdown(std::int32_t n);
    platform::Sequence turboClock(double seconds);
    void showTurboClock(std::int64_t remainingMs);
    void offerPins(const Ludo::model::Player& player);
    void stopPinRings();
    // An offline seat starts rolling: the last roll of another seat, kept in
    // sight since the turn passed, goes.
    void rollStarted(PlayerView& seat);
    void blinkColourBox(PlayerView& seat);
    void stopBlink();
    void hideMessagePanel();
    void dropSession(const std::string& message);
    void hop(PinView& pin, std::int32_t steps, const board::Route& path,
             const Ludo::model::PinClickResponceData& data, std::int32_t startObject);
    void finishMove(PinView& pin, const Ludo::model::PinClickResponceData& data,
                    std::int32_t startObject);
    void stackAndCapture(PinView& pin, PinView* bytePin, std::int32_t startObject);
    void placeInstantly(PinView& pin, std::int32_t position);
    void seatPinsFrom(PlayerView& seat, const std::vector<Ludo::model::Pin>& pins);
    void seatOfflinePlayers(Ludo::model::GamePlayer players);
    void resumeFairDice();
    void rememberOwnSeed();
    void backKey();

    BoardContext ctx_;
    BoardHooks nullHooks_;
    fairplay::DiceWatch fairDice_;
    platform::ui::InstanceSlot<BoardView> slot_{this};
    std::vector<platform::Subscription> subs_;
    std::vector<platform::Subscription> controls_;

    // Timed routines the board stops on a turn notice.
    platform::Timer turnRing_;
    platform::Timer startUpPanel_;
    platform::Sequence gameWaitCountdown_;
    platform::Sequence playerWaitCountdown_;
    platform::Timer stackStep_;
    std::array<platform::Timer, 4> ringRotations_;
    platform::Timer offerPins_;
    platform::Timer botRoll_;
    int offlineWraps_ = 0;
    PlayerView* lastRoller_ = nullptr;  // offline: the seat whose roll was the last
    platform::anim::TweenHandle blink_;
    platform::ui::Image* blinkBox_ = nullptr;
    // Not stopped by a turn notice.
    platform::Sequence turboClock_;
    platform::Timer showResult_;
    platform::Timer releaseAssets_;
    platform::Timer emojiPreload_;
    platform::Timer combineAfterUpdate_;
    // The stack-and-capture step waiting to run; a turn notice runs it at
    // once instead of dropping it, so a capture is never lost.
    std::function<void()> pendingStack_;
    void runPendingStack();
    // The server move a pin is walking, to end it at once when the next
    // move arrives before it is over.
    struct Walk {
        PinView* pin = nullptr;
        Ludo::model::PinClickResponceData data;
        std::int32_t startObject = -1;
    };
    std::optional<Walk> walk_;
    void settleMoves(PinView& next);
    // The room's chat: bubbles and flying emoji (BoardChat.cpp).
    BoardChat chat_{*this};
};

}  // namespace LudoGame
