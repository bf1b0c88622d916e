/*
 * Runs the lobby's game-choice panels, where the lobby's game type decides which toggles, game
 * list and player count apply. Opening subscribes to the toggles and server events and preselects
 * on a timer; a toggle's report filters the list into `filtergame`, stepping picks one game, and
 * Play sends its `gameID`. `increaseDecreaseNumber` is the index into `filtergame`, with -1 for no
 * choice, so it is reset whenever the list is rebuilt. The room answer then goes to
 * SceneController, which opens the board. Closing drops the subscriptions and timers, and the next
 * opening sets them up again.
 */
#include "lobby/SelectionColor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <utility>

#include "account/ConstantsScene.h"
#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "device/RemoteContentController.h"
#include "lobby/LobbyView.h"
#include "lobby/PrivateTableShareView.h"
#include "lobby/SceneController.h"
#include "offline/LocalPlayerForSingleView.h"
#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

using platform::Log;
using platform::ui::find;
namespace model = Ludo::model;
namespace PKeys = Constants::PKeys;
namespace LocalKeys = Constants::LocalKeys;

namespace {

// The position in this array is the index saved under IndexPinValue, and `pinToggleButtons` is
// filled in the same order. Reordering the names would turn a saved colour into another one.
constexpr std::array<std::string_view, 4> kColourToggles = {"BluePinToggle", "RedPinToggle",
                                                            "GreenPinToggle", "YellowPinToggle"};
// These are node names in the layout and also the values written to the store, so a renamed toggle
// needs both to agree.
constexpr std::string_view kTwoPlayers = "2playerToggle";
constexpr std::string_view kThreePlayers = "3playerToggle";
constexpr std::string_view kFourPlayers = "4playerToggle";
constexpr std::string_view kSingle = "singlePlayerToggle";
constexpr std::string_view kTeamUp = "TeamUpplayerToggle";
constexpr std::string_view kClassicMode = "classicModeToggle";
constexpr std::string_view kBiteMode = "biteModeToggle";

bool isBite(const model::Game& game) {
    return game.gameSubType == static_cast<std::int32_t>(model::Game::GameSubType::BITE);
}

template <class T>
platform::ui::Ref<T> ref(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<T>(find<T>(root, name));
}

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

void setLabel(const platform::ui::Ref<platform::ui::Label>& label, std::string_view text) {
    if (auto* l = label.get()) l->setText(std::string(text));
}

void setInteractable(const platform::ui::Ref<platform::ui::Button>& button, bool on) {
    if (auto* b = button.get()) b->setInteractable(on);
}

// The player count a "PlayerType" name stands for; 0 for any other name.
std::int32_t playerCount(std::string_view playerType) {
    if (playerType == kTwoPlayers) return 2;
    if (playerType == kFourPlayers) return 4;
    if (playerType == kThreePlayers) return 3;
    return 0;
}

float parseFloat(std::string_view text) {
    float value = 0;
    // The result is not checked: text that is not a number leaves 0, and reading stops at the
    // first character that does not fit.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void stopMusic() {
    if (SoundManager::instance) {
        SoundManager::instance->stop(SoundManager::instance->backGroundAudioSource);
    }
}

}  // namespace

// --- wiring ---

LobbyView* SelectionColor::lobby() const {
    // The lobby above this panel wins over the global one, so a panel works with the lobby it sits
    // in.
    if (auto* above = node().getComponentInParent<LobbyView>()) return above;
    return LobbyView::instance;
}

std::int32_t SelectionColor::type() const {
    const LobbyView* l = lobby();
    // Without a lobby the type is -1, which matches none of the types tested in this file.
    return l ? static_cast<std::int32_t>(l->gameType) : -1;
}

