/*
 * Builds everything a lobby test needs in one object and drives it frame by frame. A test makes a
 * LobbyWorld, prepares what the lobby should find (a user, settings, web replies), calls open()
 * and, for server traffic, connect(), then alternates between acting on the view and running
 * frames. The scripted server is polled from those frames, so push() and the wait helpers are what
 * carry messages across. Results are read back from the recorded hook calls, the requests the
 * peers kept, the loaded scenes and the texts on the stage.
 */
#pragma once
// The lobby scene from the real layouts on a fake clock: the shell's dialogs
// and sound manager, App, a session manager talking to a scripted game
// server on loopback, a REST client against an HTTPS peer on loopback, and
// hooks that record what the lobby asks of screens of other parts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/ShellWorld.h"
#include "lobby/LobbyScene.h"
#include "lobby/LobbyView.h"
#include "lobby/SelectionColor.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "platform/io/HttpClient.h"
#include "platform/io/HttpsPeer.h"
#include "platform/io/LoopDriver.h"
#include "platform/ui/Find.h"
#include "session/App.h"
#include "session/EpochClock.h"
#include "session/GamePeer.h"
#include "session/RestClient.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoGame::test {

// Goes both to the HTTPS peer and to the REST client's settings, so the two ends agree on it.
inline constexpr const char* kLobbySecret = "5551234567";
// Epoch milliseconds handed to the epoch clock together with the shell's fake clock; a whole
// number of seconds.
inline constexpr std::int64_t kLobbyStartMs = 1'766'400'000'000;

// Turns each hook call into one string, in call order, with some arguments written into the
// string. A test can clear `calls` to look at a later step on its own.
class RecordingHooks final : public LobbyHooks {
  public:
    std::vector<std::string> calls;
    // Stays at -1 until showAdIntro is called.
    float adIntroShortfall = -1;
    // The answer both showPrivateTable hooks give. With false the lobby is told that no panel took
    // the table, and it shows the table's code in a message instead.
    bool hasPrivateTable = false;

    void loadInterstialRewardAd() override { calls.push_back("loadInterstialRewardAd"); }
    void loadAdTwData() override { calls.push_back("loadAdTwData"); }
    void showAdIntro(float shortfall) override {
        calls.push_back("showAdIntro");
        adIntroShortfall = shortfall;
    }
    void openDailyBonus(const Ludo::model::BonusResponce& bonus) override {
        calls.push_back("openDailyBonus day " + std::to_string(bonus.day));
    }
    void openWelcome(const Ludo::model::AdTw& item, platform::ui::Node&) override {
        calls.push_back("openWelcome " + item.popImg);
    }
    bool showPrivateTableForCreatRoom() override {
        calls.push_back("showForCreatRoom");
        return hasPrivateTable;
    }
    bool showPrivateTableForJoinRoom() override {
        calls.push_back("showForJoinRoom");
        return hasPrivateTable;
    }
    void hidePrivateTable() override { calls.push_back("hidePrivateTable"); }
    void openBrowser(std::string_view url) override {
        calls.push_back("openBrowser " + std::string(url));
    }
    void logEvent(std::string_view name, std::string_view parameter, std::int32_t value) override {
        calls.push_back("event " + std::string(name) + " " + std::string(parameter) + "=" +
                        std::to_string(value));
    }
    // Compares whole entries, so arguments belong in the text: "openDailyBonus day 3" matches,
    // "openDailyBonus" alone does not.
    bool called(std::string_view call) const {
        for (const auto& c : calls) {
            if (c == call) return true;
        }
        return false;
    }
};

// Member order matters: the web client, the epoch clock and the REST client are built from members
// declared above them, and destruction runs the other way round.
struct LobbyWorld {
    using Json = platform::codec::Json;

    // The version here is the one reported as a device fact. The lobby gets its own from the
    // constructor's appVersion, so a test that passes another version leaves this one as it is.
    static platform::device::DeviceFacts facts() {
        platform::device::DeviceFacts f;
        f.deviceUniqueIdentifier = "device-1";
        f.appVersion = "1.25";
        return f;
    }

    ShellWorld shell;
    App app;
    GamePeer peer;
    platform::device::FakeReachability reachability;
    platform::device::DeviceState device;
    std::unique_ptr<ServerManager> session;
    testpeer::HttpsPeer web{kLobbySecret};
    // The client is given the certificate file of the peer above, so `web` has to exist first.
    platform::io::HttpClient http{shell.loop, {web.certFile().string()}};
    platform::device::FixedDeviceInfo deviceInfo{facts()};
    FollowingEpochClock epoch{shell.clock, kLobbyStartMs};
    RestClient rest{{shell.loop, http, deviceInfo, epoch},
                    {web.baseUrl(), kLobbySecret, "https://store/app"}};
    RecordingHooks hooks;
    std::optional<OfflinePlay> playOnStart;  // for the next lobby to open
    std::vector<std::string> loadedScenes;
    // The two subscriptions come last and so are released first, while the loop, the peer and the
    // lists their callbacks use still exist.
    platform::Subscription pollPeer;
    platform::Subscription sceneLog;

