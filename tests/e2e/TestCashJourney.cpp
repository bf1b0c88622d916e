// Cash mode through the app's screens against the whole backend, with the
// real web view (the WebKitGTK helper on a display of the test's own,
// under-xvfb.sh): a new player adds cash on the payment page, passes KYC
// (approved with the reviewers' command of ludo-backend), asks for
// withdrawals, cancels one and has another paid. After each step every
// balance the app shows is the server's and equals the sum of its ledger
// rows. Winnings come from matches, which this test does not play: they are
// put in the ledger as a match's prize would be.
//
// The app runs on a fake clock; the servers and the helper in real time.
// Every wait is bounded in real time; nothing sleeps.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/DailyBonusView.h"
#include "account/MessageView.h"
#include "account/WelcomeView.h"
#include "app/AppRuntime.h"
#include "app/LocalBackend.h"
#include "e2e/FastBackend.h"
#include "e2e/PlayerWay.h"
#include "lobby/LobbyView.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/FakeDevices.h"
#include "platform/device/HelperWebView.h"
#include "platform/device/Reachability.h"
#include "platform/media/Picture.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PlayerInput.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/ProfileNotices.h"
#include "server/common/SecureRandom.h"
#include "server/common/WithdrawalStore.h"
#include "session/App.h"
#include "session/ServerManager.h"
#include "wallet/AddCashPanel.h"
#include "wallet/KycView.h"
#include "wallet/WebViewController.h"
#include "wallet/WithdrawalView.h"

// POSIX leaves this for the program to declare. posix_spawn takes the child's environment as an
// argument, and passing environ gives the backend program the same variables as the test.
extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using platform::ui::Node;
// The same value goes into the backend's settings and the app's, so both sides must be given this
// constant. The e-mail below serves as the account's user name: signUp types it, and the server's
// account is later looked up by it.
constexpr const char* kSecret = "7771234567";
constexpr const char* kEmail = "asha@example.com";

