/*
 * Builds the board's pieces, connects them to buttons and server events, and holds the lookups and
 * the cleanup that the turn code relies on. awake finds the layout nodes and then hangs cells,
 * pins and seats below them; start subscribes, lays out colours and seats and, online, asks the
 * server for the players. After that events and taps drive the board: online a pin tap sends a
 * request and the answering event moves the pin, while offline it goes to the offline controller.
 * Many callbacks capture the board itself, so onDestroy drops the event subscriptions and cancels
 * the timers.
 */
#include "board/BoardView.h"

#include <cstdio>

#include "account/lang/LanguageController.h"
#include "board/ChatEmojiView.h"
#include "board/EmojiPanal.h"
#include "board/EndScreens.h"
#include "board/RequirePlayerNotFoundView.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/anim/Tweens.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace ui = platform::ui;
namespace PKeys = Constants::PKeys;

namespace {

constexpr ui::Vec2 kPinSize{80, 100};

// The named node below `root`, or a new hidden one, so that a layout that
// lacks a part leaves it out instead of breaking the board.
ui::Node& part(ui::Node& root, std::string_view name) {
    if (auto* n = ui::findNode(root, name)) return *n;
    platform::Log::warning("board layout: no node " + std::string(name));
    auto& n = root.addChild(std::string(name));
    n.setActive(false);
    return n;
}

// Gives back a usable component in every case, adding one if the node lacks it, so callers can
// keep the address without a null check. On a substitute node the component exists but stays
// hidden.
template <class T>
T& partWith(ui::Node& root, std::string_view name) {
    auto& n = part(root, name);
    if (auto* c = n.getComponent<T>()) return *c;
    return n.addComponent<T>();
}

// Anchored at the parent's corner, so that the positions from the geometry can be set unchanged.
ui::Node& boardChild(ui::Node& parent, std::string name) {
    auto& n = parent.addChild(std::move(name));
    n.setAnchor({0, 0});
    return n;
}

const char* colourName(int c) {
    static constexpr const char* kNames[4] = {"RED", "GREEN", "YELLOW", "BLUE"};
    return kNames[c & 3];
}

}  // namespace

// The fair dice watch does not know the request object. It gets this callback instead and hands
// over the room and the seed when it wants them sent.
BoardView::BoardView(BoardContext context)
    : ctx_(std::move(context)), fairDice_([this](const std::string& room, const std::string& seed) {
          ctx_.requests.diceSeedRequest(room, seed);
      }) {}

BoardView::~BoardView() = default;

void BoardView::awake() {
    wireNodes();
    buildPieces();
}

void BoardView::wireNodes() {
    ui::Node& root = node();
    boardNode = &part(root, "boardArea");
    diseSpriteHolder = &partWith<ui::Button>(root, "diseSpriteHolder");
    GameImage = &partWith<ui::Image>(root, "GameImage");
    waitForPlayerAndInitialiseMessage = &part(root, "waitForPlayerAndInitialiseMessage");
    waitMessageText = &partWith<ui::Label>(*waitForPlayerAndInitialiseMessage, "waitMessageText");
    gameWatingtimerImage = &part(root, "gameWatingtimerImage");
    gameWatingTimer = &partWith<ui::Label>(*gameWatingtimerImage, "gameWatingTimer");
    exitPanel = &part(root, "exitPanel");
    yesExitButton = &partWith<ui::Button>(*exitPanel, "yesExitButton");
    noExitButton = &partWith<ui::Button>(*exitPanel, "noExitButton");
    gameTimerBox = &part(root, "gameTimerBox");
    gameTimerText = &partWith<ui::Label>(*gameTimerBox, "gameTimerText");
    winner1Image = &part(root, "winner1Image");
    winner2Image = &part(root, "winner2Image");

    // These three arrays are indexed by the number of a PinColor, so their order must stay red,
    // green, yellow, blue, as in colourName.
    static constexpr const char* kBoxes[4] = {"redBox", "greenBox", "yellowBox", "blueBox"};
    static constexpr const char* kHangerBoxes[4] = {"redHangerBox", "greenHangerBox",
                                                    "yellowHangerBox", "blueHangerBox"};
    static constexpr const char* kImageBases[4] = {"redBase", "greenBase", "yellowBase",
                                                   "blueBase"};
    for (int c = 0; c < 4; ++c) {
        colours[c].path = board::path(static_cast<PinColor>(c));
        colours[c].hangerBox = &part(*boardNode, kHangerBoxes[c]);
        colours[c].imageBase = &part(*boardNode, kImageBases[c]);
        colourBoxes[c] = &partWith<ui::Image>(*boardNode, kBoxes[c]);
    }

    // Binds a button to a member function of the board and keeps the subscription in controls_
    // with the others.
    auto click = [this](ui::Button& b, void (BoardView::*handler)()) {
        controls_.push_back(b.onClick.subscribe([this, handler] { (this->*handler)(); }));
    };
    click(*yesExitButton, &BoardView::yesButtonClick);
    click(*noExitButton, &BoardView::noButtonClick);
    click(partWith<ui::Button>(*exitPanel, "exitCloseButton"), &BoardView::exitCloseButton);
    click(partWith<ui::Button>(root, "backButton"), &BoardView::backButtonClick);
    click(partWith<ui::Button>(root, "settingButton"), &BoardView::settingButtonClick);
    click(partWith<ui::Button>(root, "infoButton"), &BoardView::infoButtonClick);
    controls_.push_back(diseSpriteHolder->onClick.subscribe([this] {
        // dice is seat 0's PlayerView, set at the end of buildPieces, so the board's large button
        // rolls that seat's dice. The check covers a click before then.
        if (dice) dice->OnDiceClick();
    }));
}

