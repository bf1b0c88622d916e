#pragma once
// The app-wide session object: one instance, created by the app's wiring
// before the first scene and kept for the whole run, reached through
// `ServerManager::Instance` (callers do nothing when it is null).
//
// It owns the game-server client (`vnt`), picks the game server from the app
// settings (`setServer`), connects 2 s later and again 2 s after every lost
// link, logs in with the stored access token when the server greets it, and
// turns every client event and every application command into one of its
// class-wide events, which screens subscribe to while they are shown. It
// offers the outgoing game requests (parameters built with GameParams.h),
// watches internet reachability each frame and answers the low-memory notice
// by releasing unreferenced assets. The web requests live in the REST client
// (RestClient.h); the session forwards its REST operations to the one the
// app hands it with `setRestClient`.
//
// The events are class-wide so that screens can subscribe before the
// session exists; they outlive every instance. Main thread only: handlers run
// from the client's per-frame pump, sequences from the frame loop's timers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/VNEvent.h"
#include "net/VNObject.h"
#include "net/VNServer.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Sequence.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace LudoGame {

class ServerManager {
  public:
    using ParamEvent = platform::Event<const VNT::VNObject&>;

    // Handler types of the events below, one per event.
    using OnConnectionEvent = ParamEvent::Handler;
    using OnConnectionLostEvent = ParamEvent::Handler;
    using OnLogInEvent = ParamEvent::Handler;
    using OnLogInErrorEvent = ParamEvent::Handler;
    using OnLogoutEvent = ParamEvent::Handler;
    using SignUpEvent = ParamEvent::Handler;
    using RoomLeaveEvent = ParamEvent::Handler;
    using ProfileEvent = ParamEvent::Handler;
    using JoinRoomEvent = ParamEvent::Handler;
    using GameListResponseEvent = ParamEvent::Handler;
    using PlayerWaitingStateEvent = ParamEvent::Handler;
    using GameWaitingEvent = ParamEvent::Handler;
    using InitGameEvent = ParamEvent::Handler;
    using UpdatePlayerEvent = ParamEvent::Handler;
    using DiceTurnEvent = ParamEvent::Handler;
    using PinTrunEvent = ParamEvent::Handler;
    using PinClickEvent = ParamEvent::Handler;
    using WinnerEvent = ParamEvent::Handler;
    using GameExitEvent = ParamEvent::Handler;
    using ReconnectGameEvent = ParamEvent::Handler;
    using ChatRequestResponse = ParamEvent::Handler;
    using DailyBonusEvent = ParamEvent::Handler;
    using BonusClaimResponseEvent = ParamEvent::Handler;
    using PrivateCreateResponse = ParamEvent::Handler;
    using PrivateJoinResponse = ParamEvent::Handler;
    using PrivatePlayerListEvent = ParamEvent::Handler;
    using PrivateUnJoinResponse = ParamEvent::Handler;
    using PrivateStartResponse = ParamEvent::Handler;
    using CodeExpiredEvent = ParamEvent::Handler;
    using forgatePasswordEvent = ParamEvent::Handler;
    using PasswordChangeResponse = ParamEvent::Handler;
    using ProfileUpdateResponseEvent = ParamEvent::Handler;
    using OnSupportChatPushRequestEvent = ParamEvent::Handler;
    using OnSupportChatFetchRequestEvent = ParamEvent::Handler;
    using UploadImageDoneEvent = std::function<void(const std::string&)>;
    using OnInternetConnectEvent = std::function<void()>;

    static inline ServerManager* Instance = nullptr;

