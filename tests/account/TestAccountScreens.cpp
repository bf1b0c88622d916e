// The profile, settings and contact verification screens with their real
// layouts, against a scripted game server and an HTTPS peer on loopback:
// the checks and texts, the exact requests, the answers, the countdowns on
// the fake clock.

#include <gtest/gtest.h>

#include <regex>

#include "account/ConfirmView.h"
#include "account/ProfileView.h"
#include "account/SettingView.h"
#include "account/SoundManager.h"
#include "account/VerificationPanel.h"
#include "account/lang/LanguageController.h"
#include "lobby/LobbyWorld.h"
#include "platform/media/Picture.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Toggle.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;
using State = VerificationPanel::RowState;

// Writes each hook call down as one string, with the address behind it where there is one, so a
// test can compare the exact sequence of calls without opening anything.
class RecordingSettingHooks final : public SettingHooks {
  public:
    std::vector<std::string> calls;
    void openLanguage() override { calls.push_back("language"); }
    void openWebView(std::string_view url) override { calls.push_back("web " + std::string(url)); }
    void openStore() override { calls.push_back("store"); }
    void openKyc() override { calls.push_back("kyc"); }
    void openWithdrawal() override { calls.push_back("withdrawal"); }
    void openSupportChat() override { calls.push_back("support chat"); }
    void openMail(std::string_view mailto) override {
        calls.push_back("mail " + std::string(mailto));
    }
    void showLogInPanel() override { calls.push_back("login panel"); }
    void logOut() override { calls.push_back("log out"); }
};

// Stands in for the system's image chooser: `pickImage` only counts, and the test decides when and
// how the choice ends by calling `answer` or `fail`.
class ScriptedPicker final : public platform::device::ImagePicker {
  public:
    int opened = 0;
    void pickImage() override { ++opened; }
    void answer(const platform::device::PickedImage& picked) { imageLoaded.raise(picked); }
    void fail(const std::string& why) { error.raise(why); }
};

struct AccountScreens : ::testing::Test {
    LobbyWorld w;
    RecordingSettingHooks hooks;
    ScriptedPicker picker;

    // The lobby is opened but not connected to the game server; a test that needs the connection
    // calls `w.connect()` itself. The session gets the REST client here, after the opening.
    void SetUp() override {
        w.setSettings(0, 0);
        w.open();
        w.session->setRestClient(&w.rest);
    }
    // Loads a layout under the scenes' kept root, adds the view `T` to its root node with the
    // given constructor arguments, and runs one frame before handing the view back. The node owns
    // the view, so the reference ends when the node is destroyed.
    template <class T, class... Args>
    T& load(const char* file, Args&&... args) {
        auto built =
            platform::ui::LayoutLoader().loadFile(layouts() / file, w.shell.scenes.keptRoot());
        EXPECT_TRUE(built) << built.error();
        T& view = (*built)->addComponent<T>(std::forward<Args>(args)...);
        w.shell.frames(1);
        return view;
    }
    // The real layouts from the source tree, not copies for the tests, so a renamed child in a
    // layout shows up here.
    static std::filesystem::path layouts() {
        return std::filesystem::path(LUDO_SOURCE_DIR) / "assets" / "layouts" / "account";
    }
    // Signs in and gives the user known figures and a token, which also goes into the store under
    // `ACCESS_TOKEN`. The returned reference is the app's own user with its `const` cast away: a
    // test that changes a field there changes what the screens read.
    Ludo::model::User& signIn() {
        w.signIn();
        auto user = *w.app.user();
        user.email = "ravi@example.com";
        user.token = "token-1";
        user.depositeAmount = 12.5f;
        user.cashAmount = 40;
        user.referralAmount = 3;
        w.app.setUser(user);
        w.shell.store.set(Constants::PKeys::ACCESS_TOKEN, "token-1");
        return const_cast<Ludo::model::User&>(*w.app.user());
    }
    // The requests recorded for one path, in the order of the record; `path` is given without its
    // leading slash. Tests use `.at(0)` on the result, which throws instead of reading past the
    // end when nothing was sent.
    std::vector<testpeer::Recorded> posts(const std::string& path) {
        std::vector<testpeer::Recorded> out;
        for (auto& r : w.web.requests()) {
            if (r.path == "/" + path) out.push_back(r);
        }
        return out;
    }
    static std::string field(const testpeer::Recorded& r, const std::string& key) {
        for (const auto& [k, v] : r.form) {
            if (k == key) return v;
        }
        // A marker instead of an empty text, so that a field sent empty can be told from one that
        // was not sent at all.
        return "<none>";
    }
    // Takes the message off the screen directly on its node, so that a test can go on to its next
    // step.
    void closeMessage() {
        if (MessageView::instance) MessageView::instance->node().setActive(false);
    }
};

