/*
 * Runs an offline match as a loop of callbacks between LocalGame, which decides, and the board,
 * which shows. diceTurnControl picks a seat and startTurn opens its dice; the click hook rolls and
 * hands the board a pin-turn notice; diceShown then passes, moves or waits for a tap. applyMove
 * changes the game first and lets the board animate it, and moveFinished or runBackFinished leads
 * back to diceTurnControl. awake must create the game before these hooks run. Delayed steps share
 * the next_ timer, and syncBoard copies the turn fields to the board.
 */
#include "offline/LocalBoardView.h"

#include "board/EndScreens.h"
#include "net/VNObject.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/anim/Tweens.h"
#include "session/ConstantsPKeys.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace PKeys = Constants::PKeys;

namespace {

LocalGameMode modeFromPreferences(const LocalStore& store) {
    LocalGameMode mode;
    mode.seats = board::activePlayerCount(store.get(Constants::LocalKeys::PlayerType));
    mode.play = store.get(PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle" ? LocalPlay::TeamUp
                                                                           : LocalPlay::Single;
    mode.opponent =
        store.get(PKeys::COMPUTER_PLAYER) == 0 ? LocalOpponent::Computer : LocalOpponent::People;
    return mode;
}

}  // namespace

LocalBoardView::LocalBoardView(BoardView& board, std::unique_ptr<RandomSource> random)
    : board_(board), random_(std::move(random)) {
    if (!random_) random_ = std::make_unique<SeededRandom>(SeededRandom::fromEntropy());
}

LocalBoardView::~LocalBoardView() = default;

void LocalBoardView::awake() {
    board_.offline = this;
    exitPanel = board_.exitPanel;
    // Created before start(), because the hooks and game() dereference game_ without a check.
    game_ = std::make_unique<LocalGame>(modeFromPreferences(board_.context().store));
}

void LocalBoardView::start() {
    begin_ = board_.context().loop.scheduler().after(0.4s, [this] { setlocalBoardInBegain(); });
}

void LocalBoardView::onDestroy() {
    // The board is still whole here (its components are deleted after every onDestroy).
    if (board_.offline == this) board_.offline = nullptr;
    // The timer callbacks capture a bare `this`, so none may stay pending once the component is
    // gone.
    begin_.cancel();
    next_.cancel();
    stopBlink();
}

void LocalBoardView::setlocalBoardInBegain() {
    bot = std::make_unique<Bot>(*this, storedComputerLevel(board_.context().store));
    const std::array<const std::string*, 4> avatars{&localPlayerImageRed, &localPlayerImageGreen,
                                                    &localPlayerImageYellow, &localPlayerImageBlue};
    for (auto* seat : board_.playerViews) {
        if (seat && seat->localPlayerImage) {
            // The mask keeps the index within the four avatars: colour 1 gives green, and 5 would
            // too.
            seat->localPlayerImage->setSprite(*avatars[seat->diceColor & 3]);
        }
    }
    board_.context().store.set(PKeys::ONLINE_PLAYER, 0);
    updatePlayers();
    // A new game has playerIndex -1 and no roll to keep the turn, so passing gives -1 + 1 = 0 and
    // seat 0 opens.
    diceTurnControl();
}

void LocalBoardView::updatePlayers() {
    game_->updatePlayers();
    VNT::VNObject param;
    param.PutUtfString("UPDATE_PLAYER_EVENT", Ludo::model::writeJson(game_->gamePlayer));
    board_.updatePlayers(param);
}

void LocalBoardView::syncBoard() {
    // The copy goes one way, from game to board, so it must follow each change of these two fields
    // that the board should see.
    board_.playerIndex = game_->playerIndex;
    board_.AgainDiceTrunOnReachDestination = game_->AgainDiceTrunOnReachDestination;
}

// --- turns ---

void LocalBoardView::diceTurnControl() {
    // Drops a step still pending from the previous turn, which would otherwise act on the new one.
    next_.cancel();
    const int seat = game_->diceTurnControl();
    syncBoard();
    if (seat >= 0) startTurn(seat);
}

void LocalBoardView::startTurn(int s) {
    board_.stopAllRoutines();
    stopBlink();
    PlayerView& seat = *board_.playerViews[s];
    board_.showOfflineTurn(seat);
    seat.diseSpriteHolderr->setInteractable(true);
    blink(seat);
    turnStarted.raise(s);
    if (game_->mode().computer()) {
        // Against the computer, seat 0 is the person and may roll at once; the other seats get
        // canDiceRoll in Bot::diceClick a second later.
        if (s == 0) {
            board_.hooks().vibrate();
            seat.canDiceRoll = true;
        } else {
            next_ = board_.context().loop.scheduler().after(1s, [this] { callBotDiceClick(); });
        }
        return;
    }
    board_.hooks().vibrate();
    game_->AgainDiceTrunOnReachDestination = 0;
    syncBoard();
    seat.canDiceRoll = true;
}

void LocalBoardView::callBotDiceClick() {
    game_->AgainDiceTrunOnReachDestination = 0;
    syncBoard();
    if (bot) bot->diceClick(board_.playerIndex);
}

void LocalBoardView::blink(PlayerView& seat) {
    if (!seat.colorBox) return;
    blinkBox_ = &seat.colorBox->node();
    namespace anim = platform::anim;
    // One cycle lasts a second: half a second down to 0.6 opacity and half a second back.
    blink_ = board_.context().tweens.play(
        *blinkBox_, anim::repeatForever(anim::sequence(anim::fadeTo(*blinkBox_, 0.6f, 0.5s),
                                                       anim::fadeTo(*blinkBox_, 1.0f, 0.5s))));
}

void LocalBoardView::stopBlink() {
    blink_.kill();
    // Killing the tween can leave the box half faded, so full opacity is restored by hand.
    if (blinkBox_) blinkBox_->setOpacity(1.0f);
    blinkBox_ = nullptr;
}

// --- the roll ---

void LocalBoardView::diceClickRequestForLocalPalyer(PlayerView& seat) {
    // Ignores a press after the end of the game or from a seat whose turn it is not.
    if (game_->gameOver() || seat.seatIndex() != game_->playerIndex) return;
    board_.canPinClick = true;
    seat.diseSpriteHolderr->setInteractable(false);
    const int rolling = game_->playerIndex;
    const std::int32_t value = game_->roll(*random_);
    seat.showBag(game_->bags[rolling]);
    rolled.raise(rolling, value);
    if (game_->mode().teamUp()) seat.pinTurnForTeamUP(value);
    // The record sent is that of the pins' owner, not always the roller: in team-up, once player 0
    // has finished, seat 0 draws from bag 0 but player 2's pins are offered.
    const auto player = Ludo::model::writeValue(game_->player(game_->numberOfPlayer));
    VNT::VNObject param;
    param.PutInt("DICE", value);
    param.PutVNObject("PLAYER", VNT::VNObject::fromJson(player));
    board_.pinTurnEvent(param);
}

void LocalBoardView::diceShown(PlayerView&) {
    auto& scheduler = board_.context().loop.scheduler();
    switch (game_->afterRoll()) {
        case AfterRoll::Pass:
            next_ = scheduler.after(0.55s, [this] {
                // Clears a home arrival left by the previous move. If it stayed at kHome, passTurn
                // would grant yet another turn after a roll that moved nothing.
                game_->AgainDiceTrunOnReachDestination = 0;
                syncBoard();
                diceTurnControl();
            });
            break;
        case AfterRoll::ComputerChooses:
            next_ = scheduler.after(0.2s, [this] {
                if (bot) bot->pinClick();
            });
            break;
        case AfterRoll::AutomaticMove:
            next_ = scheduler.after(0.2s, [this] { applyMove(game_->pinIdForAutomaticMove); });
            break;
        case AfterRoll::WaitForTap:
            // No timer runs here; the turn resumes when a tap reaches
            // pinClickRequestByLocalPlayer.
            tapAwaited.raise(game_->numberOfPlayer);
            break;
    }
}

// --- the move ---

void LocalBoardView::pinClickRequestByLocalPlayer(PinView& pin) {
    applyMove(pin.id);
}

void LocalBoardView::applyMove(std::int32_t pinId) {
    // The game already holds the pin's new position before the board animates it. A refused pin
    // returns here with the roll still open, so another can be tapped.
    const auto move = game_->pinClickRequestByLocalPlayer(pinId);
    if (!move) return;
    if (move->BYTE_PIN != 0) captured.raise(game_->numberOfPlayer, move->BYTE_PIN);
    VNT::VNObject param;
    param.PutInt("DICE", move->DICE);
    param.PutInt("PIN_ID", move->PIN_ID);
    param.PutInt("BYTE_PIN", move->BYTE_PIN);
    param.PutInt("PIN_POS", move->PIN_POS);
    board_.pinClickEvent(param);
}

void LocalBoardView::moveFinished(PinView& pin, const Ludo::model::PinClickResponceData&) {
    const MoveOutcome outcome = game_->moveFinished(pin.id);
    syncBoard();
    if (outcome.badge) {
        // The board needs the updated records first, since they carry the winner's status and
        // place.
        board_.gamePlayer = game_->gamePlayer;
        board_.winnerEvent(VNT::VNObject());
    }
    switch (outcome.end) {
        case MoveEnd::GameOver:
            endGame();
            break;
        case MoveEnd::PassTurn:
            diceTurnControl();
            break;
        // The turn stays open until runBackFinished reports the captured pin home in its yard;
        // passing now would start the next roll with that pin still on the track.
        case MoveEnd::AwaitRunBack:
            break;
    }
}

void LocalBoardView::runBackFinished(std::int32_t pinId) {
    game_->runBackFinished(pinId);
    if (!game_->gameOver()) diceTurnControl();
}

void LocalBoardView::endGame() {
    // Stops the pending step and the blink, then closes both pin taps and dice before the result
    // screen appears. gameEnded is raised even when no such screen exists.
    next_.cancel();
    stopBlink();
    board_.gamePlayer = game_->gamePlayer;
    board_.canPinClick = false;
    for (auto* seat : board_.playerViews) seat->canDiceRoll = false;
    if (auto* screen = CongratulationView::instance) {
        screen->showForLocalPlayer(game_->mode().seats);
    }
    gameEnded.raise();
}

// --- the computer ---

LocalBoardView::Bot::Bot(LocalBoardView& engine, ComputerLevel level)
    : engine_(engine), player_(makeComputerPlayer(level)) {}

void LocalBoardView::Bot::diceClick(std::int32_t playernumber) {
    // The number indexes playerViews, so -1, meaning no seat, must be turned away.
    if (playernumber < 0 || playernumber > 3) return;
    playerNum = playernumber;
    PlayerView& seat = *engine_.board().playerViews[playernumber];
    seat.canDiceRoll = true;
    seat.OnDiceClick();
}

void LocalBoardView::Bot::pinClick() {
    const auto choice = player_->choose(engine_.game());
    if (!choice) return;
    const auto& pins = engine_.game().player(engine_.game().numberOfPlayer).pins;
    // The choice is an index within the player's pins, while applyMove takes an id: index 2 of
    // player 1 is pin 7.
    engine_.applyMove(pins[*choice].id);
}

// --- leaving ---

void LocalBoardView::backButtonClick() {
    board_.hooks().playSound(BoardSound::popUpMusic);
    if (exitPanel) platform::anim::openScreen(board_.context().tweens, *exitPanel);
}

void LocalBoardView::yesButtonClick() {
    board_.hooks().playSound(BoardSound::buttonClickMusic);
    leave();
}

void LocalBoardView::leave() {
    // Reached from the yes button and from LocalBoardRequests. Without a scene manager the load is
    // skipped, and its result is ignored either way.
    if (auto* scenes = board_.context().scenes) (void)scenes->load("LobbyScene");
    board_.hooks().showInterstitial();
}

void LocalBoardView::noButtonClick() {
    if (exitPanel) exitPanel->setActive(false);
}

void LocalBoardView::exitCloseButton() {
    noButtonClick();
}

}  // namespace LudoGame
