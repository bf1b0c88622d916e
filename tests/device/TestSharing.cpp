// Invitations, rating and the notification permission over recording
// device services: the texts and the link rule, one share for two requests
// in a frame, the screenshot saved before the sheet opens, the store page,
// the text share, and the permission's callbacks by SDK level.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "account/LanguageTables.h"
#include "device/PermissionController.h"
#include "device/ShareManager.h"
#include "device/ShareTexts.h"
#include "device/SocialShareView.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/FakeDevices.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/LocalStore.h"

namespace LudoGame {
namespace {

namespace device = platform::device;
constexpr const char* kReferral = "https://web.example/referral/";
constexpr const char* kStore = "https://play.example/details?id=com.tavolinworks.ludo";

Ludo::model::User player(std::int32_t id) {
    Ludo::model::User user;
    user.id = id;
    return user;
}

class Sharing : public ::testing::Test {
  protected:
    // Runs after the members are built, so the folder is gone even though the manager already
    // knows its path; it has to be made when a screenshot is saved.
    void SetUp() override { std::filesystem::remove_all(pictures); }
    void TearDown() override { std::filesystem::remove_all(pictures); }

    void setApkUrl(const std::string& url) {
        Ludo::model::GameSettingData settings;
        settings.data.emplace();
        settings.data->apkUrl = url;
        app.setGameSettingData(settings);
    }

    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    langtest::LanguageTables english{store};
    App app;
    device::test::FileCapture capture;
    device::test::RecordingSheet sheet;
    device::test::RecordingLinks links;
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / ("ludo-share-" + std::to_string(::getpid()));
    std::vector<std::string> events;
    // The lambda flattens an analytics event to "name parameter=value", such as "Share
    // Version=1.25", where 1.25 is the last setting below. app is not handed over, yet setting its
    // user changes the link, so it has to be alive in the fixture.
    ShareManager shares{
        {loop, capture, sheet, links, store, pictures,
         [this](std::string_view e, std::string_view p, std::string_view v) {
             events.push_back(std::string(e) + " " + std::string(p) + "=" + std::string(v));
         }},
        {kReferral, kStore, "1.25"}};
};

// A logged-in user wins even when a download link is set, and the id is appended to the referral
// address. The download link counts only with nobody logged in, and the store page is the last
// resort.
TEST(ShareTexts, TheLinkIsTheReferralThenTheDownloadThenTheStorePage) {
    const struct {
        std::optional<Ludo::model::User> user;
        const char* apkUrl;
        const char* link;
    } cases[] = {
        {player(42), "https://dl.example/ludo.apk", "https://web.example/referral/42"},
        {player(7), "", "https://web.example/referral/7"},
        {std::nullopt, "https://dl.example/ludo.apk", "https://dl.example/ludo.apk"},
        {std::nullopt, "", kStore},
    };
    auto preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    langtest::LanguageTables english{store};
    for (const auto& c : cases) {
        EXPECT_EQ(share::screenshotLink(c.user, kReferral, c.apkUrl, kStore), c.link) << c.link;
    }
    // The short link "L" shows where the link lands: at the very end, in both texts. The table
    // text also puts the code on a line of its own.
    EXPECT_EQ(share::lobbyText("L"),
              "Hey I am playing this awesome new game called Ludo Tavolin, try it and enjoy L");
    EXPECT_EQ(share::tableText("AB12", "L"),
              "Hey I am playing this awesome new game called Ludo Tavolin, try it and enjoy "
              "Please Use this code \nAB12\n For  join  & play game  \nL");
}

// The first call sets isSharing and the second, finding it set, adds nothing. The sheet opens some
// frames later, when the screenshot is on disk, and the flag is then cleared. The text holds the
// store page because the fixture sets neither a user nor a download link.
TEST_F(Sharing, TwoRequestsInOneFrameMakeOneShareWithTheScreenshot) {
    store.set(Constants::PKeys::CODE, "XY99");
    shares.ShareSocialMedia();
    shares.ShareSocialMedia();
    EXPECT_TRUE(shares.isSharing);
    EXPECT_TRUE(sheet.shared.empty()) << "the share waits for the end of the frame";
    loop.advanceFrames(3);
    EXPECT_FALSE(shares.isSharing);
    ASSERT_EQ(sheet.shared.size(), 1u);
    ASSERT_EQ(capture.captured.size(), 1u);
    const device::ShareContent& content = sheet.shared[0];
    EXPECT_EQ(content.text, share::tableText("XY99", kStore)) << "logged out, no download link";
    EXPECT_EQ(content.picture, capture.captured[0]);
    EXPECT_EQ(content.picture.parent_path(), pictures);
    EXPECT_TRUE(std::filesystem::exists(content.picture));
    EXPECT_TRUE(events.empty());
}

// The code and the download link are set on purpose: the lobby text must leave out the first and
// prefer the referral to the second. Unlike the table share above, this one reports an event.
TEST_F(Sharing, ALobbyShareWhileLoggedInCarriesTheReferralLinkAndNoCode) {
    store.set(Constants::PKeys::CODE, "XY99");
    setApkUrl("https://dl.example/ludo.apk");
    app.setUser(player(42));
    shares.ShareSocialMediaFromLobby();
    loop.advanceFrames(2);
    ASSERT_EQ(sheet.shared.size(), 1u);
    EXPECT_EQ(sheet.shared[0].text, share::lobbyText("https://web.example/referral/42"));
    EXPECT_EQ(events, std::vector<std::string>{"Share Version=1.25"});

    shares.ShareSocialMedia();  // a later frame: a second share
    loop.advanceFrames(2);
    EXPECT_EQ(sheet.shared.size(), 2u);
}

// The page opens inside the call; no frame is advanced.
TEST_F(Sharing, RatingOpensTheStorePage) {
    shares.RateMyApp();
    EXPECT_EQ(links.opened, std::vector<std::string>{kStore});
}

// The subject is set at the click, but the sheet opens only with the next frame. This share
// carries no picture, and its link is the store page passed to the constructor.
TEST_F(Sharing, TheTextShareCarriesTheCodeAndTheStorePage) {
    store.set(Constants::PKeys::CODE, "XY99");
    SocialShareView text(loop, sheet, store, kStore);
    text.OnAndroidTextSharingClick();
    EXPECT_EQ(text.subject, "Ludo Tavolin \n");
    EXPECT_TRUE(sheet.shared.empty());
    loop.advanceFrames(1);
    ASSERT_EQ(sheet.shared.size(), 1u);
    EXPECT_EQ(sheet.shared[0].subject, "Ludo Tavolin \n");
    EXPECT_EQ(sheet.shared[0].text, share::tableText("XY99", kStore));
    EXPECT_EQ(sheet.shared[0].chooserTitle, "Share Via");
    EXPECT_TRUE(sheet.shared[0].picture.empty());
}

// Android asks for the notification permission from level 33 on, so below that nothing is
// requested or called, even if it is already granted. From 33 a permission already held calls
// granted with a full sentence and makes no request; otherwise one request is made and the
// callback for the answer gets the bare permission name.
TEST(PermissionController, CallbacksBySdkLevelAndAnswer) {
    using device::PermissionAnswer;
    const std::string name = "android.permission.POST_NOTIFICATIONS";
    const struct {
        int sdk;
        bool granted;
        std::optional<PermissionAnswer> answer;
        int requests;
        const char* called;  // nullptr: no callback
        std::string text;
    } cases[] = {
        {32, false, PermissionAnswer::Granted, 0, nullptr, ""},
        {30, true, PermissionAnswer::Granted, 0, nullptr, ""},
        {33, true, std::nullopt, 0, "granted", "The user authorized use of the " + name},
        {33, false, PermissionAnswer::Granted, 1, "granted", name},
        {34, false, PermissionAnswer::Denied, 1, "denied", name},
        {33, false, PermissionAnswer::DeniedForever, 1, "deniedForever", name},
        {33, false, std::nullopt, 1, nullptr, ""},  // the question is still open
    };
    for (const auto& c : cases) {
        // Made anew for each row, so the request count starts from nothing.
        device::test::ScriptedPermission permission;
        permission.isGranted = c.granted;
        permission.answer = c.answer;
        PermissionController controller(c.sdk, permission);
        std::vector<std::string> calls;
        auto as = [&](const char* which) {
            return
                [&calls, which](const std::string& text) { calls.push_back(which + (" " + text)); };
        };
        controller.getNotificationPermission(as("granted"), as("denied"), as("deniedForever"));
        EXPECT_EQ(permission.requests, c.requests) << c.sdk;
        // Comparing the whole list also shows that no second callback ran.
        if (c.called) {
            EXPECT_EQ(calls, std::vector<std::string>{std::string(c.called) + " " + c.text})
                << c.sdk;
        } else {
            EXPECT_TRUE(calls.empty()) << c.sdk;
        }
    }
}

}  // namespace
}  // namespace LudoGame
