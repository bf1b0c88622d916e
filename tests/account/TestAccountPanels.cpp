// The login, sign-up, forgotten-password and change-password panels inside
// the lobby scene, against a scripted game server and an HTTPS peer on
// loopback: the exact requests, the answers and the password mismatch.

#include <gtest/gtest.h>

#include <functional>

#include "account/ChangePasswordView.h"
#include "account/ForgatePasswordView.h"
#include "account/LogInView.h"
#include "account/SignUpView.h"
#include "lobby/LobbyWorld.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;

// Opens the lobby and connects it to the scripted server before each test. A test about a missing
// connection therefore cannot use this fixture.
struct AccountPanels : ::testing::Test {
    LobbyWorld w;
    LobbyView* lobby = nullptr;

    void SetUp() override {
        w.setSettings(0, 0);
        lobby = &w.open();
        w.connect();
    }
    // Looked up through the lobby on each call, so a test works with the panels the lobby itself
    // holds.
    LogInView& login() { return *lobby->logInPanel.get(); }
    SignUpView& signUp() { return *lobby->signUpPanel.get(); }
};

// Checks that the blanks around the name and the one inside the password survive: " Ravi " must
// arrive with both spaces, since trimming would change what the player typed.
TEST_F(AccountPanels, LoginSendsTheInputsAsTyped) {
    EXPECT_EQ(login().userName->text(), "");
    EXPECT_EQ(login().password->text(), "");
    lobby->showLogInPanel();
    login().userName->setText(" Ravi ");
    login().password->setText("p@ss word");
    login().OnLogInClick();
    EXPECT_TRUE(w.loaderShown());
    // Fatal on failure, because the next check reads element 0 of the recorded requests.
    ASSERT_TRUE(w.waitForRequest("_login"));
    EXPECT_EQ(
        w.requests("_login")[0].param,
        (Json{{"LOBBY_NAME", "LUDO_LOBBY"}, {"USERNAME", " Ravi "}, {"PASSWORD", "p@ss word"}}));
    // The refusal reaches the lobby, which hides the loader.
    ASSERT_TRUE(w.runUntil([&] { return !w.message().empty(); }));
    EXPECT_FALSE(w.loaderShown());
}

// Follows the way from login to sign-up and back, with one registration refused in between.
TEST_F(AccountPanels, SignUpSendsTheRegisterEnvelope) {
    w.shell.store.set(Constants::PKeys::ReferCode, "REF1");
    lobby->showLogInPanel();
    login().OnSignUpClick();
    // The change of panels is complete only after some time, so half a second passes on the fake
    // clock before the panels are checked.
    w.shell.advance(0.5);
    EXPECT_FALSE(login().node().activeSelf());
    ASSERT_TRUE(signUp().node().activeSelf());
    signUp().userName->setText("Asha Rao");
    signUp().emailId->setText("asha@example.org");
    signUp().password->setText("s3cret");
    signUp().OnSignUpClick();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.waitForRequest("_register"));
    const auto sent = w.requests("_register")[0];
    // The whole object is compared, so an extra or missing field fails as well. The e-mail address
    // goes out twice, as "email" and as "USERNAME", and the stored refer code travels as
    // "refferId".
    EXPECT_EQ(sent.param, (Json{{"email", "asha@example.org"},
                                {"fullName", "Asha Rao"},
                                {"deviceId", "device-1"},
                                {"refferId", "REF1"},
                                {"agentId", ""},
                                {"LOBBY_NAME", "LUDO_LOBBY"},
                                {"USERNAME", "asha@example.org"},
                                {"PASSWORD", "s3cret"}}));

    // The refusal comes under an event name of its own, not as a reply named "_register"; it must
    // take down the loader and show the server's message.
    w.push("_register_error", Json{{"status", false}, {"message", "E-mail taken"}});
    EXPECT_FALSE(w.loaderShown());
    EXPECT_EQ(w.message(), "E-mail taken");

    signUp().OnLogInClick();
    w.shell.advance(0.5);
    EXPECT_TRUE(login().node().activeSelf());
    EXPECT_FALSE(signUp().node().activeSelf());
}

// A plain `TEST` with its own world, because the fixture's `SetUp` would connect.
TEST(AccountPanelsOffline, LoginAndSignUpWithoutTheGameServerSayItAtOnce) {
    LobbyWorld w;
    w.setSettings(0, 0);
    LobbyView& lobby = w.open();  // never connected
    LogInView& login = *lobby.logInPanel.get();
    SignUpView& signUp = *lobby.signUpPanel.get();
    // Both senders go through the same checks in turn. Hiding the message after each round makes
    // the second one raise its own.
    for (const auto& send : {std::function<void()>([&] { login.OnLogInClick(); }),
                             std::function<void()>([&] { signUp.OnSignUpClick(); })}) {
        send();
        EXPECT_FALSE(w.loaderShown()) << "nothing was sent that could be answered";
        EXPECT_EQ(w.message(), "Connection lost \n Please check your Connection");
        MessageView::instance->hide();
    }
    // A few more frames give a request sent late the chance to show up before the list is checked
    // for being empty.
    w.runFrames(5);
    EXPECT_TRUE(w.peer.requests().empty());
}

