// The device services' own rules, on their desktop implementations over
// recording fakes: which addresses may leave the app, the mail link, the
// desktop share sheet, the notification permission's states in the
// preferences, and pause and resume from the window's notices.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/device/AppLifecycle.h"
#include "platform/device/FakeDevices.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/NotificationPermission.h"
#include "platform/device/ShareSheet.h"
#include "platform/store/Preferences.h"

namespace platform::device {
namespace {

TEST(LinkOpener, OnlyWebAndMailAddressesLeaveTheApp) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://ludotavolin.example/app", true},
        {"http://localhost:8443/leaderboard", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"mailto:support@ludotavolin.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"market://details?id=com.tavolinworks.ludo", false},
        {"/home/player/picture.png", false},
        {"https://", false},
        {"", false},
        {"https://example.com/\nfile:///x", false},
    };
    // Replaces only the launch step, so the check in the base class still decides.
    test::RecordingLinks links;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const Status opened = links.open(c.url);
        EXPECT_EQ(opened.ok(), c.opens) << c.url;
        if (c.opens) {
            expected.emplace_back(c.url);
        } else {
            // Every refusal gives the same explanation, even when the scheme itself was fine.
            EXPECT_NE(opened.error().find("only http, https and mailto"), std::string::npos);
        }
    }
    EXPECT_EQ(links.opened, expected) << "a refused address reached the launcher";
}

// Characters with a meaning in a link must be escaped inside the values: an unescaped "&" in "Help
// & more" would end the subject early. Spaces become %20 rather than "+", the line break %0A, and
// "Ä" is written as its two UTF-8 bytes, %C3%84.
TEST(LinkOpener, MailLinksEncodeSubjectAndBody) {
    EXPECT_EQ(mailtoLink("support@ludotavolin.example", "Help & more", "Line 1\nÄ=2?"),
              "mailto:support@ludotavolin.example?subject=Help%20%26%20more"
              "&body=Line%201%0A%C3%84%3D2%3F");
}

TEST(DesktopShareSheet, TextGoesToTheClipboardAndTheNoticeNamesThePicture) {
    test::RecordingClipboard clipboard;
    std::vector<std::string> notices;
    DesktopShareSheet sheet(clipboard, [&](std::string_view text) { notices.emplace_back(text); });
    std::optional<ShareResult> result;
    // The first two strings are joined with nothing between them, so the line break in the
    // clipboard text comes from the end of the first. The picture's path goes into the notice, not
    // the clipboard.
    sheet.share({"Ludo Tavolin \n", "come and play", "/data/shared/invitation-1.png", "Share Via"},
                [&](ShareResult r) { result = r; });
    EXPECT_EQ(clipboard.text().value(), "Ludo Tavolin \ncome and play");
    // Also shows that the callback ran before `share` returned, since an empty `result` would not
    // compare equal.
    EXPECT_EQ(result, ShareResult::Shared);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("copied to the clipboard"), std::string::npos);
    EXPECT_NE(notices[0].find("/data/shared/invitation-1.png"), std::string::npos);
    EXPECT_EQ(shareResultName(ShareResult::Shared), "Shared");
    EXPECT_EQ(shareResultName(ShareResult::NotShared), "NotShared");
}

// Plays the player's answers through a scripted prompt and counts how often it is shown. The first
// refusal gives Denied and leaves the question open; the second gives DeniedForever, after which
// requests are answered from the stored state.
TEST(DesktopNotificationPermission, AskedUntilRefusedTwiceAndKeptInThePreferences) {
    auto preferences = Preferences::inMemory();
    std::vector<bool> answers;  // what the player presses, in turn
    int asked = 0;
    DesktopNotificationPermission permission(*preferences, [&](std::function<void(bool)> answer) {
        // `asked` is both the count and the index of the next answer. A prompt beyond the scripted
        // ones makes `at` throw, so an unexpected question fails the test.
        const bool allow = answers.at(static_cast<std::size_t>(asked++));
        answer(allow);
    });
    std::vector<PermissionAnswer> got;
    auto record = [&](PermissionAnswer a) { got.push_back(a); };

    answers = {false, false};
    permission.request(record);
    permission.request(record);
    permission.request(record);  // refused for good: not asked again
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(got, (std::vector<PermissionAnswer>{PermissionAnswer::Denied,
                                                  PermissionAnswer::DeniedForever,
                                                  PermissionAnswer::DeniedForever}));
    EXPECT_EQ(preferences->getString(DesktopNotificationPermission::kKey), "deniedForever");

    // Clearing the preferences makes the same object ask again, so its state must be read from
    // there and not remembered in the object. `asked` goes back to 0 along with the new answers
    // because it indexes them.
    preferences->deleteAll();
    answers = {true};
    asked = 0;
    got.clear();
    permission.request(record);
    permission.request(record);  // granted: answered at once
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(permission.granted());
    EXPECT_EQ(
        got, (std::vector<PermissionAnswer>{PermissionAnswer::Granted, PermissionAnswer::Granted}));
}

// One absence can raise several window notices, but subscribers must hear a single pause and a
// single resume.
TEST(AppLifecycle, OnePauseAndOneResumePerStayAway) {
    AppLifecycle lifecycle;
    std::vector<std::string> events;
    auto p = lifecycle.paused.subscribe([&] { events.emplace_back("pause"); });
    auto r = lifecycle.resumed.subscribe([&] { events.emplace_back("resume"); });
    // The first FocusGained changes nothing, as the app is not paused. FocusLost, Minimised and
    // Hidden together give one pause, and the next three notices one resume. The background and
    // foreground pair then makes a second absence of its own.
    for (WindowNotice n : {WindowNotice::FocusGained, WindowNotice::FocusLost,
                           WindowNotice::Minimised, WindowNotice::Hidden, WindowNotice::Shown,
                           WindowNotice::Restored, WindowNotice::FocusGained,
                           WindowNotice::EnteringBackground, WindowNotice::EnteredForeground}) {
        lifecycle.notice(n);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
    EXPECT_FALSE(lifecycle.isPaused());
}

}  // namespace
}  // namespace platform::device
