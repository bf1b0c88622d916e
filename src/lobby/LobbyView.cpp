/*
 * Runs the lobby screen: it binds the buttons, keeps the header and the connection lamp in step
 * with the session, and turns clicks into panels, server requests or hook calls. Awake finds nodes
 * and buttons; start shows the header, subscribes to the session events and sees to the settings.
 * The online play buttons share a chain of checks: connection, settings, maintenance, sign-in.
 * Server answers arrive later as events and update the header, the stored token and the private
 * table. Event and button subscriptions capture the lobby directly and are dropped in onDestroy.
 */
#include "lobby/LobbyView.h"

#include <charconv>
#include <functional>
#include <utility>

#include "account/ConfirmView.h"
#include "account/ConstantsScene.h"
#include "account/ForgatePasswordView.h"
#include "account/LanguageView.h"
#include "account/LoaderView.h"
#include "account/LogInView.h"
#include "account/MessageView.h"
#include "account/SignUpView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "lobby/AppSettingView.h"
#include "lobby/HowToPlayView.h"
#include "lobby/SceneController.h"
#include "lobby/SelectionColor.h"
#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/ApiManager.h"
#include "session/App.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

using platform::Log;
using platform::ui::find;
using platform::ui::findNode;
namespace model = Ludo::model;

namespace {

template <class T>
platform::ui::Ref<T> ref(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<T>(find<T>(root, name));
}

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

void hideLoader() {
    if (LoaderView::instance) LoaderView::instance->hide();
}

void showLoader() {
    if (LoaderView::instance) LoaderView::instance->show(lang::text(lang::Key::please_wait));
}

void setActive(const platform::ui::NodeRef& node, bool active) {
    if (auto* n = node.get()) n->setActive(active);
}

void setLabel(const platform::ui::Ref<platform::ui::Label>& label, std::string_view text) {
    if (auto* l = label.get()) l->setText(std::string(text));
}

bool signedIn() {
    return App::instance && App::instance->user().has_value();
}

void clearUser() {
    if (App::instance) App::instance->setUser(std::nullopt);
}

}  // namespace

// hooks_ is set from the member context_, because the parameter has been moved from by then;
// context_ must therefore stay declared ahead of hooks_. With no hooks given it points at the
// lobby's own object, so calls through hooks_ need no null check.
LobbyView::LobbyView(LobbyContext context)
    : context_(std::move(context)), hooks_(context_.hooks ? context_.hooks : &ownHooks_) {}

LobbyView::~LobbyView() = default;

// Reads the whole text as one decimal number, whatever the system's locale. "1.25" gives 1.25;
// "1.2.3" stops at the second point and, like an empty or non-numeric text, gives 0.
// appValidationCheck then sees a version below any positive minimum.
float LobbyView::parseVersion(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || at != end) return 0;
    return value;
}

bool LobbyView::connected() const {
    return ServerManager::connected();
}

// --- lifecycle ---

void LobbyView::awake() {
    // Names are searched in the lobby's whole tree, panels included, and only here: a panel
    // attached later is not picked up. bindButtons comes last because it needs screen_ and
    // exitPanel.
    platform::ui::Node& root = node();
    screen_ = platform::ui::NodeRef(findNode(root, "LobbyScreen"));
    logInPanel = ref<LogInView>(root, "LogInPanel");
    signUpPanel = ref<SignUpView>(root, "SignUpPanel");
    selectColorAndPlayerPanel = ref<SelectionColor>(root, "selectColorAndPlayerPanel");
    localPlayerSeclectPanel = ref<SelectionColor>(root, "localPlayerSeclectPanel");
    withComputerPlayerSeclectPanel = ref<SelectionColor>(root, "withComputerPlayerSeclectPanel");
    PrivateTablePlayerSeclectPanel = ref<SelectionColor>(root, "PrivateTablePlayerSeclectPanel");
    fullName = ref<platform::ui::Label>(root, "fullName");
    chips = ref<platform::ui::Label>(root, "chips");
    diamonds = ref<platform::ui::Label>(root, "diamonds");
    chipsImage = ref<platform::ui::Image>(root, "chipsImage");
    onlineindigator = ref<platform::ui::Image>(root, "onlineindigator");
    profilImage = ref<platform::ui::Image>(root, "profilImage");
    defaultprofilImage = ref<platform::ui::Image>(root, "defaultprofilImage");
    logOutButton = platform::ui::NodeRef(findNode(root, "logOutButton"));
    exitPanel = platform::ui::NodeRef(findNode(root, "exitPanel"));
    coinPrefeb = platform::ui::NodeRef(findNode(root, "coinPrefeb"));
    wecomePopUpParent = platform::ui::NodeRef(findNode(root, "wecomePopUpParent"));
    bindButtons();
}