// Sends the same address twice: the first answer is a refusal, which keeps the dialog open for
// another try, the second an acceptance, which closes it.
TEST_F(AccountPanels, ForgottenPasswordPostsTheAddress) {
    int answers = 0;
    w.web.on("POST", "/api/v1/forgotpassword", [&](const testpeer::Recorded&) {
        ++answers;
        // The counter picks the reply: 1 gets the refusal, any later request the success.
        return answers == 1 ? testpeer::Reply{200, R"({"status":false,"message":"Unknown e-mail"})"}
                            : testpeer::Reply{200, R"({"status":true,"message":"Mail sent"})"};
    });
    auto& view = *ForgatePasswordView::instance;
    lobby->forgatePassword();
    ASSERT_TRUE(view.node().activeSelf());
    view.email->setText("a@b.co");
    view.submitEmail();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Unknown e-mail"; }));
    EXPECT_TRUE(view.node().activeSelf());
    EXPECT_FALSE(w.loaderShown());
    // The lobby's own requests may arrive before or after this one.
    testpeer::Pairs posted;
    // Picks out this request by its path, as the order of arrival is not fixed.
    for (const auto& request : w.web.requests()) {
        if (request.path == "/api/v1/forgotpassword") posted = request.form;
    }
    // Compares all pairs of the form: the address is its only field.
    EXPECT_EQ(posted, (testpeer::Pairs{{"email", "a@b.co"}}));

    view.submitEmail();
    ASSERT_TRUE(w.runUntil([&] { return w.message() == "Mail sent"; }));
    EXPECT_FALSE(view.node().activeSelf());
}

// The answer can also arrive as a game server event instead of the HTTPS reply. No address is
// entered or posted here; the pushed event alone has to close the dialog and show its message.
TEST_F(AccountPanels, GameServerAnswerClosesTheForgottenPasswordDialog) {
    auto& view = *ForgatePasswordView::instance;
    view.show();
    w.push("ForgetPasswordRequest", Json{{"status", true}, {"message", "Check your mail"}});
    EXPECT_FALSE(view.node().activeSelf());
    EXPECT_EQ(w.message(), "Check your mail");
}

// Takes one dialog through a mismatch, a refusal, an acceptance and a second showing. The steps
// build on each other, since the typed texts stay in the fields.
TEST_F(AccountPanels, ChangePassword) {
    auto& view = *ChangePasswordView::instance;
    view.show();
    view.oldPassword->setText("old");
    view.newPassword->setText("NewPass");
    // Differs from the new password only in its capitals, so the comparison has to be
    // case-sensitive.
    view.retypePassword->setText("newpass");
    view.changePasswordSubmit();
    EXPECT_EQ(w.message(), "Your passwords do not match.");
    w.runFrames(10);
    // The mismatch is settled on the device: after ten frames the server has still seen no
    // request.
    EXPECT_TRUE(w.requests("PasswordChangeRequest").empty());

    view.retypePassword->setText("NewPass");
    view.changePasswordSubmit();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.waitForRequest("PasswordChangeRequest"));
    // Only the old and the new password are sent; the retyped one serves the local check alone.
    EXPECT_EQ(w.requests("PasswordChangeRequest")[0].param,
              (Json{{"old_password", "old"}, {"new_password", "NewPass"}}));
    w.push("PasswordChangeRequest", Json{{"status", false}, {"message", "Wrong password"}});
    EXPECT_EQ(w.message(), "Wrong password");
    // After a refusal the dialog stays open, so the player can correct the old password.
    EXPECT_TRUE(view.node().activeSelf());
    w.push("PasswordChangeRequest", Json{{"status", true}, {"message", "Changed"}});
    // Closing takes some time as well, hence the half second before the node is checked.
    w.shell.advance(0.5);
    EXPECT_FALSE(view.node().activeSelf());
    EXPECT_EQ(w.message(), "Changed");

    // Hidden, it no longer listens; shown again, its inputs are empty.
    w.push("PasswordChangeRequest", Json{{"status", false}, {"message", "Late"}});
    EXPECT_EQ(w.message(), "Changed");
    view.show();
    EXPECT_EQ(view.oldPassword->text(), "");
    EXPECT_EQ(view.newPassword->text(), "");
    EXPECT_EQ(view.retypePassword->text(), "");
}

}  // namespace
}  // namespace LudoGame::test