// --- contact verification ---

TEST_F(AccountScreens, RowsStartFromTheUserAndTheStoredSendTimes) {
    // Each case pairs what is stored with what the row must show. The resend wait is 180 seconds:
    // sent 100 seconds ago leaves 80, and 181 seconds ago is past it. The verified case has a send
    // only 10 seconds old, which shows that verification wins over a running countdown.
    const struct {
        const char* name;
        bool verified;
        std::optional<std::int64_t> sentSecondsAgo;
        State state;
        std::string timer;
    } cases[] = {
        {"verified", true, 10, State::Verified, ""},
        {"never sent", false, std::nullopt, State::Sendable, ""},
        {"sent 100 s ago", false, 100, State::CountingDown, "80 sec : Wait for resend email."},
        {"sent 181 s ago", false, 181, State::Sendable, ""},
    };
    auto& user = signIn();
    auto& panel = load<VerificationPanel>("verification.json", &w.rest, w.shell.store);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user.emailVerify = c.verified;
        // The send time is stored as text in milliseconds, counted back from the REST client's
        // clock; "0" stands for never sent.
        w.shell.store.set(
            Constants::PKeys::LastEmailOtpSendTime,
            c.sentSecondsAgo ? std::to_string(w.rest.nowMs() - *c.sentSecondsAgo * 1000) : "0");
        // One panel serves all cases, so each `show` has to read the user and the store again and
        // clear away what the case before left behind.
        panel.show();
        EXPECT_EQ(panel.emailState(), c.state);
        EXPECT_EQ(panel.emailIdIF->text(), "ravi@example.com");
        // The address can be edited only while a code can be sent; during the countdown and after
        // verification it is locked.
        EXPECT_EQ(panel.emailIdIF->readOnly(), c.state != State::Sendable);
        EXPECT_EQ(panel.resendEmailButton->node().activeSelf(), c.state == State::Sendable);
        EXPECT_EQ(panel.emailVerifyImage->node().activeSelf(), c.verified);
        EXPECT_EQ(panel.emailIdOTPIF->node().activeSelf(), !c.verified);
        // The timer's text matters only in the countdown case, so the others leave it unchecked.
        if (!c.timer.empty()) {
            EXPECT_EQ(panel.emailTimer->text(), c.timer);
        }
    }
    // The last countdown runs on in real time and ends sendable.
    w.shell.store.set(Constants::PKeys::LastEmailOtpSendTime,
                      std::to_string(w.rest.nowMs() - 175'000));
    user.emailVerify = false;
    panel.show();
    // 180 minus 175 leaves 5 seconds.
    EXPECT_EQ(panel.emailTimer->text(), "5 sec : Wait for resend email.");
    // The extra hundredth puts each check just past a tick: 4 is shown at 1.01 s, 0 at 5.01 s, and
    // the row becomes sendable at 6.01 s. The 0 therefore stands for a full second, still as part
    // of the countdown.
    w.shell.advance(1.01);
    EXPECT_EQ(panel.emailTimer->text(), "4 sec : Wait for resend email.");
    w.shell.advance(4.0);
    EXPECT_EQ(panel.emailTimer->text(), "0 sec : Wait for resend email.");
    EXPECT_EQ(panel.emailState(), State::CountingDown);
    w.shell.advance(1.0);
    EXPECT_EQ(panel.emailState(), State::Sendable);
}

// First the inputs that must be stopped on the device, then two that pass, to show that the checks
// ignore surrounding blanks without removing them from what is sent.
TEST_F(AccountScreens, CodesAndAddressesAreCheckedBeforeAnythingIsSent) {
    signIn();
    auto& panel = load<VerificationPanel>("verification.json", &w.rest, w.shell.store);
    panel.show();
    // Each entry names a field, a text, the action to run as a member pointer, and the message
    // expected. The texts miss narrowly: an address without a domain, nine digits for a mobile
    // number, seven for an e-mail code, and five digits with blanks around them, which must not
    // count as digits.
    const struct {
        platform::ui::Ref<platform::ui::InputField>* field;
        std::string text;
        void (VerificationPanel::*action)();
        std::string_view message;
    } refused[] = {
        {&panel.emailIdIF, "ravi@", &VerificationPanel::resentEmailOtp,
         VerificationPanel::kBadEmail},
        {&panel.mobileNoIF, "987654321", &VerificationPanel::resentSMSOtp,
         VerificationPanel::kBadMobile},
        {&panel.emailIdOTPIF, "1234567", &VerificationPanel::emailOtpVerify,
         VerificationPanel::kBadEmailOtp},
        {&panel.mobileNoOTPIF, " 12345 ", &VerificationPanel::mobileOtpVerify,
         VerificationPanel::kBadMobileOtp},
    };
    // No frames run between the action and the check, so the message has to come from the click
    // itself and not from a reply.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        (*c.field)->setText(c.text);
        (panel.*c.action)();
        EXPECT_EQ(w.message(), c.message);
        closeMessage();
    }
    // Gives a request that was sent after all the time to arrive before the record is searched.
    w.runFrames(5);
    for (const auto& r : w.web.requests()) {
        // The lobby's own calls (its welcome pop-up) may arrive meanwhile.
        EXPECT_EQ(r.path.find("verification"), std::string::npos)
            << "a refused input was sent: " << r.path;
    }

    // Surrounding spaces pass the checks and are sent as typed.
    w.web.on("POST", "/api/v1/verification-mobile-otp-send",
             testpeer::Reply{200, R"({"status":false,"message":"Please wait.","code":400})"});
    // Both prepared replies are refusals with different messages, so the waits below can tell
    // which of the two requests was answered.
    w.web.on("POST", "/api/v1/verification-email-otp/handler",
             testpeer::Reply{200, R"({"status":false,"message":"Wrong code.","code":400})"});
    panel.mobileNoIF->setText(" 9876543210 ");
    panel.resentSMSOtp();
    panel.emailIdOTPIF->setText(" 123456 ");
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Please wait."; }));
    closeMessage();
    panel.emailOtpVerify();
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Wrong code."; }));
    EXPECT_EQ(field(posts("api/v1/verification-mobile-otp-send").at(0), "mobileNo"),
              " 9876543210 ");
    const auto verify = posts("api/v1/verification-email-otp/handler").at(0);
    EXPECT_EQ(field(verify, "otp"), " 123456 ");
    EXPECT_EQ(field(verify, "code"), "");
    EXPECT_EQ(panel.mobileState(), State::Sendable) << "a refused send started the countdown";
}

