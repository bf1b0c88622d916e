// BoardView: winners, the end of the game, the turbo clock and session trouble.
#include "account/lang/LanguageController.h"
#include "board/BoardView.h"
#include "board/EndScreens.h"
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

// Moves each seat's winner holder to the box of the seat's colour, then puts the first and second
// place badges into the holders of the players who won. Winners with another place, or without a
// seat, get no badge and no sound.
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
    // With two or more players the end screens follow after a second; otherwise the server's
    // message is shown at once.
    if (gamePlayer.PLAYER.size() > 1) {
        showResult_ = ctx_.loop.scheduler().after(1s, [this] { showAllWinner(true); });
        return;
    }
    const auto r = readParam<Ludo::model::Responce>(param);
    if (auto* dialog = RequirePlayerNotFoundView::instance) dialog->show(r.message.value_or(""));
}

// Picks the end screen by the local player's status. A local user missing from the player list
// leaves `me` null and gets the losing screen. gameExitEvent() passes true, so a win is also
// marked in the cache; roomLeaveEvent() passes false and leaves no mark.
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
    // After this, updatePlayers() takes its offline path, as it does for anything but 1.
    ctx_.store.set(PKeys::ONLINE_PLAYER, 0);
}

platform::Sequence BoardView::turboClock(double seconds) {
    // Measuring against a fixed deadline keeps late wake-ups from adding up, which counting down
    // by one each second would not.
    const auto deadline = ctx_.loop.time().realTime + platform::Seconds(seconds);
    for (;;) {
        const auto left = deadline - ctx_.loop.time().realTime;
        if (left.count() <= 0) {
            gameTimerText->setText("00:00");
            co_return;
        }
        // Adding 0.5 rounds to the nearest millisecond: 59.9996 s left gives 60000, where plain
        // truncation would give 59999.
        gameTimerText->setText(clockText(static_cast<std::int64_t>(left.count() * 1000 + 0.5)));
        co_await platform::waitReal(ctx_.loop.scheduler(), 1s);
    }
}

void BoardView::OnConnectionLostEvent(const VNT::VNObject&) {
    if (ctx_.mode != BoardMode::Online) return;
    if (auto* view = DisconnectView::instance)
        view->show(lang::text(lang::Key::disconnected_reconnect));
}

// Shared by the login error and the logout: shows the message, then clears the user and the stored
// access token.
void BoardView::dropSession(const std::string& message) {
    if (auto* view = DisconnectView::instance) view->show(message);
    if (auto* app = App::instance) app->setUser(std::nullopt);
    ctx_.store.set(PKeys::ACCESS_TOKEN, "");
}

void BoardView::onLogInErrorEvent(const VNT::VNObject&) {
    dropSession(lang::text(lang::Key::session_expired));
}

void BoardView::onLogoutEvent(const VNT::VNObject& param) {
    const auto r = readParam<Ludo::model::Responce>(param);
    dropSession(r.message.value_or("") + "\n" + r.reason);
}

void BoardView::reConnectGameEvent(const VNT::VNObject& param) {
    reconnectGame = readParam<Ludo::model::ReconnectGame>(param);
    auto* view = DisconnectView::instance;
    // Without the disconnect view nothing below runs, so no room update is requested either,
    // though the record is already stored.
    if (!view) return;
    view->hide();
    hooks().hideSettingsAndInformation();
    if (ctx_.store.get(PKeys::roomCategory) == 1) {
        hooks().loadRemotePicture("Texture/Default/play-with-friend.png", GameImage);
    }
    // Only the first room listed is asked for; an empty list means there is no game to return to.
    if (!reconnectGame.rooms.empty()) {
        ctx_.requests.playerUpdateRequest(reconnectGame.rooms.front());
    } else if (auto* dialog = RequirePlayerNotFoundView::instance) {
        dialog->show(lang::text(lang::Key::game_not_exist));
    }
}

}  // namespace LudoGame
