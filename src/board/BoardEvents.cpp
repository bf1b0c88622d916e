// BoardView: the waiting and start-up phases and the full player update.
#include "account/lang/LanguageController.h"
#include "board/BoardView.h"
#include "board/EndScreens.h"
#include "board/OfflineSeats.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace ui = platform::ui;
namespace PKeys = Constants::PKeys;
using Ludo::model::Player;

namespace {

// Indexed by a seat's diceColor, for the badge of a player who has left.
constexpr std::array<ui::Color, 4> kLeftTint{
    ui::Color::rgb8(197, 9, 0), ui::Color::rgb8(49, 178, 25), ui::Color::rgb8(246, 154, 0),
    ui::Color::rgb8(0, 120, 191)};

}  // namespace

void BoardView::hideMessagePanel() {
    waitForPlayerAndInitialiseMessage->setActive(false);
    waitMessageText->setText("");
}

void BoardView::playerWatingState(const VNT::VNObject& param) {
    const auto data = readParam<Ludo::model::GameWatingData>(param);
    isplayerWitingArrive = true;
    waitForPlayerAndInitialiseMessage->setActive(true);
    waitMessageText->setText(lang::text(lang::Key::wait_for_players));
    // The difference is the number of seconds left: a maximum of 30 with 12 already elapsed starts
    // the countdown at 18.
    playerWaitCountdown_ = playerWaitCountdown(data.MAX_TIME - data.CURRENT_TIME);
    prepareSeatsForSearching();
}

// Zero is shown as well: starting from 2, the text reads 2, 1 and 0 for a second each before the
// panel is hidden.
platform::Sequence BoardView::playerWaitCountdown(std::int32_t n) {
    for (;;) {
        waitMessageText->setText(
            lang::format(lang::Key::wait_for_players_seconds, {std::to_string(n)}));
        co_await platform::waitReal(ctx_.loop.scheduler(), 1s);
        if (--n < 0) {
            waitForPlayerAndInitialiseMessage->setActive(false);
            co_return;
        }
    }
}

void BoardView::GameWaiting(const VNT::VNObject& param) {
    const auto data = readParam<Ludo::model::GameWatingData>(param);
    // The old countdown goes first, since its next tick would write to the panel that is being
    // cleared here.
    playerWaitCountdown_.cancel();
    hideMessagePanel();
    isGameWaitArraive = true;
    gameWatingtimerImage->setActive(true);
    gameWaitCountdown_ = gameWaitCountdown(data.MAX_TIME - data.CURRENT_TIME);
    prepareSeatsForSearching();
}

// Unlike the player countdown this one never shows zero: from 2 it reads 2 and 1, then the timer
// gives way to the request to keep the game open. A start of zero or less goes straight to that
// request.
platform::Sequence BoardView::gameWaitCountdown(std::int32_t n) {
    while (n > 0) {
        gameWatingTimer->setText(std::to_string(n));
        co_await platform::waitReal(ctx_.loop.scheduler(), 1s);
        --n;
        // A further waiting message may restart the player countdown while this one runs, and its
        // text would compete with this phase, so it is cancelled on every tick.
        playerWaitCountdown_.cancel();
    }
    gameWatingtimerImage->setActive(false);
    waitForPlayerAndInitialiseMessage->setActive(true);
    waitMessageText->setText(lang::text(lang::Key::do_not_close_game));
}

// Marks seats as searching while players are awaited. A two-player table uses only seats 0 and 2,
// and a private room gets no searching mark. The last loop takes the mark off seats that already
// have a user, so it has to come after the others.
void BoardView::prepareSeatsForSearching() {
    const bool privateRoom = ctx_.store.get(PKeys::roomCategory) == 1;
    if (PlayerType != "2playerToggle") {
        for (auto* seat : playerViews) {
            seat->node().setActive(true);
            if (!privateRoom) seat->setSearching(true);
        }
    } else if (!privateRoom) {
        playerViews[0]->setSearching(true);
        playerViews[2]->setSearching(true);
    }
    for (auto* seat : playerViews) {
        if (!seat->userName.empty()) seat->setSearching(false);
    }
}