// The order follows what each piece needs: yard spots come before the pins, since every pin stores
// its spot and takes its position from it, and the layers come before the pins that are put into
// them.
void BoardView::buildPieces() {
    const auto& g = ctx_.geometry;
    ui::Node& cellRoot = part(*boardNode, "cells");
    for (int i = 0; i < board::kCellCount; ++i) {
        auto& cell = boardChild(cellRoot, "cell" + std::to_string(i));
        cell.setPosition({g.cells[i].x, g.cells[i].y});
        cell.setSize({g.cellSize, g.cellSize});
        cell.addComponent<LayersMaintain>(g.cells[i].layerOrderNo, g.cells[i].layerleftOrderNo);
        cells.push_back(&cell);
    }
    ui::Node& yardRoot = part(*boardNode, "yards");
    for (int i = 0; i < board::kPinCount; ++i) {
        auto& spot = boardChild(yardRoot, "hanger" + std::to_string(i));
        spot.setPosition({g.yardSpots[i].x, g.yardSpots[i].y});
        pinHangers.push_back(&spot);
    }
    ui::Node& prints = part(*boardNode, "footprints");
    prints.addComponent<FootPrintPoolManager>([](ui::Node& parent) -> ui::Node& {
        auto& mark = boardChild(parent, "footprint");
        mark.setSize({40, 40});
        auto& img = mark.addComponent<ui::Image>("Board/movable-ring");
        // Footprints lie on the cells, so they must not catch taps meant for the pins.
        img.setRaycastTarget(false);
        img.setColor({1, 1, 1, 0.6f});
        mark.addComponent<FootprintAnim>();
        return mark;
    });
    ui::Node& layers = part(*boardNode, "pinLayers");
    for (int i = 0; i < board::kLayerCount; ++i) {
        // Later siblings are drawn over earlier ones, which makes the highest index the top layer.
        pinLayer[i] = &layers.addChild("layer" + std::to_string(i));
    }
    // Pins start in the top layer and get their layer when they first stand on a cell.
    for (int i = 0; i < board::kPinCount; ++i) {
        // Pins are numbered in groups of four per colour. Pin 6 gives c = 1 and 6 % 4 = 2, so it
        // is called "pin_GREEN_2" and becomes the third pin of colours[1].
        const int c = i / 4;
        auto& n = boardChild(*pinLayer[board::kLayerCount - 1],
                             std::string("pin_") + colourName(c) + "_" + std::to_string(i % 4));
        n.setSize(kPinSize);
        n.setPivot({0.5f, 0.5f});
        // Added before the body, so the ring is drawn behind the pin's picture.
        auto& ringNode = n.addChild("ring");
        ringNode.setAnchor({0.5f, 0.8f});  // before the size, which is taken under the anchors
        ringNode.setSize({110, 110});
        auto& ring = ringNode.addComponent<ui::Image>("Board/movable-ring");
        ring.setRaycastTarget(false);
        ringNode.setActive(false);
        auto& body = n.addChild("body");
        body.addComponent<ui::Image>(std::string("Pin/") + colourName(c)).setRaycastTarget(false);
        auto& pin = n.addComponent<PinView>();
        pin.pinColor = static_cast<PinColor>(c);
        pin.boardIndex = i;
        pin.hanger = ui::NodeRef(*pinHangers[i]);
        pin.rotatePinBottomImage = ui::Ref<ui::Image>(ring);
        n.setPosition(pinHangers[i]->position());
        auto& button = n.addComponent<ui::Button>();
        controls_.push_back(button.onClick.subscribe([this, &pin] { pinClick(pin); }));
        colours[c].pins[i % 4] = &pin;
        pinList.push_back(&pin);
    }
    // Seats: each placeholder holds a copy of seat.json.
    for (int s = 0; s < 4; ++s) {
        ui::Node& holder = part(node(), "seat" + std::to_string(s));
        // If the holder is empty, the holder itself becomes the seat, so playerViews never keeps a
        // null entry after this loop.
        ui::Node* seatRoot = holder.childCount() > 0 ? holder.child(0) : &holder;
        playerViews[s] = &seatRoot->addComponent<PlayerView>(*this, s);
    }
    dice = playerViews[0];
}

