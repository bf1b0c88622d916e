/*
 * Runs the link to the game server and passes what arrives on it to the class-wide events.
 * Construction creates the client and registers its handlers, but a connection starts only once
 * settings arrive or a caller asks for one: `setServer` stores the address, `waitAndReconnect`
 * waits, and `connectionEnum` connects with whatever host and port are stored by then. A greeting
 * leads to a token login, and a lost link leads back into the same waiting path. Outgoing game
 * requests pass through `send`, while replies come back through `OnResponse`, which looks up the
 * command's route, applies its side effect and then raises its event.
 */
#include "session/ServerManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "account/lang/LanguageController.h"
#include "platform/core/Log.h"
#include "session/App.h"
#include "session/CommandTable.h"
#include "session/ConstantsLobby.h"
#include "session/ConstantsPKeys.h"
#include "session/ConstantsParam.h"
#include "session/ServerProblem.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

using platform::Log;
using VNT::VNEvent;
using VNT::VNObject;

namespace {

constexpr std::string_view kGameServerName = "ludo";
constexpr std::string_view kJoinType = "JOIN_TYPE";
constexpr std::string_view kJoinTypePlayer = "PLAYER";  // VNServer::JoinType::PLAYER
constexpr std::int32_t kPingInterval = 7;
constexpr std::int32_t kPingSamples = 10;
// Equals the initial value of `waitForReconnectSecond_` in the header; change both together, or
// the first connection waits a different time from those after a greeting.
constexpr std::int32_t kReconnectSeconds = 2;
// Must stay longer than `kFrameRateSample`, because `memoryReport` waits for the difference: 10 -
// 1 = 9 seconds.
constexpr platform::Seconds kMemoryReportHold{10};
constexpr platform::Seconds kFrameRateSample{1};

// An empty text counts as blank too, since `all_of` holds for an empty range. The lambda takes
// `unsigned char` because `isspace` is undefined for negative `char` values.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The inner cast keeps bytes above 127 from reaching `tolower` as negative numbers, which is
    // undefined.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whole megabytes, rounded down by the integer division: 1,572,864 bytes (1.5 MB) gives "1".
std::string megabytes(std::int64_t bytes) {
    return std::to_string(bytes / (1024 * 1024));
}

}  // namespace

// `Instance` is set first, so code reached from the later steps can already find the session.
// Logging is switched before `memoryReport` is called because that sequence checks
// `Log::enabled()` before it prints the memory figures. A null `reporter` switches logging off.
ServerManager::ServerManager(Services services, Settings settings, platform::ui::Node* reporter)
    : services_(services), settings_(std::move(settings)), reporter_(reporter) {
    Instance = this;
    init();
    services_.device.setBackgroundMode(platform::device::BackgroundMode::KeepRunning);
    lowMemory_ = services_.device.lowMemory.subscribe([this] { onLowMemory(); });
    Log::setEnabled(reporter_ && reporter_->activeInHierarchy());
    services_.device.setSleepTimeout(platform::device::SleepTimeout::Never);
    memoryReport_ = memoryReport();
    internetWatch_ = services_.loop.on(platform::FramePhase::Update,
                                       [this](const platform::Time&) { watchInternet(); });
}

ServerManager::~ServerManager() {
    // Sequences and timers refer to this object and to the client.
    connections_.clear();
    // Delayed actions are dropped before the client goes, so none of them can run against a
    // session that is half torn down.
    delays_.clear();
    vnt_.reset();
    services_.device.setSleepTimeout(platform::device::SleepTimeout::System);
    // A session created later has already put itself in `Instance`; the check keeps the older one
    // from clearing that pointer when it is destroyed.
    if (Instance == this) Instance = nullptr;
}

void ServerManager::init() {
    if (settings_.isLocal) {
        settings_.apiBaseUrl = settings_.apiBaseUrlLocal;
        settings_.host = settings_.hostLocal;
    }
    // `PORT_` is a copy, not a live view of the settings, so it has to be computed again whenever
    // a port changes, as `setServer` does.
    PORT_ = transportPort();
    createClient();
}