void LobbyView::bindButtons() {
    const std::pair<std::string_view, std::function<void()>> actions[] = {
        {"playClassicButton", [this] { playClassicClick(); }},
        {"playClassicFriendButton", [this] { playClassicFriendClick(); }},
        {"playTurboButton", [this] { playTurboOnlineClick(); }},
        {"playWithComputerButton", [this] { playWithComputerClick(); }},
        {"playNpassButton", [this] { playNpassClick(); }},
        {"profileButton", [this] { profileClick(); }},
        {"dailyBonusButton", [this] { dailyBonusClick(); }},
        {"purchaseCoinButton", [this] { purchaseCoinClick(); }},
        {"settingButton", [this] { settingClick(); }},
        {"leaderBoardButton", [this] { leaderBoard(); }},
        {"moreGamesButton", [this] { moreGames(); }},
        {"recentMatchesButton", [this] { recentMatches(); }},
        {"backButton", [this] { backButtonClick(); }},
        {"yesButton", [this] { yesButtonClick(); }},
        {"noButton", [this] { noButtonClick(); }},
        {"closeButton", [this] { closeButtonClick(); }},
        {"logOutButton", [this] { logOutButtonClick(); }},
        {"languageButton", [this] { languageClick(); }},
        {"howToPlayButton", [this] { howToPlayClick(); }},
    };
    for (const auto& [name, action] : actions) {
        // Only the lobby's own buttons: the panels below wire theirs.
        platform::ui::Node* holder = screen_.get() ? screen_.get() : &node();
        // The exit dialog's three buttons are searched under exitPanel, since a name such as
        // closeButton is used by other panels too, the how-to-play pop-up among them. Without an
        // exitPanel the holder is null and they are skipped.
        if (name == "yesButton" || name == "noButton" || name == "closeButton") {
            holder = exitPanel.get();
        }
        if (!holder) continue;
        if (auto* button = find<platform::ui::Button>(*holder, name)) {
            buttons_.push_back(button->onClick.subscribe(action));
        }
    }
}

void LobbyView::onEnable() {
    stage().loop().setTimeScale(1);
}

void LobbyView::start() {
    releaseUnusedAssets();
    hooks_->refreshMiddleBanner();
    // The in-house promotions start with the lobby (fetched once a run).
    hooks_->loadAdTwData();
    if (SoundManager::instance) SoundManager::instance->backgroundMusic();
    hooks_->initFacebook();

    setIndicator();
    showHeader();
    subscribeEvents();

    // The version check needs the settings. If they are already here it runs at once, otherwise
    // after the fetch; the fetch calls back even when it failed, and the check then returns
    // without doing anything.
    if (App::instance && App::instance->gameSettingData()) {
        appValidationCheck();
    } else {
        fetchSettings([this] { appValidationCheck(); });
    }

    openWelcomePopUps();
    release_ = stage().loop().scheduler().every(
        kReleaseEvery, [this] { releaseUnusedAssets(); }, platform::TimeKind::Real, kFirstRelease);
    if (context_.playOnStart && *context_.playOnStart) {
        // Copied first, because reset() destroys the value that playOnStart holds.
        const OfflinePlay play = **context_.playOnStart;
        context_.playOnStart->reset();  // once: a later lobby waits for the player
        playOffline(play);
    }
}

// Nothing here remembers that the back key was already handled, so a key still held asks again on
// the next update. The active exit panel ends these repeats. An open private table or selection
// panel keeps the exit dialog from opening at all.
void LobbyView::update(const platform::Time&) {
    if (!stage().backHeld()) return;
    if (hooks_->privateTableActive() || anySelectionPanelActive()) return;
    if (exitPanel.get() && exitPanel->activeSelf()) return;
    backButtonClick();
}

void LobbyView::onDestroy() {
    // The ServerManager and ApiManager events are static and outlive the lobby, and their handlers
    // capture it by plain pointer. A subscription left behind would call into a destroyed object.
    events_.clear();
    buttons_.clear();
    release_.cancel();
    coinTimers_.clear();
    // Only the lobby's own animations: the dialogs kept across scenes may be
    // closing right now and must finish.
    if (auto* tweens = stage().tweens()) tweens->killTree(node());
}