// The full course of one row: the code is requested, the countdown starts, the right code is
// accepted, and both the row and the app's user end up verified.
TEST_F(AccountScreens, ASentCodeCountsDownAndAnAcceptedOneMarksTheRowAndTheUser) {
    signIn();
    auto& panel = load<VerificationPanel>("verification.json", &w.rest, w.shell.store);
    panel.show();
    w.web.on(
        "POST", "/api/v1/verification-email-otp-send",
        testpeer::Reply{200, R"({"status":true,"message":"Sent.","code":200,"data":"ref-7"})"});
    w.web.on("POST", "/api/v1/verification-email-otp/handler",
             testpeer::Reply{200, R"({"status":true,"message":"Verified.","code":200})"});
    panel.resentEmailOtp();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Sent."; }));
    closeMessage();
    EXPECT_FALSE(w.loaderShown());
    EXPECT_EQ(field(posts("api/v1/verification-email-otp-send").at(0), "token"), "token-1");
    EXPECT_EQ(field(posts("api/v1/verification-email-otp-send").at(0), "emailid"),
              "ravi@example.com");
    // The reply's "data" is kept in the store, because the later check of the code has to send it
    // back as "code".
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::EmailOTPCode), "ref-7");
    const std::int64_t sentAt =
        std::stoll(w.shell.store.get(Constants::PKeys::LastEmailOtpSendTime));
    // The stored time is taken at some moment during the request, so it is checked against a
    // range: not in the future and less than five seconds old.
    EXPECT_LE(sentAt, w.rest.nowMs());
    EXPECT_GT(sentAt, w.rest.nowMs() - 5000);
    EXPECT_EQ(panel.emailState(), State::CountingDown);

    panel.emailIdOTPIF->setText("654321");
    panel.emailOtpVerify();
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Verified."; }));
    // Ties the two requests together: the reference received with the first goes out with the
    // second.
    EXPECT_EQ(field(posts("api/v1/verification-email-otp/handler").at(0), "code"), "ref-7");
    EXPECT_EQ(panel.emailState(), State::Verified);
    // The user in the app is marked as well, so other screens and the next showing see the
    // verified address.
    EXPECT_TRUE(w.app.user()->emailVerify);
    // The countdown stopped with it.
    w.shell.advance(200);
    EXPECT_EQ(panel.emailState(), State::Verified);
}

