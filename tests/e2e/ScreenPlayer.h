#pragma once
// One player of the end-to-end tests: the whole app, headless, over a data
// folder of its own, talking to a running backend (by its addresses, so that
// a player in another process can reach the same backend), driven through
// its screens as a person does (pointer presses at a widget's centre, typed
// text), with its frames drawn to PNG files on request. The app runs on a
// fake clock of 1/60 s a frame; every wait is bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/DailyBonusView.h"
#include "account/WelcomeView.h"
#include "app/AppRuntime.h"
#include "e2e/PlayerWay.h"
#include "lobby/LobbyView.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/FakeDevices.h"
#include "platform/device/Reachability.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/ContentCamera.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Find.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlayerInput.h"
#include "server/backend/EmbeddedBackend.h"
#include "session/App.h"
#include "session/ServerManager.h"

namespace e2e {

// Where a running backend answers.
struct BackendAddress {
    std::string baseUrl;
    std::string host;
    std::uint16_t gamePort = 0;
    std::string caFile;
    // The billing stand-in: a port of its own, any free one when several
    // backends run at once.
    std::string billingUrl;

    static BackendAddress of(const server::backend::EmbeddedBackend& backend) {
        return {backend.baseUrl(), backend.host(), backend.gamePort(), backend.caFile().string(),
                backend.billingUrl()};
    }
};

class ScreenPlayer {
  public:
    using Node = platform::ui::Node;

    // `adjust` changes the settings that point at the backend before the
    // app starts.
    ScreenPlayer(const std::filesystem::path& folder, const BackendAddress& backend,
                 const std::string& secret,
                 const std::function<void(app::Settings&)>& adjust = {}) {
        auto opened = platform::DataFolder::open(folder);
        EXPECT_TRUE(opened) << opened.error();
        data_.emplace(std::move(opened).value());
        settings_.embeddedBackend = false;
        settings_.secretKey = secret;
        settings_.isLocal = true;
        settings_.apiBaseUrl = settings_.apiBaseUrlLocal = backend.baseUrl;
        settings_.host = settings_.hostLocal = backend.host;
        settings_.tcpPort = backend.gamePort;
        settings_.caFile = backend.caFile;
        settings_.billingUrl = backend.billingUrl;
        if (adjust) adjust(settings_);
        start();
    }
    ~ScreenPlayer() { runtime_.reset(); }
    ScreenPlayer(const ScreenPlayer&) = delete;
    ScreenPlayer& operator=(const ScreenPlayer&) = delete;

    // The app closes and starts again over the same data folder, as a
    // player restarts it.
    void restart() {
        runtime_.reset();
        start();
    }

    app::AppRuntime& runtime() { return *runtime_; }
    // What the app handed the device (the clipboard of a shared invitation).
    platform::device::test::FakeDevices& devices() { return devices_; }
    platform::ui::Stage& stage() { return runtime_->stage(); }

    // Frames until `done` or `limit` of real time; each frame waits up to
    // 1 ms for the sockets.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            loop.advanceFrames(1);
            runtime_->web().http().waitForActivity(std::chrono::milliseconds(1));
        }
        return true;
    }
    void frames(int n) {
        int left = n;
        runUntil([&] { return left-- == 0; });
    }

    Node* shown(std::string_view name) { return uitest::shownNode(stage().root(), name); }
    static Node* shown(Node& root, std::string_view name) { return uitest::shownNode(root, name); }
    Node* shownIn(std::string_view panel, std::string_view name) {
        Node* p = shown(panel);
        return p ? shown(*p, name) : nullptr;
    }
    static bool shownScreen(const platform::ui::Component* view) { return shownView(view); }
    // A full-screen ad in the way is closed first, as a player closes it
    // once its close control shows.
    bool click(Node* node) { return clickPastAd(*this, stage(), node); }
    bool type(Node* field, const std::string& text) {
        auto* input = field ? field->getComponent<platform::ui::InputField>() : nullptr;
        if (!input || !click(field)) return false;
        stage().textInput(text);
        return input->text() == text;
    }
    std::string headerChips() {
        auto* label = platform::ui::find<platform::ui::Label>(stage().root(), "chips");
        return label ? label->text() : "<none>";
    }
    std::string labelText(Node* node) {
        auto* label = node ? node->getComponent<platform::ui::Label>() : nullptr;
        return label ? label->text() : std::string("<none>");
    }
    void save(const std::string& name) { camera_.save(stage(), loop.time(), name); }

    // --- steps every test takes ---
    void waitForTheLobby() {
        ASSERT_TRUE(runUntil([&] {
            return LudoGame::LobbyView::instance && shown("playClassicButton") &&
                   runtime_->session().vnt()->isConnected();
        })) << "the lobby did not come online";
    }
    // The welcome promotion opens 5 s after its picture has come; closed.
    void closeWelcome(const std::string& shot = "") {
        ASSERT_TRUE(closePopUp(*this, LudoGame::WelcomeView::instance, [&] {
            if (!shot.empty()) save(shot);
        })) << "the welcome pop-up";
    }
    // A player who has not claimed today is greeted by the daily bonus.
    void waitForDailyBonus() {
        ASSERT_TRUE(waitForPopUp(*this, LudoGame::DailyBonusView::instance)) << "the daily bonus";
    }
    void closeDailyBonus() {
        ASSERT_TRUE(closePopUp(*this, LudoGame::DailyBonusView::instance)) << "the daily bonus";
    }
    // The profile button's login panel, on to the sign-up panel: a new
    // account, signed in.
    void signUp(const std::string& name, const std::string& email, const std::string& password) {
        ASSERT_TRUE(click(shown("profileButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("LogInPanel", "signUpButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(click(shownIn("LogInPanel", "signUpButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("SignUpPanel", "signUpButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(type(shownIn("SignUpPanel", "userName"), name));
        ASSERT_TRUE(type(shownIn("SignUpPanel", "emailId"), email));
        ASSERT_TRUE(type(shownIn("SignUpPanel", "password"), password));
        ASSERT_TRUE(click(shownIn("SignUpPanel", "signUpButton")));
        ASSERT_TRUE(runUntil([&] {
            const auto& user = LudoGame::App::instance->user();
            return user && user->userName == email && !shown("SignUpPanel");
        })) << "the sign-up did not sign "
            << email << " in";
    }

    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};

  private:
    void start() {
        runtime_ = std::make_unique<app::AppRuntime>(
            app::AppRuntime::Services{
                loop,
                *data_,
                audio_,
                vibrator_,
                reachability_,
                LUDO_CONTENT_DIR,
                {devices_.links, devices_.clipboard, devices_.capture, devices_.webViews}},
            settings_);
        EXPECT_TRUE(runtime_->problems().empty()) << runtime_->problems().front();
        camera_.showDownloadsFrom(runtime_->pictureFolders());
        camera_.measureTextsOf(runtime_->stage());
        const auto started = runtime_->start();
        EXPECT_TRUE(started.ok()) << started.error();
    }

    platform::media::SilentAudio audio_;
    platform::media::NoVibrator vibrator_;
    platform::device::FakeReachability reachability_;
    platform::device::test::FakeDevices devices_;
    std::optional<platform::DataFolder> data_;
    app::Settings settings_;
    rendertest::ContentCamera camera_;
    std::unique_ptr<app::AppRuntime> runtime_;
};

}  // namespace e2e