void LobbyView::subscribeEvents() {
    using S = ServerManager;
    events_.push_back(S::OnLogInEventer.subscribe([this](const VNT::VNObject& p) { onLogIn(p); }));
    events_.push_back(S::signUpEventer.subscribe([this](const VNT::VNObject& p) { onSignUp(p); }));
    events_.push_back(
        S::ProfileEventer.subscribe([this](const VNT::VNObject& p) { onProfile(p); }));
    events_.push_back(
        S::ReconnectGameEventer.subscribe([this](const VNT::VNObject& p) { onReconnectGame(p); }));
    // The lamp is set directly here rather than by setIndicator: a lost connection is red whatever
    // the sign-in state, and a new one is yellow until a login or a profile arrives.
    events_.push_back(S::OnConnectionLostEventer.subscribe([this](const VNT::VNObject&) {
        if (auto* lamp = onlineindigator.get()) lamp->setColor(kLampRed);
    }));
    events_.push_back(
        S::OnLogInErrorEventer.subscribe([this](const VNT::VNObject&) { onLogInError(); }));
    events_.push_back(S::OnConnectionEventer.subscribe([this](const VNT::VNObject&) {
        if (auto* lamp = onlineindigator.get()) lamp->setColor(kLampYellow);
    }));
    events_.push_back(S::OnLogoutEventer.subscribe([this](const VNT::VNObject&) { onLogout(); }));
    events_.push_back(
        S::DailyBonusEventer.subscribe([this](const VNT::VNObject& p) { onDailyBonus(p); }));
    events_.push_back(S::PrivateJoinResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { onPrivateJoinResponse(p); }));
    events_.push_back(S::OnInternetConnect.subscribe([this] { onInternetConnect(); }));
    events_.push_back(
        ApiManager::OnAccessTokenRejected.subscribe([this] { onAccessTokenRejected(); }));
    // The guest's name is the one text of the header in the player's language.
    events_.push_back(
        lang::LanguageController::OnLanguageChanger.subscribe([this](lang::LanguageController&) {
            // guestName_ holds the key, not the text, so the name can be looked up again in the
            // new language.
            if (!signedIn()) setLabel(fullName, lang::text(guestName_));
        }));
}

void LobbyView::releaseUnusedAssets() {
    context_.scenes.releaseUnusedAssets();
}

// --- header and lamp ---

void LobbyView::setIndicator() {
    // Red without a connection, whatever the sign-in state; yellow when connected as a guest;
    // green when connected and signed in. The user is read at this moment, so callers must change
    // it first, as logOutClick and onLogout do.
    auto* lamp = onlineindigator.get();
    if (!lamp) return;
    if (!connected()) {
        lamp->setColor(kLampRed);
    } else {
        lamp->setColor(signedIn() ? kLampGreen : kLampYellow);
    }
}

void LobbyView::showHeader() {
    if (!signedIn()) {
        showGuestHeader(lang::Key::guest);
        return;
    }
    const model::User& user = *App::instance->user();
    setActive(logOutButton, true);
    setLabel(fullName, user.fullName);
    setLabel(chips, platform::codec::floatText(user.totalAmount));
    setLabel(diamonds, platform::codec::floatText(user.diamondAmount));
    loadPicture(user.image);
}

void LobbyView::showGuestHeader(lang::Key name) {
    guestName_ = name;
    setLabel(fullName, lang::text(name));
    setLabel(chips, "0");
    setLabel(diamonds, "0");
    setActive(logOutButton, false);
    loadPicture("default-user");
}

void LobbyView::loadPicture(std::string_view image) {
    auto* picture = profilImage.get();
    if (!picture) return;
    // With a GameUtil the name goes to its loader as it is. Without one, only built-in sprites can
    // be shown: an empty name or "default-user" gives the default picture, "boy1" gives
    // "Avtar/boy1", and a web address leaves the current picture as it was.
    if (context_.gameUtil) {
        context_.gameUtil->loadProfile(image, picture, {});
    } else if (image == "default-user" || image.empty()) {
        picture->setSprite("Default/default-user");
    } else if (image.find("http://") == std::string_view::npos &&
               image.find("https://") == std::string_view::npos) {
        picture->setSprite("Avtar/" + std::string(image));
    }
}

// --- settings and version ---

void LobbyView::fetchSettings(std::function<void()> then) {
    // `then` runs at once without a web client, otherwise after the reply, good or bad, provided
    // the lobby still lives. It means that the attempt is over, not that the settings are there,
    // so code that needs them must check.
    if (!context_.rest) {
        Log::info("GAME_SETTING: no web client");
        if (then) then();
        return;
    }
    // The whole reply, to tell the player later why the web server could
    // not be used: without the settings nothing online works.
    platform::ui::Ref<LobbyView> self(*this);
    context_.rest->signedRequest(
        RestClient::Transport::Get, context_.rest->siteUrl().GAME_SETTING_URL, {}, {}, {},
        [self, then,
         base = context_.rest->siteUrl().BASE_URL](const platform::io::HttpResponse& response) {
            // An empty problem means that the reply can be used. The outcome goes to ServerManager
            // even if this lobby is gone by now, which is why the base address was copied into the
            // lambda; only `then` depends on the Ref.
            const std::string problem = webServerProblem(response, base);
            if (problem.empty()) {
                if (Log::enabled()) Log::info("Received: " + response.body);
                if (!response.body.empty()) ServerManager::settingsArrived(response.body);
            } else {
                // Told when the player asks for something online.
                Log::info("GAME_SETTING: " + response.transportError.value_or(response.statusText));
                ServerManager::settingsFailed(problem);
            }
            if (self.get() && then) then();
        });
}