void BoardView::initGameEvent(const VNT::VNObject&) {
    isInitGameArraive = true;
    gameWatingtimerImage->setActive(false);
    waitForPlayerAndInitialiseMessage->setActive(true);
    waitMessageText->setText(lang::text(lang::Key::initialising_game));
    // Real time is used for the three seconds the panel stays up.
    startUpPanel_ = ctx_.loop.scheduler().after(
        3s, [this] { hideMessagePanel(); }, platform::TimeKind::Real);
}

void BoardView::seatPinsFrom(PlayerView& seat, const std::vector<Ludo::model::Pin>& pins) {
    // The smallest of the three limits keeps the index valid in both lists; pin views beyond it
    // are left alone.
    const std::size_t n = std::min<std::size_t>({pins.size(), 4, seat.pinViewList.size()});
    for (std::size_t i = 0; i < n; ++i) setAllPinAtCurrentPosition(*seat.pinViewList[i], pins[i]);
}

// Rebuilds the table from a full player record. The order matters: the seats are first reset as a
// group for the current phase, then each listed player turns the own seat and pins back on, and
// the layers and scores are set once all the pins are placed.
void BoardView::updatePlayers(const VNT::VNObject& param) {
    onlinePlayer = ctx_.store.get(PKeys::ONLINE_PLAYER) == 1;
    if (!onlinePlayer) {
        updatePlayersOffline(param);
        return;
    }
    // A name left over from the last update would make an empty seat count as taken in
    // prepareSeatsForSearching().
    for (auto* seat : playerViews) seat->userName.clear();
    gamePlayer = readParam<Ludo::model::GamePlayer>(param);

    const bool turbo = gameSubType() == static_cast<int>(Ludo::model::Game::GameSubType::TURBO);
    // A replay shows its own clock instead of the turbo clock.
    gameTimerBox->setActive(turbo && ctx_.mode != BoardMode::Replay);
    if (turbo) {
        // Widened to 64 bits before multiplying, so that a long match cannot overflow in
        // milliseconds.
        gameTimerText->setText(clockText(std::int64_t{gamePlayer.GAME_MAX_TIME} * 1000));
        // The clock runs only once some time has elapsed: 600 with 45 gone counts down from 555,
        // while at 0 the full time just stands there.
        if (gamePlayer.GAME_CURRENT_TIME > 0) {
            turboClock_ =
                turboClock(double(gamePlayer.GAME_MAX_TIME) - gamePlayer.GAME_CURRENT_TIME);
        }
    }
    if (gamePlayer.roomCategory == Ludo::model::RoomCategory::privates) {
        hooks().loadRemotePicture("Texture/Default/play-with-friend.png", GameImage);
        hooks().setInformationGameName(lang::text(lang::Key::play_with_friend));
        hooks().enableTypedChat();
    }
    std::vector<board::PlayerPlace> places;
    for (const auto& p : gamePlayer.PLAYER) places.push_back({p.userName, p.pos});
    // The local user's position is the reference by which seatOfPos() chooses a seat for each
    // player.
    const std::int32_t local = board::localPos(places, localUserName());

    // All pins are hidden here, and the loop over the players shows only those that belong to
    // someone in the record.
    if (noOfPlayerActiveForLocalPlayer == 4 || noOfPlayerActiveForLocalPlayer == 2) {
        for (auto* seat : playerViews) {
            for (auto* pin : seat->pinViewList) pin->node().setActive(false);
        }
    }
    // Every seat starts out as searching; the loop below fills in the listed players and clears
    // their mark, so only open seats keep it.
    if (isplayerWitingArrive || isGameWaitArraive) {
        for (auto* seat : playerViews) {
            seat->playerName->setText(lang::text(lang::Key::searching));
            seat->setSearching(true);
            seat->gift->node().setActive(false);
        }
    }
    // Once the game is being initialised the search is over: all seats are hidden, and those
    // without a player stay so.
    if (isInitGameArraive) {
        for (auto* seat : playerViews) {
            seat->node().setActive(false);
            seat->gift->node().setActive(true);
        }
    }
    // With the room closed the seats are hidden too, and the loop below brings back those of the
    // listed players who have not gone.
    if (!gamePlayer.roomStatus) {
        hooks().playSound(BoardSound::roomLockedMusic);
        for (auto* seat : playerViews) seat->node().setActive(false);
    }
    for (const Player& player : gamePlayer.PLAYER) {
        PlayerView& seat = *playerViews[board::seatOfPos(player.pos, local)];
        seat.playerName->setText(player.name);
        seat.userName = player.userName;
        seat.diceTrunForSkip = false;
        seat.noOfSkip = player.noOfSkipTurn;
        seat.updateScore();
        seat.markSkips(player.noOfSkipTurn);
        if (ctx_.gameUtil) ctx_.gameUtil->loadProfile(player.image, seat.PlayerImage, {});
        seat.setSearching(false);
        const std::size_t n =
            std::min<std::size_t>({player.pins.size(), 4, seat.pinViewList.size()});
        for (std::size_t i = 0; i < n; ++i) {
            PinView& pin = *seat.pinViewList[i];
            pin.node().setActive(true);
            setAllPinAtCurrentPosition(pin, player.pins[i]);
        }
        seat.node().setActive(true);
        const bool gone =
            player.status == Player::Status::DISCONNECT || player.status == Player::Status::LEAVE;
        // A player who has gone keeps a normal seat while roomStatus is true. After that the badge
        // moves to the colour's box, tinted to match, and the seat and the pins just shown are
        // hidden again.
        if (!gamePlayer.roomStatus && gone) {
            ui::Node& badge = seat.RunImageHolder->node();
            badge.setParent(*colours[seat.diceColor & 3].hangerBox);
            badge.setAsLastSibling();
            badge.setActive(true);
            seat.RunImageHolder->setColor(kLeftTint[seat.diceColor & 3]);
            seat.node().setActive(false);
            for (auto* pin : seat.pinViewList) pin->node().setActive(false);
        }
    }
    for (auto* pin : pinList) {
        // Pins in the yard keep their layer; only those out on the board need one set.
        if (pin->currentPositon != board::kYard) setPinLayer(*pin);
    }
    combineAfterUpdate_ = ctx_.loop.scheduler().after(0.3s, [this] { setCombinePinOnReconnect(); });
    // The call inside the loop came before that seat's pins were placed, so the scores are
    // refreshed for every seat afterwards.
    for (auto* seat : playerViews) seat->updateScore();
}

