// BoardView: the session events of a match.
#include "board/BoardView.h"
#include "board/EndScreens.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace ui = platform::ui;
namespace PKeys = Constants::PKeys;
using Ludo::model::Player;

namespace {

template <class T>
T read(const VNT::VNObject& param) {
    return Ludo::model::readJson<T>(param.toJson());
}

constexpr std::array<ui::Color, 4> kLeftTint{
    ui::Color::rgb8(197, 9, 0), ui::Color::rgb8(49, 178, 25), ui::Color::rgb8(246, 154, 0),
    ui::Color::rgb8(0, 120, 191)};

}  // namespace

void BoardView::hideMessagePanel() {
    waitForPlayerAndInitialiseMessage->setActive(false);
    waitMessageText->setText("");
}

void BoardView::playerWatingState(const VNT::VNObject& param) {
    const auto data = read<Ludo::model::GameWatingData>(param);
    isplayerWitingArrive = true;
    waitForPlayerAndInitialiseMessage->setActive(true);
    waitMessageText->setText("Please Wait For Players");
    playerWaitCountdown_ = playerWaitCountdown(data.MAX_TIME - data.CURRENT_TIME);
    prepareSeatsForSearching();
}

platform::Sequence BoardView::playerWaitCountdown(std::int32_t n) {
    for (;;) {
        waitMessageText->setText("Please Wait For Players " + std::to_string(n) + " Sec.");
        co_await platform::waitReal(ctx_.loop.scheduler(), 1s);
        if (--n < 0) {
            waitForPlayerAndInitialiseMessage->setActive(false);
            co_return;
        }
    }
}

void BoardView::GameWaiting(const VNT::VNObject& param) {
    const auto data = read<Ludo::model::GameWatingData>(param);
    playerWaitCountdown_.cancel();
    hideMessagePanel();
    isGameWaitArraive = true;
    gameWatingtimerImage->setActive(true);
    gameWaitCountdown_ = gameWaitCountdown(data.MAX_TIME - data.CURRENT_TIME);
    prepareSeatsForSearching();
}

platform::Sequence BoardView::gameWaitCountdown(std::int32_t n) {
    while (n > 0) {
        gameWatingTimer->setText(std::to_string(n));
        co_await platform::waitReal(ctx_.loop.scheduler(), 1s);
        --n;
        playerWaitCountdown_.cancel();
    }
    gameWatingtimerImage->setActive(false);
    waitForPlayerAndInitialiseMessage->setActive(true);
    waitMessageText->setText("Do not close game.");
}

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
    waitMessageText->setText("Now Initialising Your Game");
    startUpPanel_ = ctx_.loop.scheduler().after(
        3s, [this] { hideMessagePanel(); }, platform::TimeKind::Real);
}

void BoardView::seatPinsFrom(PlayerView& seat, const std::vector<Ludo::model::Pin>& pins) {
    const std::size_t n = std::min<std::size_t>({pins.size(), 4, seat.pinViewList.size()});
    for (std::size_t i = 0; i < n; ++i) setAllPinAtCurrentPosition(*seat.pinViewList[i], pins[i]);
}