void LobbyView::appValidationCheck() {
    if (!App::instance || !App::instance->gameSettingData()) return;
    const auto& data = App::instance->gameSettingData()->data;
    if (!data) return;
    // The minimum is compared first. With app version 1.25, a minimum of 1.5 shows the too-old
    // notice; a minimum of 1 with a maximum of 1.5 offers the update; a minimum of 1 with a
    // maximum of 1.25 shows nothing.
    const float version = parseVersion(context_.appVersion);
    if (data->minVersion > version) {
        if (AppSettingView::instance)
            AppSettingView::instance->showforMinVersion(lang::text(lang::Key::game_very_old));
    } else if (version < data->maxVersion) {
        if (AppSettingView::instance) {
            AppSettingView::instance->showforMinVersionAndMaxVersion(
                lang::text(lang::Key::new_update_available));
        }
    }
}

// --- play actions ---

// Steps 2 and 3 of the online actions; false when the action stops there.
bool LobbyView::onlineGuards() {
    // Without settings the click is not resumed later: they are fetched, then the lobby scene is
    // loaded again, and the player starts over from there.
    if (!App::instance || !App::instance->gameSettingData()) {
        showLoader();
        fetchSettings([this] {
            if (auto loaded = context_.scenes.load(Constants::Scene::LOBBY_SCENE); !loaded) {
                Log::error("lobby: " + loaded.error());
            }
        });
        return false;
    }
    const auto& data = App::instance->gameSettingData()->data;
    if (data && data->maintenance) {
        // The server's own text wins when it has one; an absent or empty message falls back to the
        // translated built-in text.
        const std::string msg = data->message && !data->message->empty()
                                    ? *data->message
                                    : lang::text(lang::Key::under_maintenance);
        if (AppSettingView::instance) AppSettingView::instance->maintenance(msg);
        return false;
    }
    return true;
}

void LobbyView::showLogInPanel() {
    if (auto* panel = logInPanel.get()) panel->show();
}

void LobbyView::showSelectionPanel(const platform::ui::Ref<SelectionColor>& panel) {
    if (auto* p = panel.get()) p->show();
}

// The connection is tested first, so that its problem is told before any other. gameType is set
// before the sign-in check, so the choice is kept even when the login panel opens instead. The
// selection panel opens without waiting for the list, which is requested only while no classic
// list is held.
void LobbyView::playClassicClick() {
    stage().playClickSound();
    if (!connected()) {
        showMessage(ServerManager::connectionProblem());
        return;
    }
    if (!onlineGuards()) return;
    gameType = GameType::Classic;
    if (!signedIn()) {
        showLogInPanel();
        return;
    }
    showSelectionPanel(selectColorAndPlayerPanel);
    if (!gameListClassicResponses && ServerManager::Instance) {
        ServerManager::Instance->GameListRequest(
            GameParams::gameList(GameParams::GameListKind::Classic));
    }
}

void LobbyView::playTurboOnlineClick() {
    stage().playClickSound();
    if (!connected()) {
        showMessage(ServerManager::connectionProblem());
        return;
    }
    if (!onlineGuards()) return;
    gameType = GameType::Turbo;
    if (!signedIn()) {
        showLogInPanel();
        return;
    }
    // Turbo and classic open the same selection panel, so gameType is what tells the two apart
    // afterwards.
    showSelectionPanel(selectColorAndPlayerPanel);
    if (!gameListTorboResponses && ServerManager::Instance) {
        ServerManager::Instance->GameListRequest(
            GameParams::gameList(GameParams::GameListKind::Turbo));
    }
}