// --- settings ---

TEST_F(AccountScreens, SwitchesFollowThePreferencesAndMusicStopsAtOnce) {
    // Music is switched off before the sound manager starts, so there is a stored value that the
    // switch has to pick up. The other two preferences are left as they are and read as on.
    w.shell.store.set(Constants::PKeys::MUSIC, 0);
    SoundManager::instance->start();
    auto& settings = load<SettingView>(
        "settings.json", SettingView::Services{w.shell.store, hooks, &w.rest, "help@x.example"});
    // The first showing reads the preferences.
    settings.show();
    w.shell.frames(1);
    EXPECT_TRUE(settings.Audio->isOn());
    EXPECT_FALSE(settings.music->isOn());
    EXPECT_TRUE(settings.vibrate->isOn());
    // Setting a switch from the stored value could run its change handler; the preference must
    // still be 0 afterwards.
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::MUSIC), 0) << "reading the state stored it";

    w.shell.audio.take();
    settings.music->setIsOn(true);
    // Gives the music a few frames to start, so that switching it off below has something to stop.
    w.shell.frames(3);
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::MUSIC), 1);
    settings.music->setIsOn(false);
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::MUSIC), 0);
    // No frame runs after the switch is turned off, so the loop must have stopped within that
    // call. The recording player reads as playing only while it loops.
    EXPECT_FALSE(SoundManager::instance->backGroundAudioSource.audioSource->playing());
    settings.Audio->setIsOn(false);
    settings.vibrate->setIsOn(false);
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::AUDIO), 0);
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::VIBRATE), 0);
}

// Runs each entry once signed out and once signed in and compares the hook calls. Language, web
// pages and mail work either way; the store, KYC, withdrawals and the support chat open the login
// panel until a user is signed in.
TEST_F(AccountScreens, EveryEntryDoesItsWorkOrAsksForALogin) {
    using Entry = void (SettingView::*)();
    // The mail entry expects both subject and body present but empty. The web addresses are taken
    // from the REST client, so the test follows its settings.
    const struct {
        Entry entry;
        std::vector<std::string> signedOut;
        std::vector<std::string> signedIn;
    } cases[] = {
        {&SettingView::languageClick, {"language"}, {"language"}},
        {&SettingView::privacyPolicy,
         {"web " + w.rest.siteUrl().PRIVACY},
         {"web " + w.rest.siteUrl().PRIVACY}},
        {&SettingView::moreGames,
         {"web " + w.rest.siteUrl().BASE_URL},
         {"web " + w.rest.siteUrl().BASE_URL}},
        {&SettingView::store, {"login panel"}, {"store"}},
        {&SettingView::kycOpen, {"login panel"}, {"kyc"}},
        {&SettingView::withdrawalOpen, {"login panel"}, {"withdrawal"}},
        {&SettingView::supportChatOpen, {"login panel"}, {"support chat"}},
        {&SettingView::supportEmail,
         {"mail mailto:help@x.example?subject=&body="},
         {"mail mailto:help@x.example?subject=&body="}},
    };
    // The last argument turns on cash games, which the KYC and withdrawal entries belong to.
    auto& settings = load<SettingView>(
        "settings.json",
        SettingView::Services{w.shell.store, hooks, &w.rest, "help@x.example", true});
    // Signed out has to come first, as nothing here signs the user out again.
    for (bool in : {false, true}) {
        if (in) signIn();
        for (const auto& c : cases) {
            hooks.calls.clear();
            // Shown anew for each entry, because some entries hide the settings when they run.
            settings.show();
            (settings.*c.entry)();
            // Compares the complete list, so a second hook call or one of the wrong kind fails
            // too.
            EXPECT_EQ(hooks.calls, in ? c.signedIn : c.signedOut);
        }
    }
    // Language and the store hide the settings at once.
    settings.show();
    settings.languageClick();
    EXPECT_FALSE(settings.node().activeSelf());
}

