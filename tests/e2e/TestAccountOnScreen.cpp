// The player's account through the app's screens against the whole backend
// on loopback, as a player does it: Google sign-in in the system browser (a
// libcurl browser pressing the identity provider's buttons, on its own
// thread) back into the app through its loopback listener; the profile (an
// avatar and a new name saved, a photo chosen from the picture list and
// uploaded, seen again after the next profile event); the mobile number
// confirmed with the code the backend's outbox holds; the settings (music
// off at once, an entry whose screen comes later); the account deleted and
// restored by signing in again; Facebook sign-in. The lobby's greetings (the
// welcome promotion, the daily bonus a new account is due) are closed as a
// player closes them. Frames are drawn to
// build/.../screenshots/account-*.png.
//
// The app runs on a fake clock of 1/60 s per frame; the servers in real
// time. Every wait is bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "account/DailyBonusView.h"
#include "account/ProfileView.h"
#include "account/SettingView.h"
#include "account/SoundManager.h"
#include "account/VerificationPanel.h"
#include "account/WelcomeView.h"
#include "app/AppRuntime.h"
#include "app/LocalBackend.h"
#include "app/PendingHooks.h"
#include "e2e/FastBackend.h"
#include "e2e/PlayerWay.h"
#include "e2e/ScreenRun.h"
#include "lobby/LobbyView.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/FakeDevices.h"
#include "platform/device/Reachability.h"
#include "platform/media/Picture.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/StageCamera.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Find.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlayerInput.h"
#include "platform/ui/Toggle.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/MessageOutbox.h"
#include "server/common/SecureRandom.h"
#include "server/web/SignInBrowser.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"

namespace e2e {
namespace {

using platform::ui::Node;
constexpr const char* kSecret = "7771234567";

class AccountOnScreen : public ::testing::Test {
  public:
    // The app's driver that the greeting helpers use.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        return runApp(loop, *runtime, done, limit);
    }
    void frames(int n) {
        int left = n;
        runUntil([&] { return left-- == 0; });
    }
    bool click(Node* node) { return clickPastAd(*this, stage(), node); }

  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-account-" + server::randomHex(6));
        ASSERT_FALSE(std::filesystem::exists(folder));
        // The picture chooser is the app's own list over these folders: no
        // desktop portal, no other home's pictures.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("HOME", folder.c_str(), 1);
        backend = std::make_unique<server::backend::EmbeddedBackend>(
            fastBackendSettings(folder / "backend", kSecret));
        const auto started = backend->start();
        ASSERT_TRUE(started.ok()) << started.error();
        auto opened = platform::DataFolder::open(folder / "app");
        ASSERT_TRUE(opened) << opened.error();
        data.emplace(std::move(opened).value());
        settings.embeddedBackend = false;
        settings.secretKey = kSecret;
        app::pointSettingsAt(*backend, settings);
        settings.webClientId = "ludo-tavolin-google";
        settings.facebookAppId = "ludo-tavolin-facebook";
        browser.emplace(backend->caFile().string());
        runtime = std::make_unique<app::AppRuntime>(
            app::AppRuntime::Services{
                loop,
                *data,
                audio,
                vibrator,
                reachability,
                LUDO_CONTENT_DIR,
                {*browser, devices.clipboard, devices.capture, devices.webViews}},
            settings);
        ASSERT_TRUE(runtime->problems().empty()) << runtime->problems().front();
        camera.emplace(catalogue(), std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots",
                       rendertest::Film{}, runtime->pictureFolders());
        ASSERT_TRUE(runtime->start().ok());
        ASSERT_TRUE(runUntil([&] { return lobby() && shown("playClassicButton"); }));
        ASSERT_TRUE(runUntil([&] { return runtime->session().vnt()->isConnected(); }));
        ASSERT_TRUE(closePopUp(*this, LudoGame::WelcomeView::instance)) << "the welcome pop-up";
    }
    void TearDown() override {
        runtime.reset();
        browser.reset();
        if (backend) backend->stop();
        backend.reset();
        std::filesystem::remove_all(folder);
    }

    void shot(const char* name) { camera->save(runtime->stage(), loop.time(), name); }