void LobbyView::playClassicFriendClick() {
    stage().playClickSound();
    if (!connected()) {
        showMessage(ServerManager::connectionProblem());
        return;
    }
    if (!onlineGuards()) return;
    gameType = GameType::ClassicFriend;
    if (!signedIn()) {
        showLogInPanel();
        return;
    }
    // Private tables use the same classic list as playClassicClick: one already held saves the
    // request, otherwise the panel opens while the list is on its way.
    if (gameListClassicResponses) {
        showSelectionPanel(PrivateTablePlayerSeclectPanel);
    } else if (connected()) {
        showSelectionPanel(PrivateTablePlayerSeclectPanel);
        if (ServerManager::Instance) {
            ServerManager::Instance->GameListRequest(
                GameParams::gameList(GameParams::GameListKind::Classic));
        }
    } else {
        showMessage(ServerManager::connectionProblem());
    }
}

void LobbyView::playWithComputerClick() {
    stage().playClickSound();
    gameType = GameType::Computer;
    showSelectionPanel(withComputerPlayerSeclectPanel);
}

void LobbyView::playNpassClick() {
    stage().playClickSound();
    gameType = GameType::Local;
    showSelectionPanel(localPlayerSeclectPanel);
}

void LobbyView::playOffline(const OfflinePlay& play) {
    // Goes through the same click handlers as the buttons, so gameType and the open panel are as
    // after a real click; then the panel is handed the colour and the number of players as its
    // toggles.
    const bool computer = play.opponents == OfflinePlay::Opponents::Computer;
    if (computer) {
        playWithComputerClick();
    } else {
        playNpassClick();
    }
    auto* panel = (computer ? withComputerPlayerSeclectPanel : localPlayerSeclectPanel).get();
    if (!panel) {
        Log::error("lobby: no selection panel for the offline game");
        return;
    }
    panel->playOffline(colourToggle(play.colour), playersToggle(play.players));
}

void LobbyView::playPopulorClick() {
    stage().playClickSound();
}

// --- other controls ---

void LobbyView::profileClick() {
    stage().playClickSound();
    if (signedIn()) {
        hooks_->openProfile();
    } else {
        showLogInPanel();
    }
}

void LobbyView::dailyBonusClick() {
    stage().playClickSound();
    hooks_->openDailyBonus(bonusResponce.value_or(model::BonusResponce{}));
}

void LobbyView::purchaseCoinClick() {
    stage().playClickSound();
    // A guest is sent to the login, and a cash game opens the add-cash screen. Without a
    // ServerManager the store is used, as in a game without cash.
    if (!signedIn()) {
        showLogInPanel();
    } else if (ServerManager::Instance && ServerManager::Instance->isCashGame()) {
        hooks_->openAddCash();
    } else {
        hooks_->openStore();
    }
}

void LobbyView::settingClick() {
    stage().playClickSound();
    hooks_->openSettings();
}

void LobbyView::leaderBoard() {
    stage().playClickSound();
    if (!signedIn()) {
        showLogInPanel();
        return;
    }
    if (context_.rest) hooks_->openWebView(context_.rest->siteUrl().LEADERBOARD);
}

void LobbyView::recentMatches() {
    stage().playClickSound();
    if (!signedIn()) {
        showLogInPanel();
        return;
    }
    if (auto loaded = context_.scenes.load(Constants::Scene::RECENT_MATCHES_SCENE); !loaded) {
        Log::error("recent matches: " + loaded.error());
    }
}

void LobbyView::languageClick() {
    stage().playClickSound();
    if (lang::LanguageView::instance) lang::LanguageView::instance->show();
}

void LobbyView::howToPlayClick() {
    stage().playClickSound();
    if (HowToPlayView::instance) HowToPlayView::instance->show();
}

void LobbyView::homeBannerClick(const model::AdTw& item) {
    stage().playClickSound();
    // item.data means something else for each action: a web address for the two URL actions, a
    // product id for IAP. Buying needs a signed-in player; opening a page does not. Other actions
    // end with the click sound.
    switch (item.action) {
        case model::AdTw::Action::URL_IN:
            hooks_->openWebView(item.data);
            break;
        case model::AdTw::Action::URL_OUT:
            hooks_->openBrowser(item.data);
            break;
        case model::AdTw::Action::IAP:
            if (signedIn()) {
                hooks_->buyProduct(item.data);
            } else {
                showLogInPanel();
            }
            break;
        default:
            break;
    }
}

void LobbyView::moreGames() {
    stage().playClickSound();
    hooks_->logEvent("MoreGames", "Version", std::string_view(context_.appVersion));
    if (!context_.moreGamesUrl.empty()) hooks_->openBrowser(context_.moreGamesUrl);
}

void LobbyView::forgatePassword() {
    if (ForgatePasswordView::instance) ForgatePasswordView::instance->show();
}

void LobbyView::backButtonClick() {
    if (SoundManager::instance) SoundManager::instance->popUpMusic();
    if (auto* panel = exitPanel.get()) {
        panel->setActive(true);
        panel->setAsLastSibling();
    }
}