void BoardView::start() {
    hooks().releaseUnusedAssets();
    hooks().refreshMiddleBanner();
    // Subscribed before the requests below go out, so that their answers find the handlers in
    // place.
    subscribe();
    setUpOfWholeBoardInBegin();
    if (ctx_.mode == BoardMode::Online) {
        resumeFairDice();
        // The flag works once: it is set back to 0 so that the next board does not ask again.
        // RECONNECT below is used the same way.
        if (ctx_.store.get(PKeys::MULTI_PLAYER) == 1) {
            ctx_.requests.playerUpdateRequest(roomName());
            ctx_.store.set(PKeys::MULTI_PLAYER, 0);
        }
        if (ctx_.store.get(PKeys::RECONNECT) == 1) {
            ctx_.store.set(PKeys::RECONNECT, 0);
            ctx_.requests.playerUpdateRequest(roomName());
        }
    }
    releaseAssets_ = ctx_.loop.scheduler().every(
        120s, [this] { hooks().releaseUnusedAssets(); }, platform::TimeKind::Real, 15s);
    if (ctx_.mode == BoardMode::Online) {
        // The chat view is looked up when the delay ends, not now, because it may not exist yet or
        // may be gone by then.
        emojiPreload_ = ctx_.loop.scheduler().after(2s, [] {
            if (auto* panel =
                    ChatEmojiView::instance ? ChatEmojiView::instance->emojiPanal.get() : nullptr) {
                panel->loadAndUpdateEmojiFromApi();
            }
        });
    } else {
        // Chat needs the game server.
        for (auto* seat : playerViews) seat->gift->node().setActive(false);
    }
    // Without a cache there is no clock, and 0 marks that; onDestroy then skips the playing time.
    gameStartTime = ctx_.cache ? ctx_.cache->milliSecond() : 0;
}

// Turns the stored choices into a board: the local colour sets the rotation and each seat's
// colour, the pins go to the seat of their colour, and seats outside the player count are hidden.
// The seat lists have to be filled before the last loop, which hides pins through them.
void BoardView::setUpOfWholeBoardInBegin() {
    playerIndex = -1;
    AgainDiceTrunOnReachDestination = 0;
    pinColor = ctx_.store.get(Constants::LocalKeys::pinColor);
    PlayerType = ctx_.store.get(Constants::LocalKeys::PlayerType);
    if (ctx_.store.get(PKeys::roomCategory) == 1) {
        hooks().loadRemotePicture("Texture/Default/play-with-friend.png", GameImage);
    }
    computerBot = ctx_.store.get(PKeys::COMPUTER_PLAYER) == 0;
    const PinColor local = board::localColorFromPreference(pinColor);
    diceColor = static_cast<std::int32_t>(local);
    boardNode->setRotation(board::boardRotation(local));
    // The pins stand upright on the screen whichever way the board is turned.
    for (auto* pin : pinList) pin->node().setRotation(-board::boardRotation(local));
    noOfPlayerActiveForLocalPlayer = board::activePlayerCount(PlayerType);
    for (int s = 0; s < 4; ++s) {
        PlayerView& seat = *playerViews[s];
        seat.diceColor = static_cast<std::int32_t>(board::seatColor(local, s));
        seat.colorBox = colourBoxes[seat.diceColor];
        // Emptied first, because the loop below appends; a second setup would otherwise list each
        // pin twice.
        seat.pinViewList.clear();
        // Online every seat becomes rollable on every turn notice; only the
        // board's dice button, enabled on the local player's turns, rolls.
        const bool seatRolls = !serverDriven();
        seat.diseSpriteHolderr->setInteractable(seatRolls);
        seat.numbreDiceButton->setInteractable(seatRolls);
    }
    // Offline every seat rolls with its own dice; the board's dice button
    // lies over seat 0's and would take its clicks.
    diseSpriteHolder->node().setActive(ctx_.mode == BoardMode::Online);
    for (std::size_t i = 0; i < pinList.size(); ++i) {
        PinView& pin = *pinList[i];
        placeInstantly(pin, board::kYard);
        for (auto* seat : playerViews) {
            // pinList is walked in index order, so every seat holds its colour's pins from first
            // to last. offerPins pairs them by index with the player's pins and depends on this.
            if (seat->diceColor == static_cast<std::int32_t>(pin.pinColor)) {
                seat->pinViewList.push_back(&pin);
            }
        }
    }
    for (int s = 0; s < 4; ++s) {
        const bool active = board::seatActive(noOfPlayerActiveForLocalPlayer, s);
        playerViews[s]->node().setActive(active);
        for (auto* pin : playerViews[s]->pinViewList) pin->node().setActive(active);
    }
}