    platform::ui::Stage& stage() { return runtime->stage(); }
    LudoGame::LobbyView* lobby() const { return LudoGame::LobbyView::instance; }
    Node* shown(std::string_view name) { return uitest::shownNode(stage().root(), name); }
    Node* shownIn(std::string_view panel, std::string_view name) {
        Node* p = shown(panel);
        return p ? uitest::shownNode(*p, name) : nullptr;
    }
    bool press(std::string_view panel, std::string_view name) {
        Node* node = nullptr;
        if (!runUntil([&] { return (node = shownIn(panel, name)) != nullptr; })) return false;
        frames(30);  // the pop-up animation
        return click(shownIn(panel, name));
    }
    bool type(Node* field, const std::string& text) {
        auto* input = field ? field->getComponent<platform::ui::InputField>() : nullptr;
        if (!input || !click(field)) return false;
        while (!input->text().empty()) stage().backspace();
        stage().textInput(text);
        return input->text() == text;
    }
    std::string message() {
        Node* m = shownIn("MessageView", "message");
        return m ? m->getComponent<platform::ui::Label>()->text() : "";
    }
    // Waits for the message dialog, says what it said and closes it.
    std::string takeMessage() {
        if (!runUntil([&] { return !message().empty(); })) return "<no message>";
        frames(30);
        const std::string said = message();
        click(shownIn("MessageView", "okButton"));
        runUntil([&] { return !shown("MessageView"); });
        return said;
    }
    const Ludo::model::User* user() const {
        const auto& u = LudoGame::App::instance->user();
        return u ? &*u : nullptr;
    }
    // Signs in with the button `which` of the login panel, the browser
    // choosing `identity`, until the app holds that user.
    void socialSignIn(const char* which, const std::string& identity) {
        browser->choice = identity;
        ASSERT_TRUE(click(shown("profileButton")));
        ASSERT_TRUE(press("LogInPanel", which));
        ASSERT_TRUE(runUntil([&] { return user() && user()->email == identity; }))
            << "the sign-in did not reach the game server";
        ASSERT_TRUE(runUntil([&] { return !shown("LogInPanel") && !shown("LoaderView"); }));
        ASSERT_NO_FATAL_FAILURE(closeDailyBonus());
    }
    // A player who has not claimed today is greeted by the daily bonus.
    void closeDailyBonus() {
        ASSERT_TRUE(closePopUp(*this, LudoGame::DailyBonusView::instance)) << "the daily bonus";
    }
    std::string lastCode(const std::string& to) {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        if (!db) return {};
        const auto messages = server::MessageOutbox(**db, server::systemWallClock()).list(to);
        std::smatch found;
        if (messages.empty()) return {};
        const std::string body = messages.back().body;
        return std::regex_search(body, found, std::regex("[0-9]{6}")) ? found.str() : "";
    }

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};
    platform::media::SilentAudio audio{platform::media::Recording::On};
    platform::media::NoVibrator vibrator;
    platform::device::FakeReachability reachability;
    platform::device::test::FakeDevices devices;
    std::optional<webtest::SignInBrowserLinks> browser;
    std::optional<platform::DataFolder> data;
    app::Settings settings;
    std::unique_ptr<app::AppRuntime> runtime;
    std::optional<rendertest::StageCamera> camera;
};