// Loads the screen once without and once with cash games and checks that both entries follow that
// setting.
TEST_F(AccountScreens, KycAndWithdrawalsAreForCashGamesOnly) {
    for (bool cash : {false, true}) {
        auto& settings = load<SettingView>(
            "settings.json", SettingView::Services{w.shell.store, hooks, &w.rest, "", cash});
        settings.show();
        w.shell.frames(1);
        EXPECT_EQ(settings.kycGo->activeSelf(), cash);
        EXPECT_EQ(settings.withdrawalGo->activeSelf(), cash);
        // The layout hangs under the kept root and would still be there in the next round; the
        // frame after it lets the destruction take place before a second copy is loaded.
        settings.node().destroy();
        w.shell.frames(1);
    }
}

// Tries the three ways through the question in turn: "Yes" while signed out, "No" while signed in,
// and "Yes" while signed in. Only the last may send anything.
TEST_F(AccountScreens, DeletionAsksFirstSendsTheTokenAndLogsOut) {
    auto& settings = load<SettingView>("settings.json",
                                       SettingView::Services{w.shell.store, hooks, &w.rest, ""});
    w.web.on("POST", "/api/v1/delete/account",
             testpeer::Reply{200, R"({"status":true,"message":"Deleted.","code":200})"});
    // Opens the question, checks its texts and answers "Yes", which must close it at once. The
    // `ASSERT` inside leaves only this lambda when it fails, not the test.
    const auto confirmYes = [&] {
        settings.deleteAccount();
        ASSERT_TRUE(ConfirmView::instance->node().activeSelf());
        EXPECT_EQ(ConfirmView::instance->titleText->text(), SettingView::kDeleteTitle);
        EXPECT_EQ(ConfirmView::instance->messageText->text(), SettingView::kDeleteMessage);
        ConfirmView::instance->PositiveButton->click();
        EXPECT_FALSE(ConfirmView::instance->node().activeSelf());
    };
    // Signed out: nothing to send.
    confirmYes();
    EXPECT_EQ(w.message(), SettingView::kAlreadyDeleted);
    closeMessage();
    // The record is read only after a few frames, so that a request sent by mistake would be in
    // it.
    w.runFrames(5);
    EXPECT_TRUE(posts("api/v1/delete/account").empty());
    // No: nothing either.
    signIn();
    settings.deleteAccount();
    ConfirmView::instance->NagativeButton->click();
    w.runFrames(5);
    EXPECT_TRUE(posts("api/v1/delete/account").empty());
    // Yes, signed in: the token goes, the answer is shown, the lobby logs out.
    settings.show();
    confirmYes();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Deleted."; }));
    EXPECT_FALSE(w.loaderShown());
    EXPECT_EQ(field(posts("api/v1/delete/account").at(0), "token"), "token-1");
    // The calls are not cleared in this test, so the single entry also proves that neither the
    // signed-out "Yes" nor the "No" logged anyone out.
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"log out"});
}

// --- profile ---

struct ProfileScreen : AccountScreens {
    ProfileView* profile = nullptr;
    // The base's `SetUp` has to run first, since `load` needs the opened lobby's world. The
    // profile gets the scripted picker and the layout of one avatar cell; the tests show the
    // screen themselves after signing in.
    void SetUp() override {
        AccountScreens::SetUp();
        profile = &load<ProfileView>(
            "profile.json",
            ProfileView::Services{&picker, nullptr, layouts() / "avatarItem.json", {}});
    }
};