    // Registers the lobby but does not load it, which leaves a test room to set up users, settings
    // and web replies before open().
    explicit LobbyWorld(bool withRest = true, std::string appVersion = "1.25") {
        App::instance = &app;
        // The server moves only when frames run; a test that stops running frames also stops the
        // server.
        pollPeer = shell.loop.on(platform::FramePhase::Input,
                                 [this](const platform::Time&) { peer.poll(); });
        ServerManager::Settings settings;
        settings.host = "127.0.0.1";
        settings.tcpPort = peer.port();
        session = std::make_unique<ServerManager>(
            ServerManager::Services{shell.loop, shell.scenes, shell.store, reachability, device},
            settings);
        for (const char* scene : {"Board", "withComputerPlayerBoard", "LocalPlayerBoard"}) {
            shell.scenes.registerScene(scene,
                                       [](platform::ui::Node&) { return platform::success(); });
        }
        sceneLog = shell.scenes.sceneLoaded.subscribe(
            [this](const std::string& name) { loadedScenes.push_back(name); });
        LobbyContext context{shell.scenes, shell.store, std::move(appVersion),
                             std::filesystem::path(LUDO_SOURCE_DIR) / "assets" / "layouts"};
        context.moreGamesUrl = "https://games.example/";
        // A null client gives a lobby that makes no REST calls, for tests in which those would be
        // noise.
        context.rest = withRest ? &rest : nullptr;
        context.hooks = &hooks;
        context.deviceId = "device-1";
        context.playOnStart = &playOnStart;
        registerLobbyScene(shell.scenes, context);
    }
    // Replaces the lobby with an empty scene while the session, App and hooks it refers to are
    // still alive, and runs two frames for the change to go through. The session and App::instance
    // go only after that.
    ~LobbyWorld() {
        shell.scenes.load("Board").ok();
        shell.frames(2);
        session.reset();
        App::instance = nullptr;
    }
    // Callbacks hold `this`, and App::instance and the lobby context point at members, so a copy
    // would leave them aimed at the first object.
    LobbyWorld(const LobbyWorld&) = delete;
    LobbyWorld& operator=(const LobbyWorld&) = delete;

    // Opens the lobby and runs a frame so that it has started.
    LobbyView& open() {
        // EXPECT and not ASSERT, because gtest's ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(shell.scenes.load("LobbyScene").ok());
        shell.frames(2);
        EXPECT_NE(LobbyView::instance, nullptr);
        return *LobbyView::instance;
    }
    // Frames (with the fake clock moving) until `done`, waiting on sockets.
    bool runUntil(const std::function<bool()>& done) {
        return testpeer::runUntil(shell.loop, http, done);
    }
    void connect() {
        session->startConnection();
        // Waits for both ends, since either one may notice the connection some frames before the
        // other.
        ASSERT_TRUE(runUntil([&] { return session->vnt()->isConnected() && peer.hasClient(); }));
        shell.frames(2);
    }
    // Puts the user straight into App, with no login traffic and no stored token. Called before
    // open(), it lets the lobby start with a user in place.
    void signIn(std::string userName = "ravi", float chips = 1000) {
        Ludo::model::User user;
        user.userName = std::move(userName);
        user.fullName = "Ravi";
        user.totalAmount = chips;
        app.setUser(user);
    }
    // With settings present the lobby does not fetch them on opening. Limits of 0 and 0 open no
    // version dialog, which suits tests about something else.
    void setSettings(float minVersion, float maxVersion, bool maintenance = false,
                     std::optional<std::string> message = std::nullopt) {
        Ludo::model::GameSettingData settings;
        settings.status = true;
        Ludo::model::Data data;
        data.minVersion = minVersion;
        data.maxVersion = maxVersion;
        data.maintenance = maintenance;
        data.message = std::move(message);
        settings.data = data;
        app.setGameSettingData(settings);
    }
    // Sends an application command from the server and waits until the
    // client has read it.
    void push(std::string_view command, const Json& param) {
        peer.push(command, param);
        runFrames(20);
    }
    // The frames move only the fake clock; the short wait on each one gives the real loopback
    // sockets time to deliver.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) {
            shell.frames(1);
            http.waitForActivity(std::chrono::milliseconds(2));
        }
    }
    std::vector<GamePeer::Received> requests(std::string_view command) const {
        std::vector<GamePeer::Received> out;
        for (const auto& r : peer.requests()) {
            if (r.command == command) out.push_back(r);
        }
        return out;
    }
    // The count is a total since the peer started, not the number of new requests: after one game
    // list request, waiting for the next one takes a count of 2.
    bool waitForRequest(std::string_view command, std::size_t count = 1) {
        return runUntil([&] { return requests(command).size() >= count; });
    }
    // Empty when there is no message view, when it is hidden or when it has no label, so "" means
    // that the player sees no message.
    std::string message() const {
        auto* view = MessageView::instance;
        return view && view->node().activeSelf() && view->message.get() ? view->message->text()
                                                                        : std::string();
    }
    bool loaderShown() const { return LoaderView::instance && LoaderView::instance->shown(); }
    template <class T>
    T* find(std::string_view name) {
        return platform::ui::find<T>(shell.stage.root(), name);
    }
    platform::ui::Node* node(std::string_view name) {
        return platform::ui::findNode(shell.stage.root(), name);
    }
    std::string text(std::string_view label) {
        auto* l = find<platform::ui::Label>(label);
        return l ? l->text() : "<none>";
    }
};

}  // namespace LudoGame::test
