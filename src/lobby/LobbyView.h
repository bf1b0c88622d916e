#pragma once
// The lobby, the app's home screen (scene "LobbyScene"): the player's header
// with the connection lamp, the version check, the entry points to every way
// of playing with their guards, the banner actions, logout, the reward coin
// animation, the exit panel on the back key, and the handlers of the session
// events that arrive while it lives (login, sign-up, profile, reconnect,
// private-table join, daily bonus, connection changes) and the web
// server's rejection of the access token (a log-out with a message).
//
// It hosts the login and sign-up panels, the four game-selection panels and
// the update dialog; the screens of other parts (profile, store, daily
// bonus, private tables, ...) are reached through `LobbyHooks`. One lives
// while the lobby scene is loaded (`LobbyView::instance`); it subscribes to
// the session events when it starts and drops them when destroyed. Added to
// the root of lobby/lobby.json by the lobby scene builder. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/lang/TextKeys.h"
#include "lobby/LobbyContext.h"
#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/ServerProblem.h"
#include "session/model/AccountRecords.h"
#include "session/model/AdRecords.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

class SelectionColor;
class LogInView;
class SignUpView;

class LobbyView : public platform::ui::Component {
  public:
    static inline LobbyView* instance = nullptr;

    enum class GameType : std::int32_t {
        Computer = 0,
        Local = 1,
        Classic = 2,
        ClassicFriend = 3,
        Turbo = 4,
        TurboFriend = 5,
    };

    // Connection lamp colours.
    static constexpr platform::ui::Color kLampGreen{0, 1, 0, 1};
    static constexpr platform::ui::Color kLampYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr platform::ui::Color kLampRed{1, 0, 0, 1};

    static constexpr lang::Key kLogOutTitle = lang::Key::log_out_question;
    static constexpr lang::Key kLogOutInMatch = lang::Key::log_out_in_match;
    // Below this many chips the profile opens the ad-intro offer.
    static constexpr float kLowChips = 500;
    static constexpr std::int64_t kWelcomeEveryMs = 3'600'000;
    static constexpr platform::Seconds kFirstRelease{15};
    static constexpr platform::Seconds kReleaseEvery{120};
    static constexpr int kRewardCoins = 10;

    explicit LobbyView(LobbyContext context);
    ~LobbyView() override;

    // --- fields ---
    platform::ui::Ref<LogInView> logInPanel;
    platform::ui::Ref<SignUpView> signUpPanel;
    platform::ui::Ref<SelectionColor> selectColorAndPlayerPanel;
    platform::ui::Ref<SelectionColor> localPlayerSeclectPanel;
    platform::ui::Ref<SelectionColor> withComputerPlayerSeclectPanel;
    platform::ui::Ref<SelectionColor> PrivateTablePlayerSeclectPanel;
    GameType gameType = GameType::Computer;
    std::optional<Ludo::model::BonusResponce> bonusResponce;
    platform::ui::Ref<platform::ui::Label> fullName;
    platform::ui::Ref<platform::ui::Label> chips;
    platform::ui::Ref<platform::ui::Label> diamonds;
    platform::ui::Ref<platform::ui::Image> chipsImage;
    platform::ui::Ref<platform::ui::Image> onlineindigator;
    platform::ui::Ref<platform::ui::Image> profilImage;
    platform::ui::Ref<platform::ui::Image> defaultprofilImage;
    platform::ui::NodeRef logOutButton;
    platform::ui::NodeRef exitPanel;
    platform::ui::NodeRef coinPrefeb;
    std::optional<Ludo::model::ReconnectGame> reconnectGame;
    platform::ui::NodeRef wecomePopUpParent;
    std::optional<Ludo::model::GameListResponse> gameListClassicResponses;
    std::optional<Ludo::model::GameListResponse> gameListTorboResponses;

    // --- operations of the controls ---
    void playClassicClick();
    void playClassicFriendClick();
    void playTurboOnlineClick();
    void playWithComputerClick();
    void playNpassClick();
    void playPopulorClick();
    void profileClick();
    void dailyBonusClick();
    void purchaseCoinClick();
    void settingClick();
    void leaderBoard();
    // The player's recent online matches, with their replays.
    void recentMatches();
    void homeBannerClick(const Ludo::model::AdTw& item);
    // The language pop-up (the settings screen's entry, reachable from the header).
    void languageClick();
    // The how-to-play pop-up with its slide show.
    void howToPlayClick();
    void moreGames();
    void forgatePassword();
    void backButtonClick();
    void yesButtonClick();
    void noButtonClick();
    void closeButtonClick();
    void logOutClick();
    // Opens the selection panel of an offline game and plays the player's
    // choices on it, then starts the game as its play button would.
    void playOffline(const OfflinePlay& play);
    // The header's log-out button: asks first while the player still has a
    // seat in a running online match, then logs out (`logOutClick`).
    void logOutButtonClick();
    void hide();
    void claimRewardCoinAnimation();
    void listUPIApps();

    // --- shared with the panels ---
    void appValidationCheck();
    void setIndicator();
    // Opens the login panel (when the lobby has one).
    void showLogInPanel();
    bool connected() const;
    // Whether the player still has a seat in an online match that has not
    // ended (left through the disconnect screen, say).
    bool inRunningMatch() const;
    const LobbyContext& context() const { return context_; }
    LobbyHooks& hooks() const { return *hooks_; }
    // The app's version text as a number; 0 when it is not one.
    static float parseVersion(std::string_view text);

  protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void update(const platform::Time& time) override;
    void onDestroy() override;

  private:
    void bindButtons();
    void subscribeEvents();
    void showHeader();
    void showGuestHeader(lang::Key name);
    void loadPicture(std::string_view image);
    void fetchSettings(std::function<void()> then);
    void registerPushToken(const std::string& userName);
    void openWelcomePopUps();
    void releaseUnusedAssets();
    bool onlineGuards();
    bool anySelectionPanelActive() const;
    void showSelectionPanel(const platform::ui::Ref<SelectionColor>& panel);

    // Session event handlers.
    void onLogIn(const VNT::VNObject& param);
    void onLogInError();
    void onSignUp(const VNT::VNObject& param);
    void onProfile(const VNT::VNObject& param);
    void onReconnectGame(const VNT::VNObject& param);
    void onPrivateJoinResponse(const VNT::VNObject& param);
    void onDailyBonus(const VNT::VNObject& param);
    void onLogout();
    void onInternetConnect();
    void onAccessTokenRejected();

    LobbyContext context_;
    LobbyHooks ownHooks_;
    LobbyHooks* hooks_;
    platform::ui::InstanceSlot<LobbyView> slot_{this};
    lang::Key guestName_ = lang::Key::guest;
    platform::ui::NodeRef screen_;
    std::vector<platform::Subscription> buttons_;
    std::vector<platform::Subscription> events_;
    platform::Timer release_;
    platform::TimerGroup coinTimers_;
};

}  // namespace LudoGame