    // Client events.
    static inline ParamEvent OnConnectionEventer;
    static inline ParamEvent OnConnectionLostEventer;
    static inline ParamEvent OnLogInEventer;  // also on a refused login
    static inline ParamEvent OnLogInErrorEventer;
    static inline ParamEvent OnLogoutEventer;
    static inline ParamEvent signUpEventer;
    static inline ParamEvent RoomLeaveEventer;
    // Application commands (see CommandTable.h).
    static inline ParamEvent ProfileEventer;
    static inline ParamEvent JoinRoomEventer;
    static inline ParamEvent GameListResponseEventer;
    static inline ParamEvent PlayerWaitingStateEventer;
    static inline ParamEvent GameWaitingEventer;
    static inline ParamEvent InitGameEventer;
    static inline ParamEvent UpdatePlayerEventer;
    static inline ParamEvent DiceTurnEventer;
    static inline ParamEvent PinTrunEventer;
    static inline ParamEvent pinClickEventer;
    static inline ParamEvent WinnerEventer;
    // The fair dice: the seeds at play start (and after a reconnection), the
    // reveal at the end, and the answer to the player's own seed.
    static inline ParamEvent DiceSeedsEventer;
    static inline ParamEvent DiceRevealEventer;
    static inline ParamEvent DiceSeedResponseEventer;
    static inline ParamEvent GameExitEventer;
    static inline ParamEvent ReconnectGameEventer;
    static inline ParamEvent ChatRequestResponseEventer;
    static inline ParamEvent DailyBonusEventer;
    static inline ParamEvent BonusClaimResponseEventer;
    static inline ParamEvent PrivateCreateResponseEventer;
    static inline ParamEvent PrivateJoinResponseEventer;
    static inline ParamEvent PrivatePlayerListEventer;
    static inline ParamEvent PrivateUnJoinResponseEventer;
    static inline ParamEvent PrivateStartResponseEventer;
    static inline ParamEvent CodeExpiredEventer;
    static inline ParamEvent forgatePasswordEventer;
    static inline ParamEvent PasswordChangeResponseEventer;
    static inline ParamEvent ProfileUpdateResponseEventer;
    static inline ParamEvent OnSupportChatPushRequest;
    static inline ParamEvent OnSupportChatFetchRequest;
    // The reply body of a profile-picture upload, or an error text.
    static inline platform::Event<const std::string&> UploadImageDoneEventer;
    // The internet became reachable again.
    static inline platform::Event<> OnInternetConnect;

    // Deployment settings; `host` and the ports are replaced by `setServer`.
    struct Settings {
        bool isLocal = false;
        std::string apiBaseUrl = "https://localhost:8443/";
        std::string host = "localhost";
        std::string apiBaseUrlLocal = "https://localhost:8443/";
        std::string hostLocal = "localhost";
        std::int32_t tcpPort = 7933;
        std::int32_t wsPort = 7080;
        std::int32_t wssPort = 7080;
        // How the game server is reached: raw TCP (tcpPort), or WebSocket
        // (wsPort) or WebSocket over TLS (wssPort), e.g. through a proxy.
        VNT::VNServer::VNWebType transport = VNT::VNServer::VNWebType::NONE;
        // Certificates trusted for "wss://" besides the system's.
        std::string caFile;
        bool cashGame = false;
        bool isGZip = false;
        bool isEncrypt = false;
        std::string encryptKey;
        std::string secretKey;  // request-signing secret of the web server
        // A connection attempt that has not completed by then fails.
        platform::Seconds connectTimeout{10};
    };

    // What the session works with; all must outlive it.
    struct Services {
        platform::FrameLoop& loop;
        platform::scene::SceneManager& scenes;
        LocalStore& store;
        platform::device::Reachability& reachability;
        platform::device::DeviceState& device;
    };

    // Starts the session: creates the client and registers its handlers (no
    // connection yet), keeps the app running in the background, listens for
    // the low-memory notice, switches logging on exactly when `reporter` is
    // active, keeps the screen awake and logs the memory figures once.
    ServerManager(Services services, Settings settings, platform::ui::Node* reporter = nullptr);
    ~ServerManager();
    ServerManager(const ServerManager&) = delete;
    ServerManager& operator=(const ServerManager&) = delete;

    // --- lifecycle and connection ---
    void init();
    void eventAdd();
    // Applies every "ludo" entry (any case) of the app settings' servers, in
    // order, and connects 2 s later when not connected.
    void setServer();
    // Stores an app-settings reply body with the app and applies it to the
    // session when there is one; a body that does not read as settings is
    // logged and changes nothing.
    static void settingsArrived(std::string_view body);
    // A settings request that failed, as the player is to be told
    // (`webServerProblem`); cleared when settings arrive. Without settings
    // the game server's address is not known.
    static void settingsFailed(std::string problem);
    // Whether the session exists and its game-server link is up.
    static bool connected();
    // Why there is no game server to talk to: the failed settings request
    // when there was one, else the connection-lost text.
    static std::string connectionProblem();
    void reConnection();     // connects after `waitForReconnectSecond`
    void startConnection();  // connects now
    void login(const std::string& lobbyName, const std::string& userName,
               const std::string& password);
    // Logs in with the stored access token (after a social sign-in, and by
    // itself when the server greets).
    void autoLogin();
    void logout();
    void leaveRoom(const std::string& roomName, const VNT::VNObject* param);
    bool isCashGame() const { return settings_.cashGame; }
    // Runs `action` once after `seconds` of game time (cancelled with the
    // session).
    void Delay(std::function<void()> action, float seconds);