void SelectionColor::awake() {
    platform::ui::Node& root = node();
    selectPinColorToggleGroup =
        ref<platform::ui::BetterToggleGroup>(root, "selectPinColorToggleGroup");
    selectPinPlayerToggleGroup =
        ref<platform::ui::BetterToggleGroup>(root, "selectPinPlayerToggleGroup");
    selectSingleOrTeamupToggleGroup =
        ref<platform::ui::BetterToggleGroup>(root, "selectSingleOrTeamupToggleGroup");
    selectModeToggleGroup = ref<platform::ui::BetterToggleGroup>(root, "selectModeToggleGroup");
    for (std::string_view name : kColourToggles) {
        // Added even when the toggle is not found, so that positions still line up with the saved
        // colour index.
        pinToggleButtons.push_back(ref<platform::ui::Toggle>(root, name));
    }
    check = ref<platform::ui::Label>(root, "check");
    createPrivateTablePanel =
        platform::ui::NodeRef(platform::ui::findNode(root, "createPrivateTablePanel"));
    joinPrivateTablePanel =
        platform::ui::NodeRef(platform::ui::findNode(root, "joinPrivateTablePanel"));
    privateTableButton = {ref<platform::ui::Button>(root, "createTabButton"),
                          ref<platform::ui::Button>(root, "joinTabButton")};
    privateJoinRoomCode = ref<platform::ui::InputField>(root, "privateJoinRoomCode");
    EntryAmountText = ref<platform::ui::Label>(root, "EntryAmountText");
    WinAmountText = ref<platform::ui::Label>(root, "WinAmountText");
    title = ref<platform::ui::Label>(root, "title");
    modeNote = ref<platform::ui::Label>(root, "modeNote");
    minusButton = ref<platform::ui::Button>(root, "minusButton");
    addButton = ref<platform::ui::Button>(root, "addButton");
    playButton = ref<platform::ui::Button>(root, "playButton");

    const std::pair<std::string_view, std::function<void()>> actions[] = {
        {"addButton",
         [this] {
             // Stepping by hand gives up the invitation's table. The reset is here and not in
             // add(), because gameFilter calls add() itself and must keep the invitation.
             invited_.reset();
             add();
         }},
        {"minusButton",
         [this] {
             invited_.reset();
             minus();
         }},
        // One play button per panel: it creates a private table on the
        // private-table panel and joins a room elsewhere.
        {"playButton",
         [this] {
             if (type() == static_cast<std::int32_t>(LobbyView::GameType::ClassicFriend)) {
                 playWithFriendPlayButtonClick();
             } else {
                 OnPlayButtonClick();
             }
         }},
        {"createTabButton", [this] { createButtonPrivateTableClick(); }},
        {"joinTabButton", [this] { joinButtonPrivateTableClick(); }},
        {"privateJoinRoomButton", [this] { privateJoinRoomClick(); }},
        {"withComputerPlayerButton", [this] { withComputerPlayerButtonClick(); }},
        {"nextButton", [this] { nextButtonClick(); }},
        {"backButton", [this] { backButtonClick(); }},
    };
    for (const auto& [name, action] : actions) {
        // Buttons are looked up by name and missing ones skipped, so layouts with different sets
        // of buttons can share this class.
        if (auto* button = find<platform::ui::Button>(root, name)) {
            buttons_.push_back(button->onClick.subscribe(action));
        }
    }
}

void SelectionColor::show() {
    closing_ = false;
    dialog::open(node(), platform::ui::findNode(node(), "popUp"));
}

bool SelectionColor::shown() const {
    return node().activeInHierarchy() && !node().destroying();
}

// --- first start and opening ---