// Picks the port that belongs to the transport. With the default settings NONE falls through to
// `tcpPort`, 7933, while WS would give `wsPort`, 7080.
std::int32_t ServerManager::transportPort() const {
    switch (settings_.transport) {
        case VNT::VNServer::VNWebType::WS:
            return settings_.wsPort;
        case VNT::VNServer::VNWebType::WSS:
            return settings_.wssPort;
        case VNT::VNServer::VNWebType::NONE:
            break;
    }
    return settings_.tcpPort;
}

// Transport, compression and encryption are fixed here, when the client is built; `setServer`
// later changes only the address. A new client has no handlers, so `eventAdd` must follow each
// creation.
void ServerManager::createClient() {
    vnt_ = std::make_unique<VNT::VNServer>(services_.scenes, settings_.transport, settings_.isGZip,
                                           settings_.isEncrypt, settings_.encryptKey);
    vnt_->setTlsOptions({settings_.caFile});
    eventAdd();
}

void ServerManager::eventAdd() {
    using Member = void (ServerManager::*)(const VNEvent&);
    // One table ties each client event to its member function, so handling a further event takes
    // one more row and one more method.
    const std::pair<std::string_view, Member> slots[] = {
        {VNEvent::CONNECTION, &ServerManager::OnConnection},
        {VNEvent::CONNECTION_LOST, &ServerManager::OnConnectionLost},
        {VNEvent::CONNECTION_RETRY, &ServerManager::OnConnectionRetry},
        {VNEvent::CONNECTION_RESUME, &ServerManager::OnConnectionResume},
        {VNEvent::LOGIN, &ServerManager::OnLogin},
        {VNEvent::LOGIN_ERROR, &ServerManager::OnLoginError},
        {VNEvent::LOGOUT, &ServerManager::OnLogout},
        {VNEvent::REGISTER, &ServerManager::OnRegister},
        {VNEvent::REGISTER_ERROR, &ServerManager::OnRegisterError},
        {VNEvent::PING_PONG, &ServerManager::OnPingPong},
        {VNEvent::ROOM_JOIN, &ServerManager::OnRoomJoin},
        {VNEvent::ROOM_LEAVE, &ServerManager::OnRoomLeave},
        {VNEvent::RESPONSE, &ServerManager::OnResponse},
    };
    for (const auto& [name, member] : slots) {
        // `member` is captured by value because the table is local to this call. `this` is
        // captured as a raw pointer, which is why the destructor resets the client while the
        // session still exists.
        vnt_->addEvent(name, [this, member](const VNEvent& e) { (this->*member)(e); });
    }
    vnt_->enablePingPong(true, kPingInterval, kPingSamples);
    vnt_->setConnectTimeout(settings_.connectTimeout);
}

void ServerManager::settingsArrived(std::string_view body) {
    auto settings = Ludo::model::readJson<Ludo::model::GameSettingData>(body);
    if (!settings) {
        Log::warning("GAME_SETTING: unreadable settings: " + settings.error());
        return;
    }
    // The app must hold the new settings before `setServer` runs, since that method reads them
    // back from the app instead of taking them as an argument.
    if (App::instance) App::instance->setGameSettingData(std::move(settings).value());
    if (Instance) {
        // Cleared even if no "ludo" entry is found, so `connectionProblem` then falls back to the
        // connection-lost text.
        Instance->settingsProblem_.clear();
        Instance->setServer();
    }
}

void ServerManager::settingsFailed(std::string problem) {
    if (Instance) Instance->settingsProblem_ = std::move(problem);
}

std::string ServerManager::connectionProblem() {
    // A failed settings request takes precedence because it explains the missing connection more
    // precisely than the general text.
    if (Instance && !Instance->settingsProblem_.empty()) return Instance->settingsProblem_;
    return lang::text(lang::Key::connection_lost);
}