void BoardView::updatePlayers(const VNT::VNObject& param) {
    onlinePlayer = ctx_.store.get(PKeys::ONLINE_PLAYER) == 1;
    if (!onlinePlayer) {
        updatePlayersOffline(param);
        return;
    }
    for (auto* seat : playerViews) seat->userName.clear();
    gamePlayer = read<Ludo::model::GamePlayer>(param);

    const bool turbo = gameSubType() == static_cast<int>(Ludo::model::Game::GameSubType::TURBO);
    gameTimerBox->setActive(turbo);
    if (turbo) {
        gameTimerText->setText(clockText(std::int64_t{gamePlayer.GAME_MAX_TIME} * 1000));
        if (gamePlayer.GAME_CURRENT_TIME > 0) {
            turboClock_ =
                turboClock(double(gamePlayer.GAME_MAX_TIME) - gamePlayer.GAME_CURRENT_TIME);
        }
    }
    if (gamePlayer.roomCategory == Ludo::model::RoomCategory::privates) {
        hooks().loadRemotePicture("Texture/Default/play-with-friend.png", GameImage);
        hooks().setInformationGameName("Play With Friends");
        hooks().enableTypedChat();
    }
    std::vector<board::PlayerPlace> places;
    for (const auto& p : gamePlayer.PLAYER) places.push_back({p.userName, p.pos});
    const std::int32_t local = board::localPos(places, localUserName());

    if (noOfPlayerActiveForLocalPlayer == 4 || noOfPlayerActiveForLocalPlayer == 2) {
        for (auto* seat : playerViews) {
            for (auto* pin : seat->pinViewList) pin->node().setActive(false);
        }
    }
    if (isplayerWitingArrive || isGameWaitArraive) {
        for (auto* seat : playerViews) {
            seat->playerName->setText("Searching");
            seat->setSearching(true);
            seat->gift->node().setActive(false);
        }
    }
    if (isInitGameArraive) {
        for (auto* seat : playerViews) {
            seat->node().setActive(false);
            seat->gift->node().setActive(true);
        }
    }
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
        if (pin->currentPositon != board::kYard) setPinLayer(*pin);
    }
    combineAfterUpdate_ = ctx_.loop.scheduler().after(0.3s, [this] { setCombinePinOnReconnect(); });
    for (auto* seat : playerViews) seat->updateScore();
}

void BoardView::updatePlayersOffline(const VNT::VNObject& param) {
    const std::string text = param.GetUtfString("UPDATE_PLAYER_EVENT");
    auto parsed = Ludo::model::readJson<Ludo::model::GamePlayer>(std::string_view(text));
    if (!parsed) return;
    gamePlayer = std::move(*parsed);
    const std::size_t n = std::min<std::size_t>(gamePlayer.PLAYER.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        const Player& player = gamePlayer.PLAYER[i];
        PlayerView& seat = *playerViews[i];
        if (noOfPlayerActiveForLocalPlayer == 2 && i == 2) {
            seat.playerName->setText(computerBot ? "Computer" : "Player 2");
        }
        seat.playerName->node().setActive(true);
        seat.userName = player.userName;
        const std::size_t pins =
            std::min<std::size_t>({player.pins.size(), 4, seat.pinViewList.size()});
        for (std::size_t k = 0; k < pins; ++k) {
            PinView& pin = *seat.pinViewList[k];
            pin.id = player.pins[k].id;
            pin.currentPositon = player.pins[k].currentPosition;
            if (computerBot && i >= 1) {
                if (auto* b = pin.node().getComponent<ui::Button>()) b->setInteractable(false);
            }
        }
    }
}

void BoardView::diceTurn(const VNT::VNObject& param) {
    if (ctx_.mode != BoardMode::Online) {
        if (offline) offline->diceTurnControl();
        return;
    }
    stopAllRoutines();
    diceTrunData = read<Ludo::model::DiceTrunData>(param);
    hideMessagePanel();
    gameWatingtimerImage->setActive(false);
    const std::string turnUser = diceTrunData.PLAYER ? diceTrunData.PLAYER->userName : "";
    PlayerView* turnSeat = seatOfUser(turnUser);
    if (turnSeat) {
        const Player& player = *diceTrunData.PLAYER;
        turnSeat->noOfSkip = player.noOfSkipTurn;
        seatPinsFrom(*turnSeat, player.pins);
        turnSeat->updateScore();
        for (auto* pin : turnSeat->pinViewList) setPinLayer(*pin);
        setCombinePinOnReconnect();
        turnSeat->showSkipMarks(player.noOfSkipTurn);
    }
    for (auto* seat : playerViews) {
        seat->setDiceFaceShown(false);
        seat->gift->node().setActive(true);
        if (seat->diceTrunForSkip) {
            seat->diceTrunForSkip = false;
            ++seat->noOfSkip;
            seat->markSkips(seat->noOfSkip);
        }
    }
    if (turnSeat) turnSeat->diceTrunForSkip = true;
    stopPinRings();
    stopBlink();
    for (auto* seat : playerViews) {
        seat->stopTurnRing();
        seat->setDiceFaceShown(false);
        seat->setRolling(false);
    }
    if (turnSeat) {
        turnSeat->setDiceFaceShown(true);
        turnSeat->diceTrunData = diceTrunData;
        turnSeat->startTurnRing(diceTrunData.MAX_TIME, diceTrunData.CURRENT_TIME);
        blinkColourBox(*turnSeat);
    }
    const bool mine = isLocalUser(turnUser);
    if (mine) hooks().vibrate();
    diseSpriteHolder->setInteractable(mine);
}