void SelectionColor::onEnable() {
    LobbyView* l = lobby();
    if (!l) return;
    LocalStore& store = l->context().store;
    const std::int32_t t = type();

    if (!started_) {
        // First opening of this panel in this lobby.
        started_ = true;
        store.set(PKeys::COMPUTER_PLAYER, 1);
        pinToggleIndex = store.get(LocalKeys::IndexPinValue);
        // The index comes from the store and may be out of range, so it is checked before use.
        if (pinToggleIndex >= 0 &&
            pinToggleIndex < static_cast<std::int32_t>(pinToggleButtons.size())) {
            if (auto* toggle = pinToggleButtons[static_cast<std::size_t>(pinToggleIndex)].get()) {
                toggle->setIsOn(true);
            }
        }
    }

    store.set(PKeys::roomCategory, 0);
    // Play stays off until stepUp has a game to show; that is the one place that turns it on.
    setInteractable(playButton, false);

    // Types 2 and 3 share the lobby's classic list, 4 and 5 its turbo list. Either may still be
    // empty on a first opening.
    if (t == 2 || t == 3) {
        gameListResponse = l->gameListClassicResponses;
    } else if (t == 4 || t == 5) {
        gameListResponse = l->gameListTorboResponses;
    }
    if (t == 2) setLabel(title, lang::text(kClassicTitle));
    if (t == 4) setLabel(title, lang::text(kTurboTitle));
    mode = Mode::Classic;
    showModes();

    store.set(PKeys::SINGLE_ORTEAM_UP, kSingle);

    // The subscriptions collect in `listening_`, which onDisable clears; without that, each
    // reopening would make one tap count twice.
    if (auto* group = selectPinColorToggleGroup.get()) {
        listening_.push_back(group->OnChange.subscribe(
            [this](platform::ui::Toggle& toggle) { OnPinToggleColorClick(toggle); }));
    }
    if (t == 0 || t == 2 || t == 4) {
        if (auto* group = selectPinPlayerToggleGroup.get()) {
            listening_.push_back(group->OnChange.subscribe(
                [this](platform::ui::Toggle& toggle) { OnPinTogglePlayerClick(toggle); }));
        }
    }
    if (t == 1) {
        if (auto* group = selectSingleOrTeamupToggleGroup.get()) {
            listening_.push_back(group->OnChange.subscribe(
                [this](platform::ui::Toggle& toggle) { OnSingleTeamUpButtonClick(toggle); }));
        }
    }
    // Each opening starts on classic. `mode` is already Classic, so the report of this selection
    // stops early in OnModeToggleClick and does not filter again.
    if (auto* group = selectModeToggleGroup.get()) {
        listening_.push_back(group->OnChange.subscribe(
            [this](platform::ui::Toggle& toggle) { OnModeToggleClick(toggle); }));
        (void)group->select(kClassicMode);
    }

    using S = ServerManager;
    listening_.push_back(S::GameListResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { OnGameListResponse(p); }));
    listening_.push_back(
        S::JoinRoomEventer.subscribe([this](const VNT::VNObject& p) { OnRoomJoined(p); }));
    listening_.push_back(S::PrivateCreateResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { PrivateCreateResponseEvent(p); }));
    listening_.push_back(S::PrivateJoinResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { PrivateJoinResponseEvent(p); }));

    // No game is chosen yet, and the stored player count is put back to two to match the toggle
    // preselected below.
    increaseDecreaseNumber = -1;
    if (store.get(LocalKeys::PlayerType) != kTwoPlayers)
        store.set(LocalKeys::PlayerType, kTwoPlayers);

    platform::Scheduler& scheduler = stage().loop().scheduler();
    // A panel without the "check" label gets neither the timed preselection nor the list refresh.
    if (!check.get()) return;
    if (t == 0 || t == 2 || t == 4) {
        // The selection does more than mark a toggle: its report reaches OnPinTogglePlayerClick,
        // which filters the list and so picks the first game.
        timers_.add(scheduler.after(kPreselectDelay, [this] {
            if (auto* group = selectPinPlayerToggleGroup.get()) group->select(kTwoPlayers);
        }));
    } else if (t == 1) {
        timers_.add(scheduler.after(kPreselectDelay, [this] {
            if (auto* group = selectSingleOrTeamupToggleGroup.get()) group->select(kSingle);
        }));
    } else if (t == 3) {
        // This type has no player toggles to preselect; its tabs are coloured by whether the
        // create panel is the active one.
        const auto* create = createPrivateTablePanel.get();
        colourTabs(create && create->activeSelf());
    }
    if (t == 2 || t == 3 || t == 4) {
        timers_.add(scheduler.after(kRefreshDelay, [this] { againCallForGameListRequest(); }));
    }
}

void SelectionColor::onDisable() {
    // Timers and event callbacks hold `this`, so what began while the panel was open is dropped
    // here. Forgetting the invitation keeps the next opening from being steered to an old table.
    listening_.clear();
    timers_.clear();
    preselection_ = {};
    invited_.reset();
    closing_ = false;
}

void SelectionColor::update(const platform::Time&) {
    // `closing_` keeps a key held over several frames from starting the close again and repeating
    // the click sound.
    if (stage().backHeld() && !closing_) backButtonClick();
}

void SelectionColor::backButtonClick() {
    stage().playClickSound();
    close();
}

void SelectionColor::close() {
    closing_ = true;
    dialog::close(node(), platform::ui::findNode(node(), "popUp"));
}

// --- list, filter and fee stepping ---

void SelectionColor::againCallForGameListRequest() {
    increaseDecreaseNumber = -1;
    const std::int32_t t = type();
    // With a list at hand it is filtered again and nothing is sent. Otherwise types 2 and 3 ask
    // the server, and the answer continues in OnGameListResponse.
    if (gameListResponse) {
        if (t == 2) gameFilter(2);
        if (t == 3) gameFilter(4);
    } else if ((t == 2 || t == 3) && ServerManager::Instance) {
        ServerManager::Instance->GameListRequest(VNT::VNObject());
    }
}