TEST_F(AccountOnScreen, GoogleSignInThenTheProfileAvatarNamePhotoAndMobileNumber) {
    browser->choice = "asha.verma@example.com";
    ASSERT_TRUE(click(shown("profileButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("LogInPanel", "googleLoginButton"); }));
    frames(30);
    shot("account-1-login");
    ASSERT_TRUE(click(shownIn("LogInPanel", "googleLoginButton")));
    ASSERT_TRUE(runUntil([&] { return user() && user()->email == "asha.verma@example.com"; }))
        << "the Google sign-in did not reach the game server";
    EXPECT_TRUE(user()->emailVerify);
    ASSERT_TRUE(runUntil([&] { return !shown("LogInPanel") && !shown("LoaderView"); }));
    ASSERT_NO_FATAL_FAILURE(closeDailyBonus());

    // The profile: an avatar and a new name, saved.
    ASSERT_TRUE(click(shown("profileButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("ProfileView", "avatar3"); }));
    frames(30);
    shot("account-2-profile");
    ASSERT_TRUE(click(shownIn("avatar3", "MainImage")));
    ASSERT_TRUE(type(shownIn("ProfileView", "nameInput"), "Asha V"));
    ASSERT_TRUE(click(shownIn("ProfileView", "saveButton")));
    EXPECT_EQ(takeMessage(), "Profile updated successfully.");
    ASSERT_TRUE(runUntil([&] { return user()->image == "3" && user()->fullName == "Asha V"; }));
    EXPECT_FALSE(shown("ProfileView"));

    // A photo from the picture list, uploaded.
    const auto pictures = folder / "app" / "pictures";
    std::filesystem::create_directories(pictures);
    platform::media::Picture photo{1600, 1200, {}};
    photo.rgba.resize(1600u * 1200u * 4u);
    for (std::size_t i = 0; i < photo.rgba.size(); i += 4) {
        photo.rgba[i] = static_cast<std::uint8_t>(i / 4 % 1600 / 7);
        photo.rgba[i + 1] = 90;
        photo.rgba[i + 2] = static_cast<std::uint8_t>(i / 4 / 1600 / 5);
        photo.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(platform::media::savePng(photo, pictures / "holiday.png"));
    ASSERT_TRUE(click(shown("profileButton")));
    ASSERT_TRUE(press("ProfileView", "uploadButton"));
    ASSERT_TRUE(press("PictureListView", "row"));
    EXPECT_EQ(takeMessage(), "Profile picture updated.");
    EXPECT_FALSE(shown("ProfileView"));
    auto* header = lobby()->profilImage.get();
    ASSERT_TRUE(runUntil([&] { return header->sprite().find("/image/") != std::string::npos; }))
        << "the header shows " << header->sprite();
    frames(10);
    shot("account-3-photo-in-header");
    // The next profile event carries the uploaded picture.
    ASSERT_TRUE(click(shown("profileButton")));
    ASSERT_TRUE(press("ProfileView", "saveButton"));
    EXPECT_EQ(takeMessage(), "Profile updated successfully.");
    ASSERT_TRUE(runUntil([&] { return user()->image.find("upload/image/") != std::string::npos; }))
        << user()->image;

    // The mobile number, confirmed with the code from the outbox.
    ASSERT_TRUE(click(shown("profileButton")));
    ASSERT_TRUE(press("ProfileView", "verificationButton"));
    ASSERT_TRUE(runUntil([&] { return shownIn("VerificationPanel", "mobileNoIF"); }));
    frames(30);
    LudoGame::VerificationPanel* panel = LudoGame::VerificationPanel::instance;
    EXPECT_EQ(panel->emailState(), LudoGame::VerificationPanel::RowState::Verified);
    EXPECT_EQ(panel->mobileState(), LudoGame::VerificationPanel::RowState::Sendable);
    ASSERT_TRUE(type(shownIn("VerificationPanel", "mobileNoIF"), "9876543210"));
    ASSERT_TRUE(click(shownIn("VerificationPanel", "resendMobileNoButton")));
    EXPECT_EQ(takeMessage(), "A verification code has been sent to 9876543210.");
    EXPECT_EQ(panel->mobileState(), LudoGame::VerificationPanel::RowState::CountingDown);
    const std::string code = lastCode("9876543210");
    ASSERT_EQ(code.size(), 6u);
    ASSERT_TRUE(type(shownIn("VerificationPanel", "mobileNoOTPIF"), code));
    shot("account-4-verification");
    ASSERT_TRUE(click(shownIn("VerificationPanel", "mobileNoOTPVerifyButton")));
    EXPECT_EQ(takeMessage(), "Your mobile number has been verified.");
    EXPECT_EQ(panel->mobileState(), LudoGame::VerificationPanel::RowState::Verified);
    EXPECT_TRUE(user()->mobileNoVerify);
}

TEST_F(AccountOnScreen, SettingsMusicAnEntryToComeDeletionAndRestoreFacebookToo) {
    ASSERT_NO_FATAL_FAILURE(socialSignIn("faceBookLogInButton", "rohan.mehta@example.com"));
    const std::int32_t id = user()->id;

    ASSERT_TRUE(click(shown("settingButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("SettingView", "deleteAccountButton"); }));
    frames(30);
    shot("account-5-settings");
    EXPECT_FALSE(shownIn("SettingView", "kycGo")) << "KYC is for cash games only";
    ASSERT_TRUE(click(shownIn("SettingView", "music")));
    EXPECT_EQ(runtime->store().get(LudoGame::Constants::PKeys::MUSIC), 0);
    EXPECT_FALSE(LudoGame::SoundManager::instance->backGroundAudioSource.audioSource->playing());
    ASSERT_TRUE(click(shownIn("SettingView", "languageButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("LanguageView", "backButton"); }));
    frames(30);  // the pop-up grows in
    ASSERT_TRUE(click(shownIn("LanguageView", "backButton")));
    ASSERT_TRUE(runUntil([&] { return !shownIn("LanguageView", "backButton"); }));

    // Delete, confirmed: the account goes, the lobby logs out.
    ASSERT_TRUE(click(shown("settingButton")));
    ASSERT_TRUE(press("SettingView", "deleteAccountButton"));
    ASSERT_TRUE(runUntil([&] { return shownIn("ConfirmView", "PositiveButton"); }));
    frames(30);
    shot("account-6-delete");
    ASSERT_TRUE(click(shownIn("ConfirmView", "PositiveButton")));
    EXPECT_EQ(takeMessage(), "Your account has been deleted. Log in within 30 days to restore it.");
    ASSERT_TRUE(runUntil([&] { return user() == nullptr; }));
    // Signed out, there is nothing to delete.
    ASSERT_TRUE(click(shown("settingButton")));
    ASSERT_TRUE(press("SettingView", "deleteAccountButton"));
    ASSERT_TRUE(press("ConfirmView", "PositiveButton"));
    EXPECT_EQ(takeMessage(), lang::text(LudoGame::SettingView::kAlreadyDeleted));
    ASSERT_TRUE(press("SettingView", "closeButton"));
    ASSERT_TRUE(runUntil([&] { return !shown("SettingView"); }));

    // Signing in again within the window restores the same account.
    ASSERT_NO_FATAL_FAILURE(socialSignIn("faceBookLogInButton", "rohan.mehta@example.com"));
    EXPECT_EQ(user()->id, id);
    auto db = server::Database::open((folder / "backend" / "ludo.db").string());
    ASSERT_TRUE(db);
    server::AccountStore accounts(**db, server::systemWallClock(), 1000);
    EXPECT_EQ(accounts.byId(id)->deletedAt, -1);
}

}  // namespace
}  // namespace e2e
