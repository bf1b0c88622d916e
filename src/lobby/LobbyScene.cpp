/*
 * Puts the lobby together from layout files and attaches the controllers that run it. The first
 * layout that fails to load ends the build with its error. The LobbyView is attached after the
 * login, sign-up and selection panels it looks up, and before the daily bonus and the support
 * chat, whose services call back into it. Registration wraps the same build for the scene manager,
 * which is told only success or the error.
 */
#include "lobby/LobbyScene.h"

#include <string>
#include <string_view>

#include "account/ChangePasswordView.h"
#include "account/ConstantsScene.h"
#include "account/DailyBonusView.h"
#include "account/DialogParts.h"
#include "account/ForgatePasswordView.h"
#include "account/LogInView.h"
#include "account/SignUpView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "lobby/AppSettingView.h"
#include "lobby/ComputerLevelChoice.h"
#include "lobby/GameTypeScrollView.h"
#include "lobby/HomeSliderScrollView.h"
#include "lobby/HowToPlayView.h"
#include "lobby/OnlineView.h"
#include "lobby/PrivateTableShareView.h"
#include "lobby/SelectionColor.h"
#include "offline/LocalPlayerForSingleView.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "session/ApiManager.h"
#include "wallet/SupportChatView.h"
#include "wallet/WalletPanels.h"