void SelectionColor::OnGameListResponse(const VNT::VNObject& param) {
    LobbyView* l = lobby();
    // A hidden panel ignores the answer. A shown one also saves it in the lobby below, so the next
    // opening can start from it without waiting.
    if (!l || !shown()) return;
    gameListResponse = readParam<model::GameListResponse>(param);
    // Must run before the filtering: it may put `mode` back to Classic, and offered() goes by
    // `mode`.
    showModes();
    switch (type()) {
        case 2:
            l->gameListClassicResponses = gameListResponse;
            gameFilter(2);
            break;
        case 3:
            l->gameListClassicResponses = gameListResponse;
            gameFilter(4);
            break;
        case 4:
            l->gameListTorboResponses = gameListResponse;
            gameFilter(2);
            break;
        case 5:
            l->gameListTorboResponses = gameListResponse;
            gameFilter(4);
            break;
        default:
            break;
    }
}

void SelectionColor::gameFilter(std::int32_t maxPlayer) {
    filtergame.clear();
    if (!gameListResponse) return;
    for (const model::Game& game : gameListResponse->GAME) {
        // A game must match both the player count and the current mode.
        if (game.maxPlayer == maxPlayer && offered(game)) filtergame.push_back(game);
    }
    // From -1, add() steps to index 0, so the first matching game is chosen. With no match the
    // index stays at -1 and the fee reads "0".
    increaseDecreaseNumber = -1;
    add();
    stepToInvited();
}

// A list that came again (the panel's refresh, the server's answer) keeps
// an invitation's table chosen rather than the cheapest.
void SelectionColor::stepToInvited() {
    if (!invited_) return;
    const auto at = std::find_if(filtergame.begin(), filtergame.end(),
                                 [&](const model::Game& g) { return g.id == *invited_; });
    // If the invited table is not in the filtered list, the first game stays chosen.
    if (at == filtergame.end()) return;
    // Stepping rather than setting the index keeps the labels, the stored fee and `gameID` in
    // line. For index 2, starting from 0, stepUp runs twice; it ends because the index lies inside
    // the list.
    const auto index = static_cast<std::int32_t>(at - filtergame.begin());
    while (increaseDecreaseNumber < index) stepUp();
}

bool SelectionColor::offered(const model::Game& game) const {
    return isBite(game) == (mode == Mode::Bite);
}

// The mode toggles are shown while the list has bite games (never in
// turbo); hidden, they leave the panel on classic games.
void SelectionColor::showModes() {
    platform::ui::BetterToggleGroup* group = selectModeToggleGroup.get();
    const std::int32_t t = type();
    const bool turbo = t == 4 || t == 5;
    // Without the toggle group there would be no way to leave or enter bite mode, so bite games
    // are then not offered either.
    const bool bite =
        group && !turbo && gameListResponse &&
        std::any_of(gameListResponse->GAME.begin(), gameListResponse->GAME.end(), isBite);
    if (group) group->node().setActive(bite);
    if (!bite) mode = Mode::Classic;
    setLabel(modeNote, mode == Mode::Bite ? lang::text(kBiteNote) : "");
}

// The list again for the player count chosen: four on the private-table
// panels, otherwise that of "PlayerType" (three players filter nothing).
void SelectionColor::filterForChosenPlayers() {
    const std::int32_t t = type();
    if (t == 3 || t == 5) {
        gameFilter(4);
        return;
    }
    const LobbyView* l = lobby();
    // The count comes from the stored toggle name: "4playerToggle" gives 4. Without a lobby it is
    // 0, and nothing is filtered.
    const std::int32_t players = l ? playerCount(l->context().store.get(LocalKeys::PlayerType)) : 0;
    if (players == 2 || players == 4) gameFilter(players);
}

void SelectionColor::add() {
    stage().playClickSound();
    // Blanked first, so that an empty list shows "0"; when there is a game, stepUp writes the fee
    // over it.
    setLabel(EntryAmountText, "0");
    stepUp();
}