// The events are static and can outlive the board, and each handler captures this. All
// subscriptions therefore go into subs_, which onDestroy clears.
void BoardView::subscribe() {
    using SM = ServerManager;
    auto on = [this](SM::ParamEvent& event, void (BoardView::*handler)(const VNT::VNObject&)) {
        subs_.push_back(
            event.subscribe([this, handler](const VNT::VNObject& p) { (this->*handler)(p); }));
    };
    // A replay gets its messages from the replay alone, never from a live session.
    if (ctx_.mode == BoardMode::Replay) return;
    on(SM::PlayerWaitingStateEventer, &BoardView::playerWatingState);
    on(SM::UpdatePlayerEventer, &BoardView::updatePlayers);
    on(SM::GameWaitingEventer, &BoardView::GameWaiting);
    on(SM::DiceTurnEventer, &BoardView::diceTurn);
    on(SM::pinClickEventer, &BoardView::pinClickEvent);
    on(SM::GameExitEventer, &BoardView::gameExitEvent);
    on(SM::PinTrunEventer, &BoardView::pinTurnEvent);
    on(SM::InitGameEventer, &BoardView::initGameEvent);
    on(SM::ReconnectGameEventer, &BoardView::reConnectGameEvent);
    on(SM::OnConnectionLostEventer, &BoardView::OnConnectionLostEvent);
    on(SM::WinnerEventer, &BoardView::winnerEvent);
    on(SM::RoomLeaveEventer, &BoardView::roomLeaveEvent);
    on(SM::OnLogInErrorEventer, &BoardView::onLogInErrorEvent);
    on(SM::OnLogoutEventer, &BoardView::onLogoutEvent);
    subs_.push_back(SM::ChatRequestResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { chat_.received(p); }));
    // Offline boards stop here: the dice check works on seeds and reveals that come from the
    // server.
    if (ctx_.mode != BoardMode::Online) return;
    // The fair dice watch sees the match's messages as they come.
    auto watch = [this](SM::ParamEvent& event, const char* command) {
        // Passes the raw message on as JSON, labelled with its command. Events such as
        // DiceTurnEventer thus have two subscribers, the board and the watch.
        subs_.push_back(event.subscribe(
            [this, command](const VNT::VNObject& p) { fairDice_.onMessage(command, p.toJson()); }));
    };
    watch(SM::UpdatePlayerEventer, "UPDATE_PLAYER_EVENT");
    watch(SM::DiceSeedsEventer, "DICE_SEEDS_EVENT");
    watch(SM::DiceTurnEventer, "DICE_TURN_EVENT");
    watch(SM::PinTrunEventer, "PIN_TURN_EVENT");
    watch(SM::DiceSeedResponseEventer, "DiceSeedRequest");
    // Subscribed after the watch on the same event, because rememberOwnSeed reads what the watch
    // has just taken in. This counts on handlers running in the order they were subscribed.
    subs_.push_back(
        SM::DiceSeedResponseEventer.subscribe([this](const VNT::VNObject&) { rememberOwnSeed(); }));
    watch(SM::DiceRevealEventer, "DICE_REVEAL_EVENT");
    // Once the match is checked, its seed is of no more use.
    subs_.push_back(SM::DiceRevealEventer.subscribe([this](const VNT::VNObject&) {
        // Also relies on the watch above having handled the reveal already. Without a verdict the
        // stored values stay, so a later board can still resume the check.
        if (fairDice_.verdict()) {
            ctx_.store.set(PKeys::DICE_SEED_COMMITMENT, "");
            ctx_.store.set(PKeys::DICE_SEED, "");
        }
    }));
}