namespace LudoGame {

namespace {

// Loads `file` under the lobby's "panels" node (or the lobby root).
platform::Result<platform::ui::Node*> loadPanel(const std::filesystem::path& file,
                                                platform::ui::Node& lobbyRoot) {
    // A layout without a "panels" node still works: the panel then hangs directly under the lobby
    // root. Either way it lies inside the lobby's tree, where LobbyView's lookups by name can find
    // it.
    platform::ui::Node* holder = platform::ui::findNode(lobbyRoot, "panels");
    return platform::ui::LayoutLoader().loadFile(file, holder ? *holder : lobbyRoot);
}

// The daily bonus's coins fly in this lobby; its ads are the lobby's.
DailyBonusView::Services dailyBonusServices(LobbyView& lobby) {
    // The callbacks hold a Ref rather than the lobby's address, since an answer may come after the
    // lobby is gone; the call into the lobby is then skipped.
    platform::ui::Ref<LobbyView> view(lobby);
    DailyBonusView::Services s;
    s.coinAnimation = [view] {
        if (auto* l = view.get()) l->claimRewardCoinAnimation();
    };
    s.requestRewardAd = [view](std::function<void(bool)> done) {
        if (auto* l = view.get()) l->hooks().requestRewardAd(std::move(done));
    };
    s.showRewardAd = [view](DailyBonusView::Services::AdTokenAction rewarded,
                            DailyBonusView::Services::AdTokenAction clicked) {
        if (auto* l = view.get()) l->hooks().showRewardAd(std::move(rewarded), std::move(clicked));
    };
    // `done` receives a text when the claim failed and nullopt when it succeeded. Without an
    // ApiManager it is called at once with the unreachable-server text, so the bonus screen gets
    // an answer on this path too.
    s.rewardClaim = [view](float amount, const std::string& name, const std::string& adToken,
                           DailyBonusView::Services::ClaimDone done) {
        if (!ApiManager::instance) {
            done(lang::text(dialog::kServerUnreachable));
            return;
        }
        ApiManager::instance->rewardClaim(amount, name, adToken,
                                          [view, done](ApiManager::RewardClaimed claimed) {
                                              if (!claimed) {
                                                  done(claimed.error());
                                                  return;
                                              }
                                              // The header is refreshed before the bonus screen
                                              // hears of the success, and only if the lobby still
                                              // lives; `done` runs in both cases.
                                              if (auto* l = view.get()) l->refreshHeader();
                                              done(std::nullopt);
                                          });
    };
    return s;
}

// The support chat's bottom banner is the lobby's ad controller's.
SupportChatView::Services supportChatServices(LobbyView& lobby,
                                              const std::filesystem::path& walletFolder) {
    platform::ui::Ref<LobbyView> view(lobby);
    SupportChatView::Services s;
    s.bubbleLayout = walletFolder / "chatBox.json";
    s.hideBottomBanner = [view] {
        if (auto* l = view.get()) l->hooks().hideBottomBanner();
    };
    s.showBottomBanner = [view] {
        if (auto* l = view.get()) l->hooks().showBottomBanner();
    };
    return s;
}

}  // namespace

platform::Result<LobbyView*> buildLobby(platform::ui::Node& sceneRoot,
                                        const LobbyContext& context) {
    const std::filesystem::path lobbyFolder = context.layoutFolder / "lobby";
    const std::filesystem::path accountFolder = context.layoutFolder / "account";
    auto root = platform::ui::LayoutLoader().loadFile(lobbyFolder / "lobby.json", sceneRoot);
    if (!root) return platform::Error{root.error()};
    platform::ui::Node& lobbyRoot = **root;

    static const char* const kSelectionPanels[] = {
        "selectColorAndPlayerPanel.json", "localPlayerSeclectPanel.json",
        "withComputerPlayerSeclectPanel.json", "PrivateTablePlayerSeclectPanel.json"};
    for (const char* file : kSelectionPanels) {
        auto panel = loadPanel(lobbyFolder / file, lobbyRoot);
        if (!panel) return platform::Error{panel.error()};
        (*panel)->addComponent<SelectionColor>();
        // Compared as string_view, since == on two char pointers would compare addresses. The
        // computer panel alone gets the level choice, which needs the store.
        if (std::string_view(file) == "withComputerPlayerSeclectPanel.json")
            (*panel)->addComponent<ComputerLevelChoice>(context.store);
    }
    // The results below are kept because their controllers are attached further down, once these
    // files have loaded; the how-to-play pop-up is the exception and gets its controller at once.
    auto localSetUp = loadPanel(lobbyFolder / "localPlayerSetUp.json", lobbyRoot);
    if (!localSetUp) return platform::Error{localSetUp.error()};
    auto online = loadPanel(lobbyFolder / "onlineView.json", lobbyRoot);
    if (!online) return platform::Error{online.error()};
    auto login = loadPanel(accountFolder / "login.json", lobbyRoot);
    if (!login) return platform::Error{login.error()};
    auto signUp = loadPanel(accountFolder / "signup.json", lobbyRoot);
    if (!signUp) return platform::Error{signUp.error()};
    auto forgot = loadPanel(accountFolder / "forgatePassword.json", lobbyRoot);
    if (!forgot) return platform::Error{forgot.error()};
    auto change = loadPanel(accountFolder / "changePassword.json", lobbyRoot);
    if (!change) return platform::Error{change.error()};
    auto appSetting = loadPanel(lobbyFolder / "appSetting.json", lobbyRoot);
    if (!appSetting) return platform::Error{appSetting.error()};
    auto privateTable = loadPanel(lobbyFolder / "privateTableShare.json", lobbyRoot);
    if (!privateTable) return platform::Error{privateTable.error()};
    auto dailyBonus = loadPanel(lobbyFolder / "dailyBonus.json", lobbyRoot);
    if (!dailyBonus) return platform::Error{dailyBonus.error()};
    const std::filesystem::path walletFolder = context.layoutFolder / "wallet";
    auto supportChat = loadPanel(walletFolder / "supportChat.json", lobbyRoot);
    if (!supportChat) return platform::Error{supportChat.error()};
    auto howToPlay = loadPanel(lobbyFolder / "howToPlay.json", lobbyRoot);
    if (!howToPlay) return platform::Error{howToPlay.error()};
    (*howToPlay)->addComponent<HowToPlayView>();
    // The slider and the game types are optional parts of the lobby layout: a missing node is
    // skipped without an error, unlike a panel file that fails to load.
    if (platform::ui::Node* slider = platform::ui::findNode(lobbyRoot, "homeSlider")) {
        slider
            ->addComponent<HomeSliderScrollView>(lobbyFolder / "homeSliderCell.json",
                                                 context.gameUtil)
            .autoScroller = true;
    }
    if (platform::ui::Node* modes = platform::ui::findNode(lobbyRoot, "gameTypes")) {
        modes->addComponent<GameTypeScrollView>(lobbyFolder / "gameTypeCell.json").autoScroller =
            true;
        modes->addComponent<GameTypeController>();
    }
    platform::ui::Node* panels = platform::ui::findNode(lobbyRoot, "panels");
    if (auto wallet = buildWalletPanels(
            panels ? *panels : lobbyRoot, context.layoutFolder,
            {context.store, context.rest, context.imagePicker, context.kycPhotos});
        !wallet)
        return platform::Error{wallet.error()};

    // The set-up controller takes the tween engine by reference, so on a stage without one the
    // panel is loaded but gets no controller. Its last callback stops the background music if
    // there is a sound manager.
    if (auto* tweens = sceneRoot.stage().tweens()) {
        (*localSetUp)
            ->addComponent<LocalPlayerForSingleView>(LocalSetupContext{
                sceneRoot.stage().loop(), *tweens, context.store, &context.scenes, nullptr, [] {
                    if (SoundManager::instance) {
                        SoundManager::instance->stop(SoundManager::instance->backGroundAudioSource);
                    }
                }});
    }
    (*login)->addComponent<LogInView>(
        LogInView::Services{context.rest, &context.store, context.deviceId, [] {
                                if (LobbyView::instance) LobbyView::instance->logOutClick();
                            }});
    (*signUp)->addComponent<SignUpView>(context.store, context.deviceId);
    (*forgot)->addComponent<ForgatePasswordView>(context.rest);
    (*change)->addComponent<ChangePasswordView>();
    // LobbyView's awake looks up LogInView, SignUpView and the SelectionColor panels by name and
    // keeps what it finds, so those are attached before this line. The services built below need
    // the `lobby` object, so they come after it.
    auto& lobby = lobbyRoot.addComponent<LobbyView>(context);
    (*privateTable)->addComponent<PrivateTableShareView>(context);
    (*dailyBonus)->addComponent<DailyBonusView>(dailyBonusServices(lobby));
    (*supportChat)->addComponent<SupportChatView>(supportChatServices(lobby, walletFolder));
    (*appSetting)
        ->addComponent<AppSettingView>(context.hooks,
                                       context.rest ? context.rest->siteUrl().ShareUrl : "");
    (*online)->addComponent<OnlineView>(
        context.gameUtil, context.rest ? context.rest->siteUrl().DOWNLOAD_INVENTORY : "");
    // Runs last, so added screens find the lobby and its own panels in place. An error here fails
    // the whole build, just as a missing layout does.
    if (context.addPanels) {
        if (auto added = context.addPanels(lobbyRoot); !added)
            return platform::Error{added.error()};
    }
    return &lobby;
}

void registerLobbyScene(platform::scene::SceneManager& scenes, LobbyContext context) {
    // The lambda keeps its own copy of the context and uses it for each lobby it builds, but what
    // the context points to is shared between them. That is why a lobby has to clear `playOnStart`
    // once it has used it.
    scenes.registerScene(std::string(Constants::Scene::LOBBY_SCENE),
                         [context](platform::ui::Node& root) -> platform::Status {
                             auto built = buildLobby(root, context);
                             if (!built) return platform::Error{built.error()};
                             return platform::success();
                         });
}

}  // namespace LudoGame