void LobbyView::yesButtonClick() {
    stage().playClickSound();
    hooks_->quit();
}

void LobbyView::noButtonClick() {
    stage().playClickSound();
    setActive(exitPanel, false);
}

void LobbyView::closeButtonClick() {
    stage().playClickSound();
    setActive(exitPanel, false);
}

void LobbyView::hide() {
    setActive(screen_, false);
}

// Serves the log-out button, the login view's callback and a rejected token alike. The local user
// is cleared before the header, the lamp and the hooks are touched, so they already meet a guest.
// setIndicator in particular reads the user: if the connection is still up, the lamp turns yellow,
// not green.
void LobbyView::logOutClick() {
    stage().playClickSound();
    clearUser();
    showGuestHeader(lang::Key::guest);
    if (ServerManager::Instance) ServerManager::Instance->logout();
    hooks_->googleSignOut();
    if (hooks_->facebookLoggedIn()) hooks_->facebookLogOut();
    setActive(logOutButton, false);
    hooks_->hideProfile();
    setIndicator();
}

bool LobbyView::inRunningMatch() const {
    return context_.store.get(Constants::PKeys::ONLINE_PLAYER) == 1;
}

void LobbyView::logOutButtonClick() {
    // The question is asked only when a match is running and there is a dialog to ask it;
    // otherwise the log-out goes straight through. logOutClick plays the click sound itself, so
    // the one below belongs to the dialog path.
    if (!inRunningMatch() || !ConfirmView::instance) {
        logOutClick();
        return;
    }
    stage().playClickSound();
    // The dialog may still be open when this lobby is gone, so it gets a Ref; confirming then just
    // closes it.
    platform::ui::Ref<LobbyView> self(*this);
    ConfirmView::instance->show(
        lang::text(kLogOutInMatch), lang::text(kLogOutTitle),
        [self] {
            if (ConfirmView::instance) ConfirmView::instance->hide();
            if (LobbyView* lobby = self.get()) lobby->logOutClick();
        },
        [] {
            if (ConfirmView::instance) ConfirmView::instance->hide();
        });
}

void LobbyView::onAccessTokenRejected() {
    // The token is dead whether or not the game server answers the log-out.
    context_.store.set(Constants::PKeys::ACCESS_TOKEN, "");
    logOutClick();
    showMessage(lang::text(lang::Key::session_ended));
}

void LobbyView::listUPIApps() {
    // The desktop has no package manager to ask; the count is always 0.
    Log::info("Total UPI APPS: 0");
}

bool LobbyView::anySelectionPanelActive() const {
    for (const auto* panel : {&selectColorAndPlayerPanel, &localPlayerSeclectPanel,
                              &withComputerPlayerSeclectPanel, &PrivateTablePlayerSeclectPanel}) {
        if (auto* p = panel->get(); p && p->shown()) return true;
    }
    return false;
}

// --- reward coins ---

namespace {

// The centre of `node` on the canvas.
platform::ui::Vec2 canvasCentre(const platform::ui::Node& node) {
    // The rectangle need not start at the origin, so its x and y are added: 100 by 40 at (-50,
    // -20) has its centre at (0, 0), which is then turned into canvas coordinates.
    const platform::ui::Rect r = node.localRect();
    return node.localToCanvas().apply({r.x + r.width / 2, r.y + r.height / 2});
}

// The position that puts the centre of a child (anchored at the parent's
// top-left, pivot in its middle) of `parent` on canvas point `point`.
platform::ui::Vec2 childPosition(const platform::ui::Node& parent, platform::ui::Vec2 point) {
    // Takes the canvas point back into the parent's own coordinates, then measures it from the
    // parent's top-left corner. With a rectangle starting at (-640, -360), local (0, 0) becomes
    // (640, 360). A transform without an inverse, such as a scale of 0, gives a default position.
    platform::ui::Affine inverse;
    if (!parent.localToCanvas().inverse(inverse)) return {};
    const platform::ui::Vec2 local = inverse.apply(point);
    const platform::ui::Rect r = parent.localRect();
    return {local.x - r.x, local.y - r.y};
}

}  // namespace