void BoardView::blinkColourBox(PlayerView& seat) {
    stopBlink();
    if (!seat.colorBox) return;
    blinkBox_ = seat.colorBox;
    ui::Node& box = blinkBox_->node();
    namespace anim = platform::anim;
    blink_ =
        ctx_.tweens.play(box, anim::repeatForever(anim::sequence(anim::fadeTo(box, 0.6f, 0.5s),
                                                                 anim::fadeTo(box, 1.0f, 0.5s))));
}

void BoardView::stopBlink() {
    blink_.kill();
    if (blinkBox_) blinkBox_->node().setOpacity(1.0f);
    blinkBox_ = nullptr;
}

void BoardView::stopPinRings() {
    for (auto& t : ringRotations_) t.cancel();
    for (auto* pin : pinList) {
        if (auto* ring = pin->rotatePinBottomImage.get()) ring->node().setActive(false);
    }
}

void BoardView::pinTurnEvent(const VNT::VNObject& param) {
    for (auto& t : ringRotations_) t.cancel();
    const auto data = read<Ludo::model::PinTrunData>(param);
    if (!data.PLAYER) return;
    const Player player = *data.PLAYER;
    PlayerView* seat = seatOfUser(player.userName);
    const bool online = ctx_.mode == BoardMode::Online;
    const bool teamUp = ctx_.store.get(PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
    if (seat && (online || !teamUp)) seat->pinTurnEvent(param);
    if (seat && online) seat->diceTrunForSkip = false;
    offerPins_ = ctx_.loop.scheduler().after(0.6s, [this, player, online] {
        if (online) {
            for (auto& t : ringRotations_) t.cancel();
            if (!isLocalUser(player.userName)) return;
            diseSpriteHolder->setInteractable(false);
        } else {
            stopAllRoutines();
        }
        offerPins(player);
    });
}

void BoardView::offerPins(const Player& player) {
    PlayerView* seat = seatOfUser(player.userName);
    if (!seat) return;
    const std::size_t n = std::min<std::size_t>({player.pins.size(), 4, seat->pinViewList.size()});
    for (std::size_t i = 0; i < n; ++i) {
        PinView& pin = *seat->pinViewList[i];
        if (!player.pins[i].moveble || player.pins[i].id != pin.id) continue;
        pin.node().setAsLastSibling();
        pin.node().setScale(1.2f);
        auto* ring = pin.rotatePinBottomImage.get();
        if (!ring) continue;
        ring->node().setActive(true);
        ui::NodeRef ringNode(ring->node());
        ringRotations_[i] = ctx_.loop.scheduler().every(platform::Seconds(0), [ringNode] {
            if (auto* r = ringNode.get()) r->setRotation(r->rotation() + 7.0f);
        });
    }
}

void BoardView::pinClickEvent(const VNT::VNObject& param) {
    const bool online = ctx_.mode == BoardMode::Online;
    if (online && isMovePinAnim) return;
    const auto data = read<Ludo::model::PinClickResponceData>(param);
    if (online && !data.status) return;
    if (!online) canPinClick = false;
    stopPinRings();
    PinView* pin = findPin(data.PIN_ID);
    if (!pin) return;
    MoveMent(*pin, param.GetInt("DICE"), colours[static_cast<int>(pin->pinColor) & 3].path, data,
             pin->cell());
}

void BoardView::winnerEvent(const VNT::VNObject&) {
    isWinnerEventArrive = true;
    for (auto* seat : playerViews) {
        seat->winnerImageHolder->setParent(*colours[seat->diceColor & 3].hangerBox);
        seat->winnerImageHolder->setAsLastSibling();
    }
    std::vector<board::PlayerPlace> places;
    for (const auto& p : gamePlayer.PLAYER) places.push_back({p.userName, p.pos});
    for (const Player& player : gamePlayer.PLAYER) {
        if (player.status != Player::Status::WINNER) continue;
        ui::Node* badge = player.winPos == 1   ? winner1Image
                          : player.winPos == 2 ? winner2Image
                                               : nullptr;
        if (!badge) continue;
        PlayerView* seat = seatOfUser(player.userName);
        if (!seat) continue;
        hooks().playSound(BoardSound::playerWinMusic);
        badge->setActive(true);
        seat->winnerImageHolder->setActive(true);
        badge->setParent(*seat->winnerImageHolder);
        badge->setPosition({0, 0});
    }
}

void BoardView::gameExitEvent(const VNT::VNObject& param) {
    ctx_.store.set(PKeys::CODE, "");
    if (gamePlayer.PLAYER.size() > 1) {
        showResult_ = ctx_.loop.scheduler().after(1s, [this] { showAllWinner(true); });
        return;
    }
    const auto r = read<Ludo::model::Responce>(param);
    if (auto* dialog = RequirePlayerNotFoundView::instance) dialog->show(r.message.value_or(""));
}

void BoardView::showAllWinner(bool storeWinner) {
    const Player* me = nullptr;
    for (const auto& p : gamePlayer.PLAYER) {
        if (isLocalUser(p.userName)) me = &p;
    }
    const int n = static_cast<int>(gamePlayer.PLAYER.size());
    if (me && me->status == Player::Status::WINNER) {
        if (auto* win = CongratulationView::instance) win->show(n);
        if (storeWinner && ctx_.cache) {
            ctx_.cache->setCache(PKeys::WinnerKey.key, "Y", CacheService::kNeverExpires);
        }
    } else if (auto* lose = LoseView::instance) {
        lose->show(n);
    }
}

void BoardView::roomLeaveEvent(const VNT::VNObject&) {
    ctx_.store.set(PKeys::CODE, "");
    showAllWinner(false);
    ctx_.store.set(PKeys::ONLINE_PLAYER, 0);
}

platform::Sequence BoardView::turboClock(double seconds) {
    const auto deadline = ctx_.loop.time().realTime + platform::Seconds(seconds);
    for (;;) {
        const auto left = deadline - ctx_.loop.time().realTime;
        if (left.count() <= 0) {
            gameTimerText->setText("00:00");
            co_return;
        }
        gameTimerText->setText(clockText(static_cast<std::int64_t>(left.count() * 1000 + 0.5)));
        co_await platform::waitReal(ctx_.loop.scheduler(), 1s);
    }
}

void BoardView::OnConnectionLostEvent(const VNT::VNObject&) {
    if (ctx_.mode != BoardMode::Online) return;
    if (auto* view = DisconnectView::instance)
        view->show("You are disconnected \n try to reconnect");
}

void BoardView::dropSession(const std::string& message) {
    if (auto* view = DisconnectView::instance) view->show(message);
    if (auto* app = App::instance) app->setUser(std::nullopt);
    ctx_.store.set(PKeys::ACCESS_TOKEN, "");
}

void BoardView::onLogInErrorEvent(const VNT::VNObject&) {
    dropSession("Current session is expired. Please login again");
}

void BoardView::onLogoutEvent(const VNT::VNObject& param) {
    const auto r = read<Ludo::model::Responce>(param);
    dropSession(r.message.value_or("") + "\n" + r.reason);
}

void BoardView::reConnectGameEvent(const VNT::VNObject& param) {
    reconnectGame = read<Ludo::model::ReconnectGame>(param);
    auto* view = DisconnectView::instance;
    if (!view) return;
    view->hide();
    hooks().hideSettingsAndInformation();
    if (ctx_.store.get(PKeys::roomCategory) == 1) {
        hooks().loadRemotePicture("Texture/Default/play-with-friend.png", GameImage);
    }
    if (!reconnectGame.rooms.empty()) {
        ctx_.requests.playerUpdateRequest(reconnectGame.rooms.front());
    } else if (auto* dialog = RequirePlayerNotFoundView::instance) {
        dialog->show("Game does not exist.\n OR Game has been finished.");
    }
}

}  // namespace LudoGame