void SelectionColor::stepUp() {
    const auto count = static_cast<std::int32_t>(filtergame.size());
    if (count == 0 || increaseDecreaseNumber >= count) return;
    // With three games, repeated steps go from -1 to 0, 1, 2 and then stay at 2. The last game is
    // still shown again, which is needed because add() has just blanked the fee.
    if (increaseDecreaseNumber < count - 1) ++increaseDecreaseNumber;
    showSelected();
    setInteractable(playButton, true);
}

void SelectionColor::minus() {
    stage().playClickSound();
    // Stops at the first game, and also covers -1, when nothing is chosen.
    if (increaseDecreaseNumber <= 0 || filtergame.empty()) return;
    --increaseDecreaseNumber;
    showSelected();
}

void SelectionColor::showSelected() {
    // The index must already lie inside `filtergame`; stepUp and minus see to that before they
    // call.
    const model::Game& game = filtergame[static_cast<std::size_t>(increaseDecreaseNumber)];
    const std::string entry = platform::codec::floatText(game.maxAmount);
    setLabel(EntryAmountText, entry);
    setLabel(WinAmountText, platform::codec::floatText(game.winAmount));
    // The stored fee is read back from the label's text, so the number used elsewhere agrees with
    // the one on screen.
    if (LobbyView* l = lobby()) l->context().store.set(PKeys::ENTRY_AMOUNT, parseFloat(entry));
    // This id is what Play sends.
    gameID = game.id;
}

// --- toggles ---

void SelectionColor::OnPinTogglePlayerClick(platform::ui::Toggle& toggle) {
    stage().playClickSound();
    LobbyView* l = lobby();
    if (!l) return;
    LocalStore& store = l->context().store;
    const std::string& name = toggle.node().name();
    // The old index belongs to the old list. The fee labels and Play are reset with it, and
    // gameFilter turns Play on again if a game fits.
    increaseDecreaseNumber = -1;
    store.set(LocalKeys::PlayerType, name);
    if (EntryAmountText.get() && WinAmountText.get()) {
        setLabel(EntryAmountText, "0");
        setLabel(WinAmountText, "0");
    }
    setInteractable(playButton, false);
    // The saved index follows the order two, four, three, not the count. Three players just
    // records the choice and does not filter.
    if (name == kTwoPlayers) {
        playerToggleIndex = 0;
        store.set(LocalKeys::IndexPlayerValue, 0);
        gameFilter(2);
    } else if (name == kFourPlayers) {
        playerToggleIndex = 1;
        store.set(LocalKeys::IndexPlayerValue, 1);
        gameFilter(4);
    } else if (name == kThreePlayers) {
        playerToggleIndex = 2;
        store.set(LocalKeys::IndexPlayerValue, 2);
    }
}

void SelectionColor::OnPinToggleColorClick(platform::ui::Toggle& toggle) {
    stage().playClickSound();
    LobbyView* l = lobby();
    if (!l) return;
    const std::string& name = toggle.node().name();
    // The name is stored even when it is not one of the four known colours; the saved index
    // changes for a known one only.
    l->context().store.set(LocalKeys::pinColor, name);
    for (std::size_t i = 0; i < kColourToggles.size(); ++i) {
        if (name == kColourToggles[i]) {
            pinToggleIndex = static_cast<std::int32_t>(i);
            l->context().store.set(LocalKeys::IndexPinValue, pinToggleIndex);
            return;
        }
    }
    Log::info("colour toggle: " + name);
}

void SelectionColor::OnModeToggleClick(platform::ui::Toggle& toggle) {
    const std::string& name = toggle.node().name();
    const Mode chosen = name == kBiteMode ? Mode::Bite : Mode::Classic;
    // Other toggle names are dropped before the click sound, so they have no effect at all.
    if (name != kBiteMode && name != kClassicMode) return;
    stage().playClickSound();
    // Covers the report of the selection made at opening as well as a tap on the mode already
    // chosen.
    if (chosen == mode) return;
    mode = chosen;
    setLabel(modeNote, mode == Mode::Bite ? lang::text(kBiteNote) : "");
    // The list and index belong to the mode just left. They are emptied first because
    // filterForChosenPlayers may filter nothing, and Play must then stay off.
    increaseDecreaseNumber = -1;
    filtergame.clear();
    setLabel(EntryAmountText, "0");
    setLabel(WinAmountText, "0");
    setInteractable(playButton, false);
    filterForChosenPlayers();
}