bool ServerManager::connected() {
    return Instance && Instance->vnt_ && Instance->vnt_->isConnected();
}

void ServerManager::setServer() {
    const App* app = App::instance;
    // Without an app or settings data, the present host and ports stay as they are and no
    // connection is queued.
    if (!app || !app->gameSettingData() || !app->gameSettingData()->data) return;
    for (const auto& server : app->gameSettingData()->data->servers) {
        // The name is lowered before comparing, so "Ludo" and "LUDO" both match. There is no break
        // after a match: with two matching entries, the later one's address remains.
        if (lower(server.name) != kGameServerName) continue;
        settings_.host = server.host;
        settings_.tcpPort = server.tcp;
        settings_.wsPort = server.ws;
        settings_.wssPort = server.wss;
        // The local host wins over the one in the entry, but the ports still come from the entry.
        if (settings_.isLocal) {
            settings_.apiBaseUrl = settings_.apiBaseUrlLocal;
            settings_.host = settings_.hostLocal;
        }
        PORT_ = transportPort();
        if (!vnt_) createClient();
        // A link that is already up is left alone; the new address is then used at the next
        // connection.
        if (!vnt_->isConnected()) reConnection();
    }
}

void ServerManager::reConnection() {
    // Finished sequences are removed only when a new one is added, so the list does not grow with
    // every lost link.
    std::erase_if(connections_, [](const platform::Sequence& s) { return s.done(); });
    connections_.push_back(waitAndReconnect());
}

void ServerManager::startConnection() {
    std::erase_if(connections_, [](const platform::Sequence& s) { return s.done(); });
    connections_.push_back(connectionEnum());
}

// Counts only sequences still pending, because finished ones stay in the list until the next
// `reConnection` or `startConnection`.
std::size_t ServerManager::pendingConnections() const {
    return static_cast<std::size_t>(
        std::count_if(connections_.begin(), connections_.end(),
                      [](const platform::Sequence& s) { return s.pending(); }));
}

// The wait length is read when the sequence runs, and the connection itself becomes a separate
// sequence in `connections_`.
platform::Sequence ServerManager::waitAndReconnect() {
    co_await platform::wait(services_.loop.scheduler(), platform::Seconds(waitForReconnectSecond_));
    startConnection();
}

platform::Sequence ServerManager::connectionEnum() {
    Log::info("Host=" + settings_.host + "  port=" + std::to_string(PORT_));
    // Several waiting sequences may be queued, or the link may have come up meanwhile; whichever
    // runs while the client is connected ends here.
    if (!vnt_ || vnt_->isConnected()) co_return;
    vnt_->Connect(settings_.host, PORT_);
    co_await platform::nextFrame(services_.loop.scheduler());
}

platform::Sequence ServerManager::memoryReport() {
    if (Log::enabled()) {
        const auto facts = platform::device::DeviceState::memoryFacts();
        // Dividing by 1024.0 keeps the fraction: 6144 MB is logged as "6.000000 GB".
        Log::info("Device memory: " + std::to_string(facts.systemMemoryMB / 1024.0) + " GB");
        Log::info("Graphics driver memory: " + std::to_string(facts.graphicsMemoryMB) + " MB");
        Log::info("Total allocated memory: " + megabytes(facts.allocatedBytes) + " MB");
        Log::info("Total reserved memory: " + megabytes(facts.reservedBytes) + " MB");
        Log::info("Reserved but free memory: " + megabytes(facts.unusedReservedBytes) + " MB");
    }
    // The report starts before the first frame, and one frame's length says
    // little: the rate is the frames counted over a second of real time.
    co_await platform::nextFrame(services_.loop.scheduler());
    const platform::Time from = services_.loop.time();
    co_await platform::waitReal(services_.loop.scheduler(), kFrameRateSample);
    const platform::Time to = services_.loop.time();
    const double seconds = (to.realTime - from.realTime).count();
    // Logging is checked again because it may have been switched during the waits, and a zero time
    // span must not become a divisor. For example, 59 frames in 1.02 s give "57.8".
    if (Log::enabled() && seconds > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f",
                      static_cast<double>(to.frameCount - from.frameCount) / seconds);
        Log::info(std::string("Frame rate: ") + rate + " frames/s");
    }
    co_await platform::waitReal(services_.loop.scheduler(), kMemoryReportHold - kFrameRateSample);
}

