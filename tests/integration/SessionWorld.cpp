/*
 * Drives the app's ServerManager against a test server on loopback and keeps what it hears. SetUp
 * starts the server and subscribes to the events; openSession() then makes the client, which
 * connect(), signUp() and logIn() need. Those three note a count, send, and pump the loop until
 * the count grows. Messages pass through record(), which reads them as the app would and adds them
 * to heard, while a log sink gathers the readers' complaints in misfits.
 */
#include "integration/SessionWorld.h"

#include <thread>

#include "platform/core/Log.h"
#include "session/CommandTable.h"
#include "session/ConstantsLobby.h"
#include "session/GameParams.h"
#include "session/model/AccountRecords.h"
#include "session/model/MatchRecords.h"
#include "session/model/RecordJson.h"

namespace integration {

namespace {

namespace model = Ludo::model;

// The value read is thrown away. What counts is the warning the reader logs when a field does not
// fit, which the sink set in SetUp collects.
template <class T>
void readAs(const Json& param) {
    (void)model::readJson<T>(param);
}

// How the app reads each command's parameters.
void readLikeTheApp(const std::string& command, const Json& param) {
    using Reader = void (*)(const Json&);
    // Commands are matched by exact name. One that is missing here is still recorded, but its
    // parameters are not checked against a record type, so a new command needs a line of its own.
    static const std::pair<const char*, Reader> kReaders[] = {
        {"GAME_WAITING_STATE", &readAs<model::GameWatingData>},
        {"PLAYER_WAITING_STATE", &readAs<model::GameWatingData>},
        {"UPDATE_PLAYER_EVENT", &readAs<model::GamePlayer>},
        {"DICE_TURN_EVENT", &readAs<model::DiceTrunData>},
        {"PIN_TURN_EVENT", &readAs<model::PinTrunData>},
        {"PinClickRequest", &readAs<model::PinClickResponceData>},
        {"WINNER_EVENT", &readAs<model::WinnerPlayer>},
        {"GAME_EXIT", &readAs<model::Responce>},
        {"ReconnectGameEvent", &readAs<model::ReconnectGame>},
        {"ChatRequest", &readAs<model::ChatData>},
        {"GameListRequest", &readAs<model::GameListResponse>},
        {"JoinRoomRequest", &readAs<model::Responce>},
        {"PrivateCreateRequest", &readAs<model::Responce>},
        {"PrivateJoinRequest", &readAs<model::PrivateJoinData>},
        {"PrivatePlayerListEvent", &readAs<model::PrivatePlayerList>},
        {"PrivateUnJoinRequest", &readAs<model::Responce>},
        {"PrivateStartRequest", &readAs<model::Responce>},
        {"CodeExpired", &readAs<model::Responce>},
        {"PROFILE_EVENT", &readAs<model::User>},
        {"DailyBonusEvent", &readAs<model::BonusResponce>},
        {"BonusClaimRequest", &readAs<model::Responce>},
        {"_login", &readAs<model::User>},
        {"_register", &readAs<model::User>},
    };
    for (const auto& [name, reader] : kReaders) {
        if (command == name) reader(param);
    }
    // Login and sign-up replies are read twice, as a User by the table and as a Responce here. The
    // two error commands are read only as a Responce.
    if (command == "_login" || command == "_register" || command == "_login_error" ||
        command == "_register_error") {
        readAs<model::Responce>(param);
    }
}

}  // namespace

void SessionWorld::SetUp() {
    ServerFixture::SetUp();
    // Runs before the server starts, so a test's changes to the settings are in place by then.
    adjust(settings);
    startServer();
    LudoGame::App::instance = &app;
    using S = LudoGame::ServerManager;
    for (const auto& route : LudoGame::commandRoutes()) {
        // The command is copied into a string that the callback owns. The subscriptions are kept
        // in a member, so TearDown decides when the callbacks end.
        subscriptions_.push_back(
            route.event->subscribe([this, command = std::string(route.command)](
                                       const VNT::VNObject& p) { record(command, p.toJson()); }));
    }
    const std::pair<platform::Event<const VNT::VNObject&>*, const char*> system[] = {
        {&S::OnLogInEventer, "_login"},
        {&S::signUpEventer, "_register"},
        {&S::RoomLeaveEventer, "_leave_room"},
        {&S::OnLogoutEventer, "_logout"},
    };
    for (const auto& [event, name] : system) {
        subscriptions_.push_back(
            event->subscribe([this, command = std::string(name)](const VNT::VNObject& p) {
                // These replies go into a list of their own as well as into heard, so signUp() and
                // logIn() are not woken by ordinary match messages.
                systemReplies.push_back({command, p.toJson()});
                record(command, p.toJson());
            }));
    }
    subscriptions_.push_back(
        S::OnConnectionEventer.subscribe([this](const VNT::VNObject&) { ++connections; }));
    subscriptions_.push_back(
        S::OnConnectionLostEventer.subscribe([this](const VNT::VNObject&) { ++lostLinks; }));
    platform::Log::setSink([this](platform::Log::Level level, std::string_view text) {
        if (level != platform::Log::Level::Warning) return;
        // The sink finds misfits by this wording. If the readers' warning were phrased
        // differently, misfits would stay empty and tests that look at it would pass without
        // checking anything.
        if (text.find("does not fit") == std::string_view::npos) return;
        // The list is guarded because the sink may be called from whichever thread logs.
        std::lock_guard lock(misfitLock_);
        misfits.emplace_back(text);
    });
}

void SessionWorld::TearDown() {
    // Checked before the session is closed, so only links lost during the test itself count.
    EXPECT_EQ(lostLinks, 0) << "the session lost its link to the server";
    // The session goes first, while the subscriptions, the app instance and the server it uses
    // still exist. The server is stopped last.
    closeSession();
    subscriptions_.clear();
    LudoGame::App::instance = nullptr;
    // The sink holds a pointer to this fixture and must be gone before the fixture is.
    platform::Log::setSink({});
    platform::Log::setEnabled(false);
    ServerFixture::TearDown();
}

LudoGame::ServerManager& SessionWorld::openSession() {
    // The old session is destroyed before the new one is built; plain assignment would let both
    // exist for a moment.
    closeSession();
    // Works on a copy, so clientSettings stays as the test left it. Host and ports are always
    // replaced by those of the running server.
    LudoGame::ServerManager::Settings s = clientSettings;
    s.host = "127.0.0.1";
    s.tcpPort = server->port();
    s.wsPort = server->wsPort();
    session = std::make_unique<LudoGame::ServerManager>(
        LudoGame::ServerManager::Services{loop, scenes, store, reachability, device}, s);
    // The fake clock runs far ahead of real time while the test pumps idle
    // frames, so a pong from the real server could seem late and the link
    // be dropped; the server's ping answers are tested with its own tests.
    session->vnt()->enablePingPong(false, 7, 10);
    // The session switches the log off without a log viewer; the record
    // readers report misfits through it.
    platform::Log::setEnabled(true);
    return *session;
}

void SessionWorld::closeSession() {
    session.reset();
}

bool SessionWorld::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The limit is in real time, because the server answers in real time, while each frame moves
    // the fake clock. The condition is tested first, so one that already holds returns true
    // without a frame.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        loop.advanceFrames(1);
        std::this_thread::yield();
    }
    return true;
}