void SelectionColor::OnSingleTeamUpButtonClick(platform::ui::Toggle& toggle) {
    stage().playClickSound();
    LobbyView* l = lobby();
    const std::string& name = toggle.node().name();
    if (l && (name == kSingle || name == kTeamUp))
        l->context().store.set(PKeys::SINGLE_ORTEAM_UP, name);
}

// --- online play ---

void SelectionColor::OnPlayButtonClick() {
    stage().playClickSound();
    LobbyView* l = lobby();
    if (!l) return;
    l->context().store.set(PKeys::roomCategory, 0);
    // An id of 0 means no game has been shown yet; it gets the same message as a lost connection.
    if (!ServerManager::connected() || gameID == 0) {
        showMessage(lang::text(lang::Key::connection_lost));
        return;
    }
    // The index is checked against the list, because `gameID` can be set while no game is selected
    // at the moment.
    if (App::instance && increaseDecreaseNumber >= 0 &&
        static_cast<std::size_t>(increaseDecreaseNumber) < filtergame.size()) {
        App::instance->setCurrentGame(filtergame[static_cast<std::size_t>(increaseDecreaseNumber)]);
    }
    // Stays up through the theme download and the server's reply; OnRoomJoined hides it.
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    const std::int32_t id = gameID;
    // Holds the id by value and not `this`, as a download may outlast the panel. For the same
    // reason the server manager is looked up again when the callback runs.
    auto join = [id] {
        if (ServerManager::Instance) ServerManager::Instance->joinRoomRequest(GameParams::game(id));
    };
    // The room is requested after the theme is ready, so the player does not sit in a room while
    // the content downloads. A failed download still sends the request.
    SceneController::prepareTheme(l->context().gameUtil, join);
}

void SelectionColor::OnRoomJoined(const VNT::VNObject& param) {
    LobbyView* l = lobby();
    if (!l) return;
    // Hidden before the answer is read, so a refusal does not leave the wait screen over its
    // message.
    if (LoaderView::instance) LoaderView::instance->hide();
    LocalStore& store = l->context().store;
    // enterRoom prepares the theme once more; after the download made before the request there is
    // normally nothing left to fetch.
    responce = SceneController::enterRoom(param, store, l->context().scenes, l->context().gameUtil);
    if (!responce.status) {
        showMessage(responce.message.value_or(""));
        return;
    }
    if (type() == static_cast<std::int32_t>(LobbyView::GameType::Classic)) {
        l->hooks().logEvent("Board", "Online_Multiplayer",
                            playerCount(store.get(LocalKeys::PlayerType)));
    }
}

// --- against the computer and local games ---

void SelectionColor::withComputerPlayerButtonClick() {
    stopMusic();
    stage().playClickSound();
    LobbyView* l = lobby();
    if (!l) return;
    LocalStore& store = l->context().store;
    store.set(PKeys::COMPUTER_PLAYER, 0);
    store.set(PKeys::roomCategory, 0);
    platform::scene::SceneManager& scenes = l->context().scenes;
    // The wait screen appears only if bytes have to come. The callbacks capture the scene manager
    // but not `this`, since the panel may be gone when the download ends.
    SceneController::prepareTheme(
        l->context().gameUtil,
        [&scenes] {
            if (LoaderView::instance) LoaderView::instance->hide();
            if (auto loaded = scenes.load(Constants::Scene::WITH_COMPUTER_BOARD_SCENE); !loaded) {
                Log::error("computer board: " + loaded.error());
            }
        },
        [] {
            if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
        });
    // Logged at once, without waiting for the theme or the board to load.
    l->hooks().logEvent("Board", "Play_With_Computer",
                        playerCount(store.get(LocalKeys::PlayerType)));
}

void SelectionColor::nextButtonClick() {
    stage().playClickSound();
    if (auto* setUp = LocalPlayerForSingleView::instance) {
        setUp->node().setAsLastSibling();  // in front of this panel
        setUp->show();
    }
}