void ServerManager::login(const std::string& lobbyName, const std::string& userName,
                          const std::string& password) {
    if (vnt_) vnt_->login(lobbyName, userName, password);
}

void ServerManager::logout() {
    if (vnt_) vnt_->logout();
}

void ServerManager::leaveRoom(const std::string& roomName, const VNObject* param) {
    if (vnt_) vnt_->leaveRoom(roomName, param);
}

void ServerManager::Delay(std::function<void()> action, float seconds) {
    // The group keeps the timer, so the action remains pending until it fires or the session
    // clears `delays_`.
    delays_.add(services_.loop.scheduler().after(platform::Seconds(seconds), std::move(action)));
}

// --- game requests ---

void ServerManager::send(std::string_view command, const VNObject& param) {
    // Without a client the request is dropped silently, and the caller gets no result either way.
    // Whether the link is up is not checked here; callers can ask `connected()`.
    if (vnt_) vnt_->sendRequest(command, param);
}

void ServerManager::GameListRequest(const VNObject& param) {
    send("GameListRequest", param);
}

void ServerManager::joinRoomRequest(const VNObject& param) {
    // The argument is const, so the join type is added to a local copy.
    VNObject p = param;
    p.PutUtfString(kJoinType, std::string(kJoinTypePlayer));
    send("JoinRoomRequest", p);
}

void ServerManager::PrivateCreateRequest(const VNObject& param) {
    VNObject p = param;
    p.PutUtfString(kJoinType, std::string(kJoinTypePlayer));
    send("PrivateCreateRequest", p);
}

void ServerManager::PrivateJoinRequest(const VNObject& param) {
    send("PrivateJoinRequest", param);
}

void ServerManager::PrivateUnJoinRequest(const VNObject& param) {
    send("PrivateUnJoinRequest", param);
}

void ServerManager::PrivateStartRequest(const VNObject& param) {
    send("PrivateStartRequest", param);
}

void ServerManager::PlayerUpdateRequest(const std::string& roomName) {
    VNObject param;
    param.PutUtfString(Constants::Param::ROOM_NAME, roomName);
    send("PlayerUpdateRequest", param);
}

void ServerManager::diceClick(const VNObject& param) {
    send("DiceClickRequest", param);
}

void ServerManager::PinClick(const VNObject& param) {
    send("PinClickRequest", param);
}

void ServerManager::chatRequest(const VNObject& param) {
    send("ChatRequest", param);
}

void ServerManager::BonusClaimRequest(const VNObject& param) {
    send("BonusClaimRequest", param);
}

void ServerManager::changePasswordRequest(const VNObject& param) {
    send("PasswordChangeRequest", param);
}

void ServerManager::profileUpdateRequest(const VNObject& param) {
    send("ProfileUpdateRequest", param);
}

void ServerManager::supportChatSend(const VNObject& param) {
    send("SupportChatPushRequest", param);
}

void ServerManager::supportChatFetch() {
    send("SupportChatFetchRequest", VNObject());
}

// --- client handlers ---

void ServerManager::OnConnection(const VNEvent& event) {
    OnConnectionEventer.raise(event.Data());
    autoLogin();
    waitForReconnectSecond_ = kReconnectSeconds;
}

void ServerManager::autoLogin() {
    const std::string token = services_.store.get(Constants::PKeys::ACCESS_TOKEN);
    if (isBlank(token)) return;
    // The token travels in the user name's place; `login` has no separate parameter for it.
    login(std::string(Constants::Lobby::LUDO_LOBBY), token, "");
    Log::info("LogIn by Token");
}