// Gives the watch what rememberOwnSeed stored, so that a board built again during a match can go
// on with the check.
void BoardView::resumeFairDice() {
    fairDice_.resume(ctx_.store.get(PKeys::DICE_SEED_COMMITMENT), ctx_.store.get(PKeys::DICE_SEED));
}

// Stores the commitment and the seed together or not at all, since resumeFairDice needs them as a
// pair.
void BoardView::rememberOwnSeed() {
    const auto& witness = fairDice_.witness();
    if (!witness.ownSeed() || !witness.seen()) return;
    ctx_.store.set(PKeys::DICE_SEED_COMMITMENT, witness.commitment());
    ctx_.store.set(PKeys::DICE_SEED, *witness.ownSeed());
}

void BoardView::update(const platform::Time&) {
    backKey();
}

void BoardView::backKey() {
    // A replay's own controls take the way back.
    if (ctx_.mode == BoardMode::Replay || !ctx_.stage.backHeld()) return;
    auto* win = CongratulationView::instance;
    auto* lose = LoseView::instance;
    auto* none = RequirePlayerNotFoundView::instance;
    auto* gone = DisconnectView::instance;
    // Without these three screens it cannot be told whether the match is over, so the key does
    // nothing. The fourth may be missing and then counts as not shown.
    if (!win || !lose || !gone) return;
    const bool noOpponent = none && none->shown();
    const bool shown = win->node().activeSelf() || lose->node().activeSelf() || noOpponent ||
                       gone->node().activeSelf();
    if (!shown) {
        // This runs on every update while the key is held, so the panel is opened only if it is
        // not open yet.
        if (!exitPanel->activeSelf()) backButtonClick();
        return;
    }
    hooks().playSound(BoardSound::buttonClickMusic);
    if (noOpponent) {
        none->backButtonClick();  // it outlives the board: it hides itself
    } else if (ctx_.scenes) {
        (void)ctx_.scenes->load("LobbyScene");
    }
}

void BoardView::onDestroy() {
    // Goes first, so that no server event reaches the board while the rest is taken down.
    subs_.clear();
    // A user marked as a bot does not stay logged in after the board: the stored token and the
    // user are cleared together.
    if (auto* app = App::instance; app && app->user() && app->user()->bot) {
        ctx_.store.set(PKeys::ACCESS_TOKEN, "");
        app->setUser(std::nullopt);
    }
    // The limit of 540000 ms is 9 minutes and must be exceeded: 541000 ms sets the mark, exactly
    // 540000 does not.
    if (ctx_.cache && gameStartTime > 0 && ctx_.cache->milliSecond() - gameStartTime > 540000) {
        ctx_.cache->setCache(PKeys::_10MinSpendOnGame.key, "Y", CacheService::kNeverExpires);
    }
    ctx_.tweens.kill(node());
    for (auto* pin : pinList) ctx_.tweens.kill(pin->node());
    stackStep_.cancel();
    // Dropped before stopAllRoutines, which calls runPendingStack and would otherwise still find a
    // stacking step to carry out on a board that is going away.
    pendingStack_ = nullptr;
    walk_.reset();
    stopAllRoutines();
}

// --- controls ---

void BoardView::settingButtonClick() {
    hooks().playSound(BoardSound::buttonClickMusic);
    hooks().openSettings();
}

void BoardView::infoButtonClick() {
    hooks().playSound(BoardSound::buttonClickMusic);
    hooks().openInformation();
}

void BoardView::backButtonClick() {
    if (ctx_.mode == BoardMode::Replay) return;
    hooks().playSound(BoardSound::popUpMusic);
    platform::anim::openScreen(ctx_.tweens, *exitPanel);
    hooks().showMiddleBanner();
}

// Without a connection the panel stays open, so the player can try again. With one, only the
// request is sent from here; the scene itself is not changed.
void BoardView::yesButtonClick() {
    hooks().playSound(BoardSound::buttonClickMusic);
    if (!ctx_.requests.connected()) {
        hooks().showMessage(lang::text(lang::Key::connection_lost));
        return;
    }
    exitPanel->setActive(false);
    hooks().hideMiddleBanner();
    ctx_.requests.leaveRoom(roomName());
}