    // --- game requests (parameters from GameParams.h) ---
    void GameListRequest(const VNT::VNObject& param);
    void joinRoomRequest(const VNT::VNObject& param);       // adds JOIN_TYPE
    void PrivateCreateRequest(const VNT::VNObject& param);  // adds JOIN_TYPE
    void PrivateJoinRequest(const VNT::VNObject& param);
    void PrivateUnJoinRequest(const VNT::VNObject& param);
    void PrivateStartRequest(const VNT::VNObject& param);
    void PlayerUpdateRequest(const std::string& roomName);
    void diceClick(const VNT::VNObject& param);
    void PinClick(const VNT::VNObject& param);
    void chatRequest(const VNT::VNObject& param);
    void BonusClaimRequest(const VNT::VNObject& param);
    void changePasswordRequest(const VNT::VNObject& param);
    void profileUpdateRequest(const VNT::VNObject& param);
    void supportChatSend(const VNT::VNObject& param);
    void supportChatFetch();

    // --- web requests (RestClient.h); nothing happens without a REST client ---
    void setRestClient(RestClient* rest) { rest_ = rest; }
    RestClient* restClient() const { return rest_; }
    void wsPost(std::string url, const FormData& data, RestClient::Action action,
                RestClient::ErrorAction errorAction);
    void wsPost(std::string url, const FormData& data, std::string fileBytes, std::string filename,
                RestClient::Action action, RestClient::ErrorAction errorAction = {});
    void wsGet(std::string url, RestClient::Action action, RestClient::ErrorAction errorAction);
    // The profile picture; the reply or the error text is raised as
    // `UploadImageDoneEventer`.
    void UploadFileByte(std::string fileBytes);
    FormData getGetQuery(std::string& url) const;
    std::string getHeaderKey(const FormData& a, const FormData& b) const;

    // --- state ---
    const Settings& settings() const { return settings_; }
    std::int32_t PORT() const { return PORT_; }
    std::int32_t waitForReconnectSecond() const { return waitForReconnectSecond_; }
    bool internetConnected() const { return internetConnected_; }
    // The game-server client; sign-up calls its register_ directly.
    VNT::VNServer* vnt() const { return vnt_.get(); }
    // Reconnect and connect sequences waiting to run.
    std::size_t pendingConnections() const;

  private:
    void send(std::string_view command, const VNT::VNObject& param);
    void watchInternet();
    void onLowMemory();

    void OnConnection(const VNT::VNEvent& event);
    void OnConnectionLost(const VNT::VNEvent& event);
    void OnConnectionRetry(const VNT::VNEvent& event);
    void OnConnectionResume(const VNT::VNEvent& event);
    void OnLogin(const VNT::VNEvent& event);
    void OnLoginError(const VNT::VNEvent& event);
    void OnLogout(const VNT::VNEvent& event);
    void OnRegister(const VNT::VNEvent& event);
    void OnRegisterError(const VNT::VNEvent& event);
    void OnPingPong(const VNT::VNEvent& event);
    void OnRoomJoin(const VNT::VNEvent& event);
    void OnRoomLeave(const VNT::VNEvent& event);
    void OnResponse(const VNT::VNEvent& event);

    platform::Sequence waitAndReconnect();
    platform::Sequence connectionEnum();
    platform::Sequence memoryReport();

    Services services_;
    Settings settings_;
    RestClient* rest_ = nullptr;
    platform::ui::Ref<platform::ui::Node> reporter_;
    std::unique_ptr<VNT::VNServer> vnt_;
    std::int32_t PORT_ = 0;
    // The port of `settings_.transport`.
    std::int32_t transportPort() const;
    void createClient();
    std::int32_t waitForReconnectSecond_ = 2;
    bool internetConnected_ = true;

    std::vector<platform::Sequence> connections_;
    platform::Sequence memoryReport_;
    std::string settingsProblem_;
    platform::TimerGroup delays_;
    platform::Subscription lowMemory_;
    platform::Subscription internetWatch_;
};

}  // namespace LudoGame