void LobbyView::claimRewardCoinAnimation() {
    platform::ui::Node* prefab = coinPrefeb.get();
    platform::ui::Image* target = chipsImage.get();
    platform::ui::Node* parent = node().parent();
    auto* tweens = stage().tweens();
    // The coins become children of the lobby's parent, not of the lobby, so both end points are
    // worked out in the parent's coordinates. If a part or the tween engine is missing there is no
    // animation.
    if (!prefab || !target || !parent || !tweens) return;
    const auto* look = prefab->getComponent<platform::ui::Image>();
    const platform::ui::Vec2 from = childPosition(*parent, canvasCentre(*prefab));
    const platform::ui::Vec2 to = childPosition(*parent, canvasCentre(target->node()));
    for (int i = 1; i <= kRewardCoins; ++i) {
        platform::ui::Node& coin = parent->addChild("Coin" + std::to_string(i));
        coin.setAnchor({0, 0});
        coin.setSizeDelta(prefab->size());
        coin.setPosition(from);
        auto& image = coin.addComponent<platform::ui::Image>(look ? look->sprite() : "Ui/coin");
        image.setRaycastTarget(false);
        // Starts are 0.1 s apart: coin 1 waits 0.1 s and lands at 0.6 s, coin 2 lands at 0.7 s.
        // Each is removed on landing, through a NodeRef in case it was destroyed in the meantime.
        tweens
            ->play(coin, platform::anim::sequence(
                             platform::anim::delay(platform::Seconds(0.1 * i)),
                             platform::anim::moveTo(coin, to, platform::Seconds(0.5))))
            .onComplete([ref = platform::ui::NodeRef(coin)] {
                if (auto* n = ref.get()) n->destroy();
            });
    }
}

// --- welcome pop-ups ---

void LobbyView::openWelcomePopUps() {
    if (!context_.rest) return;
    // Times are cut down to whole seconds: 1234567 ms becomes 1234000. An empty or non-numeric
    // stored value leaves `last` at 0, so the pop-ups count as due; otherwise they are due once
    // kWelcomeEveryMs has passed since `last`.
    const std::int64_t nowMs = context_.rest->nowMs() / 1000 * 1000;
    std::int64_t last = 0;
    const std::string stored = context_.store.get(Constants::PKeys::LAST_TIME_FOR_WELCOMEPOPUP);
    std::from_chars(stored.data(), stored.data() + stored.size(), last);
    if (last + kWelcomeEveryMs - nowMs >= 1) return;
    platform::ui::Ref<LobbyView> self(*this);
    context_.rest->wsGet(
        context_.rest->siteUrl().WELCOM_POPUP_URL,
        [self](const std::string& body) {
            LobbyView* lobby = self.get();
            if (!lobby || body.empty()) return;
            auto data = model::readJson<model::WelcomPopUpData>(std::string_view(body));
            if (!data || !data->status) return;
            for (const model::AdTw& item : data->data) {
                if (item.popImg.empty()) continue;
                platform::ui::Node* parent = lobby->wecomePopUpParent.get();
                lobby->hooks_->openWelcome(item, parent ? *parent : lobby->node());
            }
            // Stored only after a readable reply with a true status, even if no item in it had a
            // picture. A failed request leaves the old time, so the next lobby asks again.
            const std::int64_t now = lobby->context_.rest->nowMs() / 1000 * 1000;
            lobby->context_.store.set(Constants::PKeys::LAST_TIME_FOR_WELCOMEPOPUP,
                                      std::to_string(now));
        },
        [](const std::string& error) { Log::info("welcome: " + error); });
}

// --- push token ---

void LobbyView::registerPushToken(const std::string& userName) {
    if (!context_.rest) return;
    FormData form{{"user.userName", userName},
                  {"token", context_.store.get(Constants::PKeys::Token)}};
    context_.rest->wsPost(
        context_.rest->siteUrl().FCM_URL, form,
        [](const std::string& body) { Log::info("fcm: " + body); },
        [](const std::string& error) { Log::info("fcm: " + error); });
}

// --- session events ---

void LobbyView::onLogIn(const VNT::VNObject& param) {
    // The loader is hidden before the result is read, so it goes away on failure too. The same
    // parameter is read twice: first as the general result, then, on success, as the user.
    hideLoader();
    const auto result = readParam<model::Responce>(param);
    if (result.status) {
        const auto user = readParam<model::User>(param);
        if (auto* lamp = onlineindigator.get()) lamp->setColor(kLampGreen);
        setActive(logOutButton, true);
        if (auto* panel = logInPanel.get()) panel->hide();
        if (auto* panel = signUpPanel.get()) panel->hide();
        registerPushToken(user.USERNAME);
    } else {
        context_.store.set(Constants::PKeys::ACCESS_TOKEN, "");
        clearUser();
        showMessage(result.message.value_or(""));
    }
}

void LobbyView::onLogInError() {
    context_.store.set(Constants::PKeys::ACCESS_TOKEN, "");
    clearUser();
    // A failed login leaves a guest, named as every guest is.
    showGuestHeader(lang::Key::guest);
    setIndicator();
}