void BoardView::noButtonClick() {
    hooks().playSound(BoardSound::buttonClickMusic);
    exitPanel->setActive(false);
    hooks().hideMiddleBanner();
}

void BoardView::exitCloseButton() {
    noButtonClick();
}

// Online the pin's id goes to the server and the move comes back through pinClickEvent. Offline a
// tap counts only while canPinClick is set and there is a choice of pins; pinClickResult clears
// the flag, which blocks a second tap.
void BoardView::pinClick(PinView& pin) {
    if (ctx_.mode == BoardMode::Replay) return;
    if (ctx_.mode == BoardMode::Online) {
        ctx_.requests.pinClickRequest(roomName(), pin.id);
        return;
    }
    if (offline && canPinClick && offline->movablePinCount() > 1) {
        offline->pinClickRequestByLocalPlayer(pin);
    }
}

// --- helpers ---

void BoardView::stopAllRoutines() {
    turnRing_.cancel();
    startUpPanel_.cancel();
    gameWaitCountdown_.cancel();
    playerWaitCountdown_.cancel();
    // The pending stack is run rather than cancelled, so a stacking step that was only waiting for
    // its delay is not lost. The bot's roll and the blinking box are left alone here;
    // startNextOfflineTurn stops those itself.
    runPendingStack();
    offerPins_.cancel();
    for (auto& t : ringRotations_) t.cancel();
    for (auto* seat : playerViews) {
        // The entries are filled by buildPieces, so the check lets this run before the seats
        // exist.
        if (seat) seat->stopTurnRing();
    }
}

PinView* BoardView::findPin(std::int32_t id) const {
    // An id of 0 counts as no pin, so it cannot match a pin that has not been given an id yet.
    if (id == 0) return nullptr;
    for (auto* pin : pinList) {
        if (pin->id == id) return pin;
    }
    return nullptr;
}

PlayerView* BoardView::seatOfUser(const std::string& userName) const {
    for (auto* seat : playerViews) {
        // An empty name finds nobody; otherwise it would match the first seat without a player.
        if (!userName.empty() && seat->userName == userName) return seat;
    }
    return nullptr;
}

PlayerView* BoardView::seatOfColor(std::int32_t color) const {
    for (auto* seat : playerViews) {
        if (seat->diceColor == color) return seat;
    }
    return nullptr;
}

// Gives 0 for offline boards and also until the game data has arrived, so callers need no check of
// their own.
std::int32_t BoardView::gameSubType() const {
    if (!serverDriven() || !gamePlayer.GAME) return 0;
    return gamePlayer.GAME->gameSubType;
}

std::string BoardView::localUserName() const {
    if (auto* app = App::instance; app && app->user()) return app->user()->userName;
    return {};
}

// With nobody logged in the local name is empty. The check keeps an empty userName from passing as
// the local player in that case.
bool BoardView::isLocalUser(const std::string& userName) const {
    const auto local = localUserName();
    return !local.empty() && userName == local;
}

// Without gameUtil only built-in pictures can be shown: an empty name or "default-user" gives the
// default, a plain name such as "a7" becomes "Avtar/a7", and a web address leaves the image as it
// was.
void BoardView::showPicture(std::string_view image, ui::Image& target) const {
    if (ctx_.gameUtil) {
        ctx_.gameUtil->loadProfile(image, &target, {});  // web pictures too
    } else if (image.empty() || image == "default-user") {
        target.setSprite("Default/default-user");
    } else if (image.find("://") == std::string_view::npos) {
        target.setSprite("Avtar/" + std::string(image));
    }
}

// A cell outside the list gives the zero position instead of an error, so callers that need to
// tell the two apart must check the number first.
ui::Vec2 BoardView::cellPosition(std::int32_t cell) const {
    if (cell < 0 || cell >= static_cast<std::int32_t>(cells.size())) return {};
    return cells[cell]->position();
}

std::string BoardView::roomName() const {
    return ctx_.store.get(PKeys::ROOM_NAME);
}

// Shows minutes and seconds without hours, so the minutes start again after 59: 3725000 ms are
// 3725 s, 62 minutes and 5 seconds, shown as "2:05". Parts of a second are cut off, and negative
// times show "0:00".
std::string BoardView::clockText(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t total = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60 % 60),
                  static_cast<long long>(total % 60));
    return text;
}

}  // namespace LudoGame