// Goes from the figures through a save without a connection to one that the server accepts. The
// picked avatar and the new name have to leave in the same request.
TEST_F(ProfileScreen, ShowsTheFiguresAndSavesTheNameWithThePickedAvatar) {
    signIn();
    profile->show();
    w.shell.frames(3);  // the avatars arrive from the content controller
    EXPECT_EQ(profile->nameInput->text(), "Ravi");
    // Amounts appear without needless decimals: 12.5 stays "12.5", and 40 reads "40".
    EXPECT_EQ(profile->depositAmount->text(), "12.5");
    EXPECT_EQ(profile->winAmount->text(), "40");
    EXPECT_EQ(profile->referralAmount->text(), "3");
    // The total is a figure of its own and not the sum of the three above, which would be 55.5; it
    // comes with the user that `w.signIn()` provides.
    EXPECT_EQ(profile->totalAmount->text(), "1000");
    // At least two cells are needed, as the second one is clicked below.
    ASSERT_GT(profile->avatarGrid->childCount(), 1u) << "no avatars from the catalogue";

    // Without the game server: said, nothing sent.
    profile->updateProfile();
    EXPECT_EQ(w.message(), lang::text(lang::Key::connection_lost));
    closeMessage();

    // Connected only now, because the step before needs the game server to be missing.
    w.connect();
    // The second cell's button is clicked as a player would do it, so the choice runs through the
    // cell's own wiring.
    auto* avatar =
        platform::ui::find<platform::ui::Button>(*profile->avatarGrid->child(1), "MainImage");
    ASSERT_NE(avatar, nullptr);
    avatar->click();
    profile->nameInput->setText("Ravi K");
    profile->updateProfile();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.waitForRequest("ProfileUpdateRequest"));
    // The request must carry the image the screen shows. The check after it makes sure that this
    // is not merely two empty texts agreeing.
    EXPECT_EQ(w.requests("ProfileUpdateRequest")[0].param,
              (Json{{"fullName", "Ravi K"}, {"IMAGE", profile->shownImage()}}));
    EXPECT_NE(profile->shownImage(), "");
    w.push("ProfileUpdateRequest", Json{{"status", true}, {"message", "Saved."}});
    EXPECT_EQ(w.message(), "Saved.");
    EXPECT_FALSE(w.loaderShown());
    w.shell.advance(0.5);
    EXPECT_FALSE(profile->node().activeSelf()) << "an accepted save closes the profile";
}

// Follows a picture from the chooser to the server and reads the uploaded file back, then repeats
// it with a refusal and with an error from the chooser.
TEST_F(ProfileScreen, AChosenPhotoIsShrunkAndUploadedAsJpeg) {
    signIn();
    profile->show();
    w.web.on("POST", "/api/v1/profileimageupdate",
             testpeer::Reply{
                 200, R"({"status":true,"message":"Picture saved.","data":"https://x/p.jpg"})"});
    profile->uploadFileClick();
    EXPECT_EQ(picker.opened, 1);
    // Four bytes per pixel, all with the same value; the content does not matter, only that the
    // size is over the limit and the sides are unequal.
    platform::media::Picture photo{1200, 800, std::vector<std::uint8_t>(1200u * 800u * 4u, 200)};
    picker.answer({"/tmp/photo.png", photo});
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Picture saved."; }));
    const auto upload = posts("api/v1/profileimageupdate").at(0);
    // The form's plain fields have no file name, so the first part that has one is the picture.
    const auto file = std::find_if(upload.parts.begin(), upload.parts.end(),
                                   [](const testpeer::Part& p) { return !p.fileName.empty(); });
    ASSERT_NE(file, upload.parts.end());
    const auto sent = platform::media::decodePicture(file->data);
    ASSERT_TRUE(sent) << sent.error();
    // A JPEG file starts with these three bytes; decoding alone would not prove the format, as
    // other formats can be decoded too.
    EXPECT_EQ(file->data.substr(0, 3), "\xff\xd8\xff");
    // The longer side is brought down to the limit and the other keeps the proportion: 800 to 1200
    // is 2 to 3.
    EXPECT_EQ(sent->width, ProfileView::kPhotoSide);
    EXPECT_EQ(sent->height, ProfileView::kPhotoSide * 2 / 3);
    EXPECT_EQ(field(upload, "token"), "token-1");
    w.shell.advance(0.5);
    EXPECT_FALSE(profile->node().activeSelf());
    // The reply's "data" becomes the user's image, so the app shows the new picture without
    // waiting for another profile.
    EXPECT_EQ(w.app.user()->image, "https://x/p.jpg");

    // A refusal keeps the profile open with the message on top; a chooser's
    // error is said too.
    closeMessage();
    profile->show();
    // Registered again for the same path, so the second upload is answered with a refusal.
    w.web.on("POST", "/api/v1/profileimageupdate",
             testpeer::Reply{200, R"({"status":false,"message":"Too large."})"});
    picker.answer({"/tmp/photo.png", photo});
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Too large."; }));
    EXPECT_TRUE(profile->node().activeSelf());
    closeMessage();
    // The error comes straight from the chooser; no upload is involved, and its text is shown as
    // it is.
    picker.fail("The picture is too large.");
    EXPECT_EQ(w.message(), "The picture is too large.");
}

}  // namespace
}  // namespace LudoGame::test