void LobbyView::onSignUp(const VNT::VNObject& param) {
    hideLoader();
    const auto result = readParam<model::Responce>(param);
    if (!result.status) {
        showMessage(result.message.value_or(""));
        return;
    }
    const auto user = readParam<model::User>(param);
    // hide() may have switched the lobby screen off, so a successful sign-up switches it on again.
    setActive(screen_, true);
    if (auto* panel = signUpPanel.get()) panel->hide();
    if (auto* panel = logInPanel.get()) panel->hide();
    setActive(logOutButton, true);
    registerPushToken(user.USERNAME);
}

void LobbyView::onProfile(const VNT::VNObject& param) {
    const auto user = readParam<model::User>(param);
    context_.store.set(Constants::PKeys::ACCESS_TOKEN, user.token);
    setActive(logOutButton, true);
    setLabel(fullName, user.fullName);
    setLabel(chips, platform::codec::floatText(user.totalAmount));
    setLabel(diamonds, platform::codec::floatText(user.diamondAmount));
    // The offer covers the missing part: with a limit of 500, a player with 120 chips is offered
    // 380, and one with exactly 500 gets no offer.
    if (user.totalAmount < kLowChips) {
        hooks_->loadInterstialRewardAd();
        hooks_->showAdIntro(kLowChips - user.totalAmount);
    }
    loadPicture(user.image);
    setIndicator();
    hooks_->logEvent("login", "", std::int32_t{0});
}

void LobbyView::onReconnectGame(const VNT::VNObject& param) {
    reconnectGame = readParam<model::ReconnectGame>(param);
    // A room means there is a match to go back to, and the first one listed is taken. Its name and
    // the reconnect flag are stored before the board scene is loaded, so that they are in place
    // when it starts.
    if (!reconnectGame->rooms.empty()) {
        context_.store.set(Constants::PKeys::ROOM_NAME, reconnectGame->rooms.front());
        context_.store.set(Constants::PKeys::RECONNECT, 1);
        SceneController::LoadBoardSceneAsync(context_.scenes, context_.gameUtil);
        return;
    }
    // No room to go back to: whatever match the player had has ended.
    context_.store.set(Constants::PKeys::ONLINE_PLAYER, 0);
    // A stored private-table code leads back to that table through a new join request; the answer
    // arrives in onPrivateJoinResponse, which clears the code if the join is refused.
    const std::string code = context_.store.get(Constants::PKeys::CODE);
    if (code.empty()) {
        hooks_->hidePrivateTable();
    } else if (connected()) {
        ServerManager::Instance->PrivateJoinRequest(GameParams::privateCode(code));
    }
}

void LobbyView::onPrivateJoinResponse(const VNT::VNObject& param) {
    hideLoader();
    const auto data = readParam<model::PrivateJoinData>(param);
    if (!data.status) {
        context_.store.set(Constants::PKeys::CODE, "");
        hooks_->hidePrivateTable();
        Log::info("private join: " + data.message.value_or(""));
        return;
    }
    context_.store.set(Constants::PKeys::CODE, data.CODE);
    context_.store.set(Constants::PKeys::ENTRY_AMOUNT, data.GAME ? data.GAME->minAmount : 0.0f);
    // The table's creator gets the host's screen, anyone else the joiner's, and so does a player
    // who is not signed in. If the hook reports that no screen was shown, the code is told in a
    // message instead.
    const bool host = signedIn() && App::instance->user()->userName == data.createdBy;
    const bool shown =
        host ? hooks_->showPrivateTableForCreatRoom() : hooks_->showPrivateTableForJoinRoom();
    if (!shown) showMessage(lang::format(lang::Key::private_table_code, {data.CODE}));
}

void LobbyView::onDailyBonus(const VNT::VNObject& param) {
    // The record is kept in any case, as dailyBonusClick passes it on later; the screen opens by
    // itself only when dailyBonus is set.
    bonusResponce = readParam<model::BonusResponce>(param);
    if (bonusResponce->dailyBonus) hooks_->openDailyBonus(*bonusResponce);
}

void LobbyView::onLogout() {
    // Repeats the clearing that logOutClick does, which changes nothing when both run, and also
    // drops the stored token, which logOutClick leaves alone.
    context_.store.set(Constants::PKeys::ACCESS_TOKEN, "");
    clearUser();
    showGuestHeader(lang::Key::guest);
    setIndicator();
}

void LobbyView::onInternetConnect() {
    // Settings that are already here need no second fetch. Otherwise the version check skipped at
    // the start is made up for now, and the promotions are asked for again whether or not this
    // fetch worked.
    if (App::instance && App::instance->gameSettingData()) return;
    fetchSettings([this] {
        appValidationCheck();
        hooks_->loadAdTwData();
    });
}

}  // namespace LudoGame