// `ludo-backend` with these arguments; its exit status and what it printed.
std::pair<int, std::string> backendCommand(std::vector<std::string> args) {
    // out[0] is the end this process reads and out[1] the end the child writes. Standard output
    // and standard error are both pointed at out[1], so a failing command's error text comes back
    // in the same string as its normal output.
    int out[2];
    if (::pipe(out) != 0) return {-1, ""};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    // By convention the first argument is the program's own name, so it goes in front of the
    // caller's arguments.
    args.insert(args.begin(), LUDO_BACKEND);
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn is done. posix_spawn finds the end of the list by the closing null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, LUDO_BACKEND, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[1024];
    // The read ends when no process holds the write end open any more, which is why the parent
    // closes its own copy first; otherwise this loop would wait for ever. The output is drained
    // before waitpid because a child that fills the pipe blocks until somebody reads, and would
    // then never exit.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(out[0]);
    // The start value stands for a program that never ran. With -1 the low seven bits are all set,
    // so WIFEXITED is false on Linux and the caller gets -1, as it does for a child ended by a
    // signal. An exit status of 0 therefore means that the command ran and succeeded.
    int status = -1;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The fixture owns a whole backend, the app and the browser helpers, all in one temporary folder
// with "backend" and "app" below it. Helpers that return nothing use ASSERT, which leaves only the
// helper itself, so tests wrap them in ASSERT_NO_FATAL_FAILURE to stop as well. Helpers that
// return a value can't use ASSERT and record failures with EXPECT.
class CashJourney : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip leaves SetUp before anything is created, yet GoogleTest still calls TearDown,
        // which must therefore cope with a null backend.
        if (const char* why = std::getenv("LUDO_NO_DISPLAY")) GTEST_SKIP() << why;
        // The random suffix keeps runs that go on at the same time out of each other's databases.
        folder = std::filesystem::temp_directory_path() / ("ludo-cash-" + server::randomHex(6));
        auto backendSettings = fastBackendSettings(folder / "backend", kSecret);
        // Cash mode is switched on twice, here for the server's lobby and below in the app's own
        // settings.
        backendSettings.game.lobby.cashGame = true;
        backend = std::make_unique<server::backend::EmbeddedBackend>(backendSettings);
        ASSERT_TRUE(backend->start().ok());
        auto opened = platform::DataFolder::open(folder / "app");
        ASSERT_TRUE(opened) << opened.error();
        data.emplace(std::move(opened).value());
        // The app must not bring up a backend of its own: it is to talk to the one started above.
        // That one has to be running before pointSettingsAt, which takes the addresses from it.
        settings.embeddedBackend = false;
        settings.secretKey = kSecret;
        settings.cashGame = true;
        app::pointSettingsAt(*backend, settings);
        // The helper's browser has to accept the test backend's own certificate authority, so its
        // CA file is handed over here. The placement callback answers with the same 360 by 640
        // rectangle for each frame it is asked about.
        webViews = std::make_unique<platform::device::HelperWebViews>(
            loop, LUDO_WEBVIEW_HELPER,
            [](const platform::device::WebViewFrame&) {
                return std::optional<platform::device::ScreenPlacement>({0, 0, 360, 640});
            },
            std::vector<platform::device::TrustedCertificate>{{"", backend->caFile()}});
        // The runtime is given the loop, the data folder and the device fakes that belong to the
        // fixture, so these must exist before it and outlive it.
        runtime = std::make_unique<app::AppRuntime>(
            app::AppRuntime::Services{
                loop,
                *data,
                audio,
                vibrator,
                reachability,
                LUDO_CONTENT_DIR,
                {devices.links, devices.clipboard, devices.capture, *webViews}},
            settings);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(runtime->problems().empty()) << runtime->problems().front();
        ASSERT_TRUE(runtime->start().ok());
    }
    void TearDown() override {
        // The order matters: the app goes first because it was handed the web views, then the web
        // views, which were handed the loop. The backend stops once its client is gone, and the
        // folder goes last, when the database in it is no longer in use. The error code keeps a
        // failed removal from throwing.
        runtime.reset();
        webViews.reset();
        if (backend) backend->stop();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

  public:
    // The app's driver that the greeting helpers use.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        // The limit is real time although the app's clock is fake, because the servers and the
        // browser helper answer in real time.
        const auto until = Clock::now() + limit;
        // The condition is tested before the first frame and before the deadline, so something
        // already true costs no frame and a result that arrives with the last frame still counts.
        while (!done()) {
            if (Clock::now() > until) return false;
            loop.advanceFrames(1);
            // Each turn gives the network and then the helper up to a millisecond to deliver
            // something. Without these waits the loop would spin at full speed while the app's
            // clock ran far ahead of the servers.
            runtime->web().http().waitForActivity(std::chrono::milliseconds(1));
            webViews->waitForActivity(std::chrono::milliseconds(1));
        }
        return true;
    }
    void frames(int n) {
        // The condition counts its own calls. With n = 2 it sees 2, 1 and 0, and a frame runs
        // after each of the first two, so exactly two frames pass. At 1/60 second a step,
        // frames(30) is half a second of the app's time; the tests use it to let a panel settle
        // before pressing in it.
        int left = n;
        runUntil([&] { return left-- == 0; });
    }
    bool click(Node* node) { return clickPastAd(*this, stage(), node); }

  protected:
    platform::ui::Stage& stage() { return runtime->stage(); }
    Node* shown(std::string_view name) { return uitest::shownNode(stage().root(), name); }
    // Searching inside a panel matters because names repeat: "signUpButton" is in both the log-in
    // and the sign-up panel, and "submitButton" in each KYC panel. A panel that isn't shown gives
    // null, so the call can serve directly as a wait condition.
    Node* shownIn(std::string_view panel, std::string_view name) {
        Node* p = shown(panel);
        return p ? uitest::shownNode(*p, name) : nullptr;
    }
    bool type(Node* field, const std::string& text) {
        // The click comes first because textInput is given to the stage, not to a field, and the
        // click is what selects the receiver. The old text is cleared so that typing replaces it.
        // Comparing at the end makes the call fail when the field altered or refused some of the
        // characters.
        auto* input = field ? field->getComponent<platform::ui::InputField>() : nullptr;
        if (!input || !click(field)) return false;
        input->setText("");
        stage().textInput(text);
        return input->text() == text;
    }
    // An empty string means that no dialog is up, which lets answer() wait for the text to become
    // non-empty.
    std::string message() {
        Node* m = shownIn("MessageView", "message");
        return m ? m->getComponent<platform::ui::Label>()->text() : "";
    }
    // Waits for the message dialog, then closes it; its text.
    std::string answer() {
        // The loader must be gone too, since the dialog's button is pressed next.
        EXPECT_TRUE(runUntil([&] { return !message().empty() && !shown("LoaderView"); }));
        const std::string text = message();
        frames(20);
        EXPECT_TRUE(click(shownIn("MessageView", "okButton")));
        // Waiting for the dialog to go keeps the next answer() from reading this same text again.
        runUntil([&] { return !shown("MessageView"); });
        return text;
    }
    // Usable only after signUp, since it dereferences the signed-in user. The reference should not
    // be kept across frames: the waits call user() anew each time to see a fresh profile.
    const Ludo::model::User& user() { return *LudoGame::App::instance->user(); }

    // The lobby's welcome closed, then a new account through the login and
    // sign-up panels, signed in, its daily bonus closed.
    void signUp() {
        ASSERT_TRUE(
            runUntil([&] { return LudoGame::LobbyView::instance && shown("profileButton"); }));
        // The lobby can be on screen before the game connection is up, so the connection is waited
        // for separately before the account is made.
        ASSERT_TRUE(runUntil([&] { return runtime->session().vnt()->isConnected(); }));
        ASSERT_TRUE(closePopUp(*this, LudoGame::WelcomeView::instance));
        ASSERT_TRUE(click(shown("profileButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("LogInPanel", "signUpButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(click(shownIn("LogInPanel", "signUpButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("SignUpPanel", "signUpButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(type(shownIn("SignUpPanel", "userName"), "Asha"));
        ASSERT_TRUE(type(shownIn("SignUpPanel", "emailId"), kEmail));
        ASSERT_TRUE(type(shownIn("SignUpPanel", "password"), "tiger-42"));
        ASSERT_TRUE(click(shownIn("SignUpPanel", "signUpButton")));
        // Both conditions are needed: the user name shows that the new account is the one signed
        // in, and the closed panel shows that the screen behind it can be used again.
        ASSERT_TRUE(runUntil([&] {
            const auto& u = LudoGame::App::instance->user();
            return u && u->userName == kEmail && !shown("SignUpPanel");
        }));
        ASSERT_TRUE(closePopUp(*this, LudoGame::DailyBonusView::instance));
    }

    // The page's script call through the browser's live view; its result.
    std::string script(const std::string& source) {
        platform::device::WebView* view = LudoGame::WebViewController::instance->webView();
        EXPECT_NE(view, nullptr);
        if (!view) return {};
        // The callback writes into this local, so it has to outlive the subscription. Being
        // declared first, it is destroyed last.
        std::optional<platform::device::ScriptResult> result;
        const platform::Subscription done = view->scriptDone.subscribe(
            [&](const platform::device::ScriptResult& r) { result = r; });
        // The number goes up by one with each call, starting at 1. One script is waited for before
        // the next is sent.
        view->runScript(++scripts, source);
        EXPECT_TRUE(runUntil([&] { return result.has_value(); })) << source;
        // The first half of the condition avoids reading an empty result after a timeout, which
        // the line above has already reported. The value is JSON text, so a string comes back with
        // its quotes and a boolean as the bare word true.
        EXPECT_TRUE(!result || result->error.empty()) << source << ": " << result->error;
        return result ? result->value : std::string();
    }
    // Whether the page shown (the document itself, not only the address
    // asked for) is `part`'s, loaded.
    bool pageShows(const std::string& part) {
        // Each poll is a full round trip through the helper, with script() running the same loop
        // inside this one. Asking the document itself covers redirects, and readyState makes sure
        // its elements exist before a test clicks them. The part is pasted into a single-quoted
        // JavaScript string, so it must not contain a quote.
        return runUntil([&] {
            return script("location.href.indexOf('" + part +
                          "') >= 0 && document.readyState === 'complete'") == "true";
        });
    }

    // Balances as the server keeps them, each checked against its ledger.
    server::Account serverAccount() {
        // This opens a second connection to the database file the running backend uses, so the
        // figures come from what is stored and not from a reply to the app.
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        EXPECT_TRUE(db) << db.error();
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        const auto account = accounts.byUserName(kEmail);
        EXPECT_TRUE(account);
        server::Ledger ledger(**db, server::systemWallClock());
        // The account row keeps a running balance for each wallet and the ledger keeps the
        // changes. Checking all four here means that each call of serverAccount also proves the
        // two agree, whatever the caller wanted it for.
        for (const auto wallet : {server::Wallet::Chips, server::Wallet::Deposit,
                                  server::Wallet::Cash, server::Wallet::Held}) {
            const server::Money stored = wallet == server::Wallet::Chips     ? account->chips
                                         : wallet == server::Wallet::Deposit ? account->deposit
                                         : wallet == server::Wallet::Cash    ? account->cash
                                                                             : account->held;
            EXPECT_EQ(stored, ledger.total(account->id, wallet)) << server::walletName(wallet);
        }
        return *account;
    }
    // What the app shows equals what the server keeps.
    void expectTheAppShowsTheServersBalances() {
        // The server is read once and the app is then given time to catch up. Call this only when
        // the server has finished changing the balances, or the app would be compared with an
        // outdated figure. The app's amounts are converted to the server's money type so that both
        // sides are compared in the same unit.
        const server::Account a = serverAccount();
        ASSERT_TRUE(runUntil([&] {
            return server::moneyFromUnits(user().depositeAmount) == a.deposit &&
                   server::moneyFromUnits(user().cashAmount) == a.cash;
        })) << "the app shows "
            << user().depositeAmount << " / " << user().cashAmount;
    }

    // --- KYC and withdrawals ---
    std::pair<int, std::string> review(std::vector<std::string> args) {
        // The folder option goes in front of the subcommand, so {"withdraw", "pay", ...} becomes
        // --data-dir <folder>/backend withdraw pay .... The command runs as a separate process on
        // the database of the backend that is still serving the app.
        args.insert(args.begin(), {"--data-dir", (folder / "backend").string()});
        return backendCommand(std::move(args));
    }
    // Winnings as a match's prize would bring them.
    void winnings(double rupees, const std::string& reference) {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        ASSERT_TRUE(db) << db.error();
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        server::Ledger ledger(**db, server::systemWallClock());
        // Going through the ledger changes the wallet and adds its row together, so the check in
        // serverAccount still holds afterwards. Setting the balance alone would break it.
        ASSERT_TRUE(ledger.change(accounts.byUserName(kEmail)->id, server::Wallet::Cash,
                                  server::moneyFromUnits(rupees), "match-prize", reference));
    }
    // A picture in the data folder's "pictures/", which the app's own
    // chooser lists.
    std::string pictureFile() {
        const auto file = folder / "app" / "pictures" / "document.png";
        std::filesystem::create_directories(file.parent_path());
        platform::media::Picture picture;
        picture.width = 64;
        picture.height = 40;
        // Four bytes a pixel, so 64 x 40 x 4 = 10240 bytes, all with the same value. The size has
        // to match width and height for the PNG to be written.
        picture.rgba.assign(64 * 40 * 4, 200);
        EXPECT_TRUE(platform::media::savePng(picture, file));
        // Only the file name is returned, because pickPhoto compares it with the caption of a row
        // in the chooser.
        return file.filename().string();
    }
    // The panel's photo button, then the chooser's row of the picture; the
    // panel then shows the picked photo.
    void pickPhoto(std::string_view panel) {
        ASSERT_TRUE(click(shownIn(panel, "photoButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("PictureListView", "row") != nullptr; }));
        frames(30);
        Node* row = nullptr;
        // A std::function is used because the lambda calls itself for the children. Hidden rows
        // are passed over, and the caption decides which row is pressed, so the position in the
        // list does not matter. The member picture must have been set from pictureFile() before.
        const std::function<void(Node&)> look = [&](Node& node) {
            if (node.name() == "row" && node.activeInHierarchy() &&
                platform::ui::find<platform::ui::Label>(node, "caption")->text() == picture)
                row = &node;
            for (std::size_t i = 0; i < node.childCount(); ++i) look(*node.child(i));
        };
        look(*shown("PictureListView"));
        ASSERT_TRUE(click(row)) << picture << " is not listed";
        ASSERT_TRUE(runUntil([&] { return !shown("PictureListView"); }));
        // The chooser closing is not enough. The photo counts as taken over when its path has
        // "/kyc/" in it, which the chosen file under pictures/ does not, so the original path
        // can't pass for it.
        ASSERT_TRUE(runUntil([&] { return photoShown(panel).find("/kyc/") != std::string::npos; }));
    }
    std::string photoShown(std::string_view panel) {
        Node* photo = shownIn(panel, "photo");
        return photo ? photo->getComponent<platform::ui::Image>()->sprite() : "";
    }
    // Opens the KYC screen from the wallet pop-up, on its PAN card tab.
    void openKyc() {
        ASSERT_TRUE(click(shown("purchaseCoinButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("AddCashPanel", "kycButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(click(shownIn("AddCashPanel", "kycButton")));
        // The pop-up has to be gone before the next screen is judged, and the loader too, since
        // the screen fills its fields from the server's answer.
        ASSERT_TRUE(runUntil([&] { return !shown("AddCashPanel"); }));
        ASSERT_TRUE(
            runUntil([&] { return shownIn("KycView", "PancardPanel") && !shown("LoaderView"); }));
    }
    void openWithdrawals() {
        ASSERT_TRUE(click(shown("purchaseCoinButton")));
        ASSERT_TRUE(runUntil([&] { return shownIn("AddCashPanel", "withdrawButton") != nullptr; }));
        frames(30);
        ASSERT_TRUE(click(shownIn("AddCashPanel", "withdrawButton")));
        ASSERT_TRUE(runUntil([&] { return !shown("AddCashPanel"); }));
        ASSERT_TRUE(runUntil([&] { return shown("WithdrawalView") && !shown("LoaderView"); }));
    }
    // The screen stays open after the answer, so several requests can be made in a row. It must
    // have been opened with openWithdrawals() first.
    std::string withdraw(const std::string& amount) {
        EXPECT_TRUE(type(shownIn("WithdrawalView", "amountIF"), amount));
        EXPECT_TRUE(click(shownIn("WithdrawalView", "withdrawButton")));
        return answer();
    }
    // The requests the withdrawal screen lists, newest first.
    std::vector<ludo::WithdrawModel> listed() {
        // The loader marks a list still being fetched; reading earlier could give the old rows.
        // The result is a copy, so a wait has to call listed() again to see a change.
        runUntil([&] { return !shown("LoaderView"); });
        return LudoGame::WithdrawalView::instance->withdrawListAdapter->items();
    }
    std::string picture;

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    // The clock is declared before the loop that is built on it. Members are destroyed in reverse
    // order, so the runtime at the end goes before everything it was given.
    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};
    platform::media::SilentAudio audio;
    platform::media::NoVibrator vibrator;
    platform::device::FakeReachability reachability;
    platform::device::test::FakeDevices devices;
    std::unique_ptr<platform::device::HelperWebViews> webViews;
    std::optional<platform::DataFolder> data;
    app::Settings settings;
    std::unique_ptr<app::AppRuntime> runtime;
    std::int64_t scripts = 0;
};

TEST_F(CashJourney, AddCashThroughThePaymentPage) {
    ASSERT_NO_FATAL_FAILURE(signUp());
    // The lobby's coin button opens add cash in cash mode.
    ASSERT_TRUE(click(shown("purchaseCoinButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("AddCashPanel", "addCash500") != nullptr; }));
    frames(30);
    ASSERT_TRUE(click(shownIn("AddCashPanel", "addCash500")));
    ASSERT_TRUE(pageShows("payment/cashfree/500"));
    // The inner quotes belong to the expected value, because a string result arrives as JSON.
    EXPECT_EQ(script("document.getElementById('amount').textContent"), "\"\u20b9500\"");
    // The closing "true" gives the script a plain result, as click() itself returns undefined. The
    // click only starts the next page, so pageShows has to follow before anything is looked up in
    // it.
    script("document.getElementById('pay').click(); true");
    ASSERT_TRUE(pageShows("payment/bank/ord-"));
    script("document.getElementById('confirm').click(); true");
    ASSERT_TRUE(pageShows("payment/result/ord-"));
    // The success scheme was only logged: the page stays until closed.
    EXPECT_TRUE(LudoGame::WebViewController::instance->isOpen());
    // The balance is awaited with the page still open, which shows that the app learns of the
    // payment without the player closing the page. 500 is exact in a float, so comparing with ==
    // is sound here.
    ASSERT_TRUE(runUntil([&] { return user().depositeAmount == 500.0f; }))
        << "the fresh profile did not come";
    ASSERT_TRUE(click(shownIn("WebView", "homeButton")));
    EXPECT_FALSE(LudoGame::WebViewController::instance->isOpen());
    // Closing the view does not end its helper at once. Only when no helper is still ending does a
    // running count of 0 show that no process is left behind.
    ASSERT_TRUE(runUntil([&] { return webViews->ending() == 0; }));
    EXPECT_EQ(webViews->running(), 0);
    EXPECT_GT(webViews->memory().peakBytes, 0u);
    expectTheAppShowsTheServersBalances();
    EXPECT_NE(platform::ui::find<platform::ui::Label>(*shown("AddCashPanel"), "balance")
                  ->text()
                  .find("Deposit: 500"),
              std::string::npos);
}

TEST_F(CashJourney, KycThenWithdrawalsHeldCancelledAndPaid) {
    ASSERT_NO_FATAL_FAILURE(signUp());
    picture = pictureFile();
    // The prize is there before the first request on purpose: 1000 covers the 300 asked for, so
    // the refusal can only come from the missing KYC.
    ASSERT_NO_FATAL_FAILURE(winnings(1000, "test-prize-1"));

    // Without KYC the server refuses, and nothing is held.
    ASSERT_NO_FATAL_FAILURE(openWithdrawals());
    EXPECT_EQ(withdraw("300"),
              "Please complete your KYC first: your PAN card is not approved yet.");
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(serverAccount().held, 0);
    ASSERT_TRUE(click(shownIn("WithdrawalView", "backButton")));

    // The PAN card: the client's own checks first, then sent for review.
    ASSERT_NO_FATAL_FAILURE(openKyc());
    ASSERT_TRUE(click(shownIn("PancardPanel", "submitButton")));
    EXPECT_EQ(answer(), "Please Enter name from Pan Card!");
    ASSERT_TRUE(type(shownIn("PancardPanel", "nameIF"), "Asha Rao"));
    // Day and month are typed with one digit. The approved card later shows "07", so the stored
    // date is what is read back and not the typed text.
    ASSERT_TRUE(type(shownIn("PancardPanel", "ddIF"), "7"));
    ASSERT_TRUE(type(shownIn("PancardPanel", "mmIF"), "3"));
    ASSERT_TRUE(type(shownIn("PancardPanel", "yyyyIF"), "1990"));
    ASSERT_TRUE(type(shownIn("PancardPanel", "numberIF"), "ABCDE1234F"));
    // All the text fields are now valid, so the only check left to object is the one for the
    // photo.
    ASSERT_TRUE(click(shownIn("PancardPanel", "submitButton")));
    EXPECT_EQ(answer(), "Please select Pan Card Image!");
    ASSERT_NO_FATAL_FAILURE(pickPhoto("PancardPanel"));
    ASSERT_TRUE(click(shownIn("PancardPanel", "submitButton")));
    EXPECT_EQ(answer(), "Your PAN card details have been sent for review.");
    EXPECT_FALSE(shown("KycView")) << "an accepted PAN card closes the screen";

    // The bank account, on its tab; the screen stays and reads it again.
    ASSERT_NO_FATAL_FAILURE(openKyc());
    ASSERT_TRUE(click(shownIn("KycView", "Bank")));
    ASSERT_TRUE(runUntil([&] { return shownIn("KycView", "BankPanel") && !shown("LoaderView"); }));
    // The choice is set on the component directly, without opening the list on screen.
    platform::ui::find<platform::ui::Dropdown>(*shown("BankPanel"), "bankDropdown")->setValue(2);
    ASSERT_TRUE(type(shownIn("BankPanel", "holderIF"), "Asha Rao"));
    ASSERT_TRUE(type(shownIn("BankPanel", "accountIF"), "123456789012"));
    ASSERT_TRUE(type(shownIn("BankPanel", "ifscIF"), "HDFC0001234"));
    ASSERT_NO_FATAL_FAILURE(pickPhoto("BankPanel"));
    ASSERT_TRUE(click(shownIn("BankPanel", "submitButton")));
    EXPECT_EQ(answer(), "Your bank account details have been sent for review.");
    ASSERT_TRUE(runUntil([&] { return !shown("LoaderView") && shown("BankPanel"); }));
    // The screen was loaded again after sending, so this text comes from the saved account
    // details.
    EXPECT_EQ(platform::ui::find<platform::ui::InputField>(*shown("BankPanel"), "ifscIF")->text(),
              "HDFC0001234");
    ASSERT_TRUE(click(shownIn("KycView", "backButton")));

    // Still under review: refused.
    ASSERT_NO_FATAL_FAILURE(openWithdrawals());
    // The same answer as before anything was sent: submitting the card is not enough, it has to be
    // approved.
    EXPECT_EQ(withdraw("300"),
              "Please complete your KYC first: your PAN card is not approved yet.");
    ASSERT_TRUE(click(shownIn("WithdrawalView", "backButton")));

    // The reviewer approves both with the backend program.
    for (const char* kind : {"pan", "bank"}) {
        const auto [status, out] =
            review({"kyc", "approve", "--user", kEmail, "--kind", kind, "--remark", "Verified"});
        ASSERT_EQ(status, 0) << out;
    }
    // An approved PAN card shows read-only, with its photo from its
    // short-lived address and the reviewer's remark.
    ASSERT_NO_FATAL_FAILURE(openKyc());
    // The photo is awaited first because it arrives after the panel is already up; the other
    // fields are read once it is there.
    ASSERT_TRUE(
        runUntil([&] { return photoShown("PancardPanel").find("/kyc/") != std::string::npos; }));
    Node* pan = shown("PancardPanel");
    EXPECT_EQ(platform::ui::find<platform::ui::InputField>(*pan, "numberIF")->text(), "ABCDE1234F");
    EXPECT_EQ(platform::ui::find<platform::ui::InputField>(*pan, "ddIF")->text(), "07");
    EXPECT_TRUE(platform::ui::find<platform::ui::InputField>(*pan, "nameIF")->readOnly());
    EXPECT_FALSE(platform::ui::find<platform::ui::Button>(*pan, "submitButton")->interactable());
    EXPECT_EQ(platform::ui::find<platform::ui::Label>(*pan, "remarkText")->text(), "Verified");
    ASSERT_TRUE(click(shownIn("KycView", "backButton")));

    // Above the winnings: refused. 300 is held, then cancelled and given back.
    ASSERT_NO_FATAL_FAILURE(openWithdrawals());
    EXPECT_EQ(withdraw("5000"), "You can withdraw at most your winnings of \u20b91000.");
    EXPECT_EQ(withdraw("300"), "Your withdrawal request of \u20b9300 has been received.");
    ASSERT_TRUE(runUntil([&] { return listed().size() == 1; }));
    EXPECT_EQ(listed()[0].status, "Pending");
    // Holding moves the money between two wallets: cash goes from 1000 to 700 and held from 0 to
    // 300, so the sum stays 1000 until the request is settled.
    EXPECT_EQ(serverAccount().held, server::moneyFromUnits(300));
    EXPECT_EQ(serverAccount().cash, server::moneyFromUnits(700));
    expectTheAppShowsTheServersBalances();
    // Row 0 is the newest request, the 300 just made. Its cancel button is the first child of the
    // "Action" node.
    Node* row = LudoGame::WithdrawalView::instance->withdrawListAdapter->node()
                    .getComponent<platform::ui::ListView>()
                    ->visibleRows()
                    .at(0);
    ASSERT_TRUE(click(row->childNamed("Action")->child(0)));
    ASSERT_TRUE(runUntil([&] { return shownIn("ConfirmView", "PositiveButton") != nullptr; }));
    frames(30);
    ASSERT_TRUE(click(shownIn("ConfirmView", "PositiveButton")));
    EXPECT_EQ(answer(), "Your withdrawal request has been cancelled.");
    ASSERT_TRUE(runUntil([&] { return !listed().empty() && listed()[0].status == "Cancelled"; }));
    EXPECT_EQ(serverAccount().held, 0);
    EXPECT_EQ(serverAccount().cash, server::moneyFromUnits(1000));
    expectTheAppShowsTheServersBalances();

    // 400 is taken on by the reviewer ("Processing", no cancel), then paid.
    EXPECT_EQ(withdraw("400"), "Your withdrawal request of \u20b9400 has been received.");
    // The cancelled request stays in the list, so the new one makes two and stands at index 0.
    ASSERT_TRUE(runUntil([&] { return listed().size() == 2; }));
    // The id is taken now and used for both reviewer commands, so they act on this request
    // whatever the order of the list becomes.
    const std::string id = std::to_string(listed()[0].id);
    ASSERT_EQ(review({"withdraw", "process", "--id", id}).first, 0);
    // The status was changed by another process. Leaving the screen and opening it again makes the
    // app fetch the list anew; the same is done after the payment below.
    ASSERT_TRUE(click(shownIn("WithdrawalView", "backButton")));
    ASSERT_NO_FATAL_FAILURE(openWithdrawals());
    ASSERT_TRUE(
        runUntil([&] { return listed().size() == 2 && listed()[0].status == "ListCreated"; }));
    ASSERT_EQ(review({"withdraw", "pay", "--id", id, "--remark", "UTR 1234"}).first, 0);
    ASSERT_TRUE(click(shownIn("WithdrawalView", "backButton")));
    ASSERT_NO_FATAL_FAILURE(openWithdrawals());
    ASSERT_TRUE(runUntil([&] { return listed().size() == 2 && listed()[0].status == "Paid"; }));
    // The 400 left cash when it was held, giving 600, and paying only empties held. Had paying
    // taken it from cash again, 200 would be left.
    const server::Account paid = serverAccount();
    EXPECT_EQ(paid.held, 0);
    EXPECT_EQ(paid.cash, server::moneyFromUnits(600));
    expectTheAppShowsTheServersBalances();
}

}  // namespace
}  // namespace e2e