// Takes the record as JSON text inside the message and returns without touching the table if it
// cannot be parsed. Player i goes to seat i, with no turning of the table around the local user as
// in the online path.
void BoardView::updatePlayersOffline(const VNT::VNObject& param) {
    const std::string text = param.GetUtfString("UPDATE_PLAYER_EVENT");
    auto parsed = Ludo::model::readJson<Ludo::model::GamePlayer>(std::string_view(text));
    if (!parsed) return;
    gamePlayer = std::move(*parsed);
    board::OfflineTable table;
    table.computer = computerBot;
    table.teamUp = ctx_.store.get(PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
    for (std::size_t s = 0; s < 4; ++s) {
        table.colours[s] = static_cast<PinColor>(playerViews[s]->diceColor & 3);
    }
    // Left unset when nobody is signed in.
    if (auto* app = App::instance; app && app->user()) table.player = &*app->user();
    const auto looks = board::offlineSeats(table);
    // There are four seats, so further players in the record are ignored.
    const std::size_t n = std::min<std::size_t>(gamePlayer.PLAYER.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        const Player& player = gamePlayer.PLAYER[i];
        PlayerView& seat = *playerViews[i];
        seat.playerName->setText(looks[i].name);
        showPicture(looks[i].picture, *seat.PlayerImage);
        seat.showTeam(looks[i].team);
        seat.playerName->node().setActive(true);
        seat.userName = player.userName;
        const std::size_t pins =
            std::min<std::size_t>({player.pins.size(), 4, seat.pinViewList.size()});
        for (std::size_t k = 0; k < pins; ++k) {
            PinView& pin = *seat.pinViewList[k];
            pin.id = player.pins[k].id;
            // Only the id and the stored position change here; unlike the online path, this one
            // does not place the pin on the board.
            pin.currentPositon = player.pins[k].currentPosition;
            // Against the computer only seat 0 is played by hand, so the pins of the other seats
            // stop taking taps.
            if (computerBot && i >= 1) {
                if (auto* b = pin.node().getComponent<ui::Button>()) b->setInteractable(false);
            }
        }
    }
}

}  // namespace LudoGame