bool SessionWorld::connect() {
    // Counting from the present value makes a second connect() wait for a new connection instead
    // of accepting the earlier one.
    const int before = connections;
    session->startConnection();
    return pumpUntil([&] { return connections > before; });
}

bool SessionWorld::signUp(const std::string& email, const std::string& password) {
    // Taken before the request is sent, so that an earlier reply cannot be mistaken for this one.
    const std::size_t before = systemReplies.size();
    const VNT::VNObject form =
        LudoGame::GameParams::signUp(email, "Integration", "device-1", "", "");
    session->vnt()->register_(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY), email, password,
                              &form);
    if (!pumpUntil([&] { return systemReplies.size() > before; })) return false;
    // A reply without "status" counts as refused. False therefore means either a refusal or no
    // reply in time; systemReplies tells which.
    return systemReplies.back().param.value("status", false);
}

bool SessionWorld::logIn(const std::string& user, const std::string& password) {
    const std::size_t before = systemReplies.size();
    session->login(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY), user, password);
    if (!pumpUntil([&] { return systemReplies.size() > before; })) return false;
    return systemReplies.back().param.value("status", false);
}

// Starts at index from and returns a copy, which stays valid while heard goes on growing.
std::optional<Heard> SessionWorld::find(const std::string& command, std::size_t from) const {
    for (std::size_t i = from; i < heard.size(); ++i) {
        if (heard[i].command == command) return heard[i];
    }
    return std::nullopt;
}

std::optional<Heard> SessionWorld::waitFor(const std::string& command,
                                           std::chrono::milliseconds limit) {
    // Only messages recorded after this call count. For one that may have come earlier, note the
    // size of heard before acting and use find().
    const std::size_t from = heard.size();
    std::optional<Heard> found;
    // The condition stores its result in found, so the return value is not needed: found is still
    // empty after a timeout.
    pumpUntil([&] { return (found = find(command, from)).has_value(); }, limit);
    return found;
}

std::vector<std::string> SessionWorld::commands() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.push_back(h.command);
    return out;
}

void SessionWorld::record(std::string command, const Json& param) {
    // The reading comes first because the next line moves the command away. It also means that a
    // message's misfits are already noted when a waiting test sees it in heard.
    readLikeTheApp(command, param);
    heard.push_back({std::move(command), param});
}

}  // namespace integration