void ServerManager::OnConnectionLost(const VNEvent& event) {
    Log::info("Connection lost: " + event.Data().GetUtfString("MESSAGE"));
    OnConnectionLostEventer.raise(event.Data());
    // Queued after the event, so subscribers learn of the loss before a new attempt is scheduled.
    reConnection();
}

void ServerManager::OnConnectionRetry(const VNEvent&) {
    Log::info("Connection retry");
}

void ServerManager::OnConnectionResume(const VNEvent&) {
    Log::info("Connection resume");
}

void ServerManager::OnLogin(const VNEvent& event) {
    OnLogInEventer.raise(event.Data());
}

// The stored token is overwritten before the events, so a handler that reads the store no longer
// finds the refused one. Both events fire, the general one first, so a subscriber to both is
// called twice for one refusal.
void ServerManager::OnLoginError(const VNEvent& event) {
    services_.store.set(Constants::PKeys::ACCESS_TOKEN, "");
    OnLogInEventer.raise(event.Data());
    OnLogInErrorEventer.raise(event.Data());
}

void ServerManager::OnLogout(const VNEvent& event) {
    OnLogoutEventer.raise(event.Data());
}

void ServerManager::OnRegister(const VNEvent& event) {
    signUpEventer.raise(event.Data());
}

// Failures share `signUpEventer` with successful registrations, so subscribers must tell them
// apart by the data.
void ServerManager::OnRegisterError(const VNEvent& event) {
    signUpEventer.raise(event.Data());
}

void ServerManager::OnPingPong(const VNEvent& event) {
    if (Log::enabled()) Log::info("Lag: " + event.Data().GetUtfString("lagValue"));
}

void ServerManager::OnRoomJoin(const VNEvent& event) {
    // This handler only logs; the check avoids building the redacted JSON when logging is off.
    if (Log::enabled()) {
        Log::info("Room joined: " +
                  platform::codec::writeCompact(Log::redacted(event.Data().toJson())));
    }
}

void ServerManager::OnRoomLeave(const VNEvent& event) {
    RoomLeaveEventer.raise(event.Data());
}

void ServerManager::OnResponse(const VNEvent& event) {
    if (Log::enabled()) {
        Log::info(event.Command() + " = Response param=" +
                  platform::codec::writeCompact(Log::redacted(event.Data().toJson())));
    }
    const CommandRoute* route = findCommand(event.Command());
    // A command without a route is ignored after being logged.
    if (!route) return;
    // The effect comes before the event, so handlers already see the updated store or user. Each
    // route needs an event, as it is raised without a null check.
    switch (route->effect) {
        case CommandEffect::None:
            break;
        case CommandEffect::OnlinePlayerOn:
            services_.store.set(Constants::PKeys::ONLINE_PLAYER, 1);
            break;
        case CommandEffect::OnlinePlayerOff:
            services_.store.set(Constants::PKeys::ONLINE_PLAYER, 0);
            break;
        case CommandEffect::StoreUser:
            // Without an app the user is not stored, but the event below is still raised.
            if (App::instance) {
                App::instance->setUser(
                    Ludo::model::readJson<Ludo::model::User>(event.Data().toJson()));
            }
            break;
    }
    route->event->raise(event.Data());
}

// --- device ---

void ServerManager::watchInternet() {
    if (services_.reachability.isInternetReachable()) {
        if (!internetConnected_) {
            // Set before raising, so a handler asking `internetConnected()` gets true.
            internetConnected_ = true;
            OnInternetConnect.raise();
        }
    } else {
        internetConnected_ = false;
    }
}

void ServerManager::onLowMemory() {
    Log::info("Application_lowMemory...");
    services_.scenes.releaseUnusedAssets();
}

}  // namespace LudoGame