void SelectionColor::playOffline(std::string_view colourToggle, std::string_view playersToggle) {
    using platform::Seconds;
    const Seconds reported{platform::ui::BetterToggleGroup::kReportDelay};
    const bool computer = type() == static_cast<std::int32_t>(LobbyView::GameType::Computer);
    platform::Scheduler& scheduler = stage().loop().scheduler();
    // After the opening's preselection has been reported, the choices; once
    // those have been reported, the start. The start is timed from the
    // choices, not from now: a long first frame of the lobby must not let
    // it run before the choices are reported.
    const Seconds choose = kPreselectDelay + reported + Seconds(0.05);
    // The names are copied into strings because the caller's views may no longer be valid when the
    // timer fires. Both timers sit in `timers_`, so closing the panel cancels the whole run.
    timers_.add(
        scheduler.after(choose, [this, &scheduler, reported, colour = std::string(colourToggle),
                                 players = std::string(playersToggle), computer] {
            if (auto* group = selectPinColorToggleGroup.get()) group->select(colour);
            // A computer game takes its player count from this panel's toggles; a local game gets
            // it through playWith on the set-up panel.
            if (computer) {
                if (auto* group = selectPinPlayerToggleGroup.get()) group->select(players);
            }
            // Wait for the reports again: they write the colour and player count to the store,
            // where the start reads the count.
            timers_.add(scheduler.after(reported + Seconds(0.05), [this, players, computer] {
                if (computer) {
                    withComputerPlayerButtonClick();
                    return;
                }
                nextButtonClick();
                if (auto* setUp = LocalPlayerForSingleView::instance) setUp->playWith(players);
            }));
        }));
}

// --- preselection from a notification ---

void SelectionColor::selectGameId(std::string players, std::int32_t gameIdselected) {
    const std::int32_t t = type();
    if (t != 2 && t != 3) return;
    // Remembered apart from the coroutine, so that a list arriving later is stepped to the invited
    // table too.
    invited_ = gameIdselected;
    preselection_ = preselect(std::move(players), gameIdselected);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle at the first wait.
platform::Sequence SelectionColor::preselect(std::string players, std::int32_t gameIdselected) {
    platform::Scheduler& scheduler = stage().loop().scheduler();
    stage().playClickSound();
    setLabel(EntryAmountText, "0");
    // Waits up to ten seconds for a list, one second at a time, asking again when the counter
    // reaches 8, 6, 4, 2 and 0. If none comes, the code below has nothing to step through, but
    // `invited_` still applies to a late answer.
    int counter = 10;
    while (filtergame.empty()) {
        co_await platform::waitReal(scheduler, platform::Seconds(1));
        --counter;
        if (counter % 2 == 0) againCallForGameListRequest();
        if (counter <= 0) break;
    }
    // A bite game is among the bite games only.
    const bool wantBite =
        gameListResponse &&
        std::any_of(gameListResponse->GAME.begin(), gameListResponse->GAME.end(),
                    [&](const model::Game& g) { return g.id == gameIdselected && isBite(g); });
    // The mode comes first, because a bite game cannot appear in `filtergame` while the panel is
    // on classic. The group must be active, as showModes hides it when there is no bite choice.
    if (auto* group = selectModeToggleGroup.get();
        wantBite && group && group->node().activeSelf() && group->select(kBiteMode)) {
        co_await platform::wait(scheduler,
                                platform::Seconds(platform::ui::BetterToggleGroup::kReportDelay));
        // One more frame after the delay lets the group's report run and filter the list before
        // the code goes on.
        co_await platform::nextFrame(scheduler);
    }
    if (auto* group = selectPinPlayerToggleGroup.get()) {
        // Other player counts give an empty name and leave the player toggle as it is.
        const std::string_view name = players == "2"   ? kTwoPlayers
                                      : players == "4" ? kFourPlayers
                                                       : std::string_view();
        auto* toggle = name.empty() ? nullptr : find<platform::ui::Toggle>(node(), name);
        // A toggle that is already on has had its list filtered, so there is no report to wait
        // for.
        if (toggle && !toggle->isOn() && group->select(name)) {
            // Let the group's report filter the list before stepping through it.
            co_await platform::wait(
                scheduler, platform::Seconds(platform::ui::BetterToggleGroup::kReportDelay));
            co_await platform::nextFrame(scheduler);
        }
    }
    // Counted after the waits, because the reports may have rebuilt `filtergame` in the meantime.
    const auto count = static_cast<std::int32_t>(filtergame.size());
    // With ids 7, 9, 12 and an invitation to 9, it steps from index 0 to 1 and stops. If
    // stepToInvited has already reached the table, the loop does not run.
    while (count > 0 && increaseDecreaseNumber < count - 1 &&
           (increaseDecreaseNumber < 0 ||
            filtergame[static_cast<std::size_t>(increaseDecreaseNumber)].id != gameIdselected)) {
        stepUp();
    }
}

}  // namespace LudoGame
