// Push messages and app links through the whole app against the whole
// backend on loopback. A notification invitation sent with the backend
// program (`ludo-backend push send`) reaches the running app, and the
// dialog's positive button walks the lobby into that table's selection; a
// data-only invitation while a board is open changes nothing; a referral
// link followed by a sign-up through the panels records the referrer (and
// the agent) on the new account. The app runs on the app tests' fake clock, the servers
// in real time; every wait is bounded in real time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/NotificationView.h"
#include "app/AppRuntime.h"
#include "app/AppWorld.h"
#include "app/LocalBackend.h"
#include "board/BoardView.h"
#include "e2e/FastBackend.h"
#include "e2e/ScreenRun.h"
#include "lobby/LobbyView.h"
#include "lobby/SelectionColor.h"
#include "platform/ui/Find.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/SecureRandom.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"

namespace e2e {
namespace {

using platform::ui::Node;
// One value goes to both the backend settings and the app settings, so the two sides agree on it.
constexpr const char* kSecret = "7771234567";

// Each test gets its own backend in a temporary folder, a second connection to that backend's
// database file, and an app pointed at the backend. Tests arrange and inspect rows through
// `accounts` and `db`, and drive the app through `world` and `runtime`. SetUp does not start the
// app: each test calls `runtime->start()` itself, after storing whatever the start has to find.
class PushAndLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps runs apart, so `remove_all` in TearDown deletes this run's files
        // and no other's.
        folder = std::filesystem::temp_directory_path() / ("ludo-push-" + server::randomHex(6));
        backend = std::make_unique<server::backend::EmbeddedBackend>(
            fastBackendSettings(folder / "backend", kSecret));
        const auto started = backend->start();
        // A fatal assertion returns from SetUp at once, leaving the later members empty.
        // GoogleTest still calls TearDown then, which is why it has to cope with a half-built
        // fixture.
        ASSERT_TRUE(started.ok()) << started.error();
        auto opened = server::Database::open((folder / "backend" / "ludo.db").string());
        ASSERT_TRUE(opened) << opened.error();
        db = std::move(*opened);
        accounts.emplace(*db, server::systemWallClock(), 1000);
        app::Settings settings;
        // The app uses the backend started above instead of one of its own, so the tests read the
        // same database that the app's requests change.
        settings.embeddedBackend = false;
        settings.secretKey = kSecret;
        app::pointSettingsAt(*backend, settings);
        world.emplace(settings, "ludo-push-app");
        // A borrowed pointer into `world`, valid only until `world` is reset.
        runtime = &*world->runtime;
    }
    // The order matters: the app goes first, while the servers it talks to still run, then the
    // account store before the database it was built on, then the backend. The folder is removed
    // last, once its users are gone.
    void TearDown() override {
        world.reset();
        accounts.reset();
        db.reset();
        if (backend) backend->stop();
        backend.reset();
        std::filesystem::remove_all(folder);
    }

    // A player whose stored access token signs the app in at start.
    void signedInPlayer(const std::string& email) {
        // Call this before `runtime->start()`, since the app looks for the stored token when it
        // starts. A fatal assertion here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        auto account = accounts->registerAccount({email, "tiger-42", "Asha", "", "", ""});
        ASSERT_TRUE(account) << account.error();
        runtime->store().set(LudoGame::Constants::PKeys::ACCESS_TOKEN,
                             accounts->issueToken(account->id).valueOr(""));
    }
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return runApp(world->loop, *runtime, done, limit);
    }
    void frames(int n) {
        // The counter lives in the wait's condition. With n = 3 the checks see 3, 2, 1 and 0, so
        // the fourth ends the wait. A negative n would never meet zero and would run to the time
        // limit.
        int left = n;
        runUntil([&] { return left-- == 0; });
    }
    bool signedIn() const {
        // The instance is tested first because this is polled from the start, when there may be no
        // App yet.
        return LudoGame::App::instance && LudoGame::App::instance->user().has_value();
    }
    // The device the push channel issued is registered for `email`.
    bool deviceRegistered(const std::string& email) {
        auto st = db->prepare("SELECT token FROM push_tokens WHERE user_name = ?");
        // A failed prepare counts as "not yet": this is polled while the backend works on the same
        // database, so the next round simply tries again.
        if (!st) return false;
        st->bind(1, std::string_view(email));
        return st->step() == server::Statement::Step::Row &&
               st->text(0) == runtime->messaging().token();
    }
    // `ludo-backend push send ARGS` on the backend's database.
    int pushSend(const std::string& args) {
        // The two paths are quoted here, but `args` goes to the shell as written, so callers quote
        // values that contain spaces. The call blocks until the program exits, and tests expect
        // status 0.
        const std::string command = std::string("'") + LUDO_BACKEND + "' --data-dir '" +
                                    (folder / "backend").string() + "' push send " + args +
                                    " > /dev/null";
        return std::system(command.c_str());
    }
    // The id of a classic chips game for `players`, the `offset`-th cheapest.
    std::int64_t gameId(int players, int offset) {
        // The offset counts from zero, so gameId(2, 1) is the second cheapest two-player table.
        // Without a matching row the result is -1.
        auto st = db->prepare(
            "SELECT id FROM games WHERE game_name = 'Classic' AND max_player = ? "
            "ORDER BY min_amount LIMIT 1 OFFSET ?");
        st->bind(1, players).bind(2, offset);
        return st->step() == server::Statement::Step::Row ? st->int64(0) : -1;
    }

    // The panel is needed because names repeat: both LogInPanel and SignUpPanel have a
    // `signUpButton`. Null while either the panel or the node is not shown makes this fit for
    // polling.
    Node* shownIn(std::string_view panel, std::string_view name) {
        Node* p = world->shown(panel);
        return p ? uitest::shownNode(*p, name) : nullptr;
    }
    // The text goes to the stage, not to the field, so the click must come first to direct it
    // there. The final comparison catches lost input and text left over from before. A null field
    // from `shownIn` gives false.
    bool type(Node* field, const std::string& text) {
        auto* input = field ? field->getComponent<platform::ui::InputField>() : nullptr;
        if (!input || !world->click(field)) return false;
        world->stage().textInput(text);
        return input->text() == text;
    }

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    std::unique_ptr<server::Database> db;
    // Optional because both can be built only partway through SetUp, one from an open database and
    // the other from settings that point at the running backend.
    std::optional<server::AccountStore> accounts;
    std::optional<app::test::AppWorld> world;
    app::AppRuntime* runtime = nullptr;
};

TEST_F(PushAndLinks, AnInvitationFromTheBackendProgramWalksTheLobbyIntoTheTable) {
    ASSERT_NO_FATAL_FAILURE(signedInPlayer("asha@example.com"));
    ASSERT_TRUE(runtime->start().ok());
    // All four are needed before sending: the lobby for the walk, the sign-in, an open stream to
    // deliver the message, and a registered device for a message addressed to a user.
    ASSERT_TRUE(runUntil([&] {
        return LudoGame::LobbyView::instance && signedIn() && runtime->messaging().streaming() &&
               deviceRegistered("asha@example.com");
    })) << "no lobby, sign-in, push stream or push registration";
    const std::int64_t table = gameId(2, 1);
    ASSERT_GT(table, 0);

    ASSERT_EQ(pushSend("--user asha@example.com --title 'Ravi invites you' --body 'Join my table' "
                       "--data players=2 --data id=" +
                       std::to_string(table)),
              0);
    // The view exists before any message does, so the wait asks whether its node is active, not
    // whether the pointer is set.
    LudoGame::NotificationView* dialog = LudoGame::NotificationView::instance;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runUntil([&] { return dialog && dialog->node().activeInHierarchy(); }))
        << "the invitation did not arrive";
    EXPECT_EQ(dialog->messageText->text(), "Ravi invites you\nJoin my table");
    frames(30);
    ASSERT_TRUE(world->click(&dialog->PositiveButton->node()));
    LudoGame::SelectionColor* panel =
        LudoGame::LobbyView::instance->selectColorAndPlayerPanel.get();
    ASSERT_NE(panel, nullptr);
    // The walk opens the table selection with its list and has it choose the
    // invitation's player count and table.
    ASSERT_TRUE(runUntil([&] { return panel->shown() && !panel->filtergame.empty(); }));
    // The list filling up is not the end of the walk. Running on for 360 frames lets a late step
    // that would hide the panel or bring back the dialog show itself in the checks below.
    frames(30 * 12);  // past the walk's longest wait
    EXPECT_FALSE(dialog->node().activeInHierarchy());
    EXPECT_TRUE(panel->shown());
    auto* twoPlayers = platform::ui::find<platform::ui::Toggle>(panel->node(), "2playerToggle");
    ASSERT_NE(twoPlayers, nullptr);
    EXPECT_TRUE(twoPlayers->isOn());
}

TEST_F(PushAndLinks, ADataOnlyInvitationWhileABoardIsOpenChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(signedInPlayer("ravi@example.com"));
    // Set before the start so that the app opens straight into an offline board, without passing
    // through the lobby. The check at the end that no LobbyView exists relies on this.
    runtime->playOnStart({LudoGame::OfflinePlay::Opponents::Computer, 2, LudoGame::PinColor::RED});
    ASSERT_TRUE(runtime->start().ok());
    ASSERT_TRUE(runUntil([&] {
        return LudoGame::BoardView::instance && runtime->messaging().streaming();
    })) << "no board or push stream";
    const std::string scene = runtime->scenes().activeScene();
    // The expected outcome is that nothing changes, which a lost message would also produce.
    // Counting arrivals proves that the app did receive it.
    int arrived = 0;
    auto counting = runtime->messaging().messageReceived.subscribe(
        [&](const platform::messaging::PushMessage&) { ++arrived; });

    // Without a title or body the message carries data only. It is addressed to a topic rather
    // than a user, so the wait above asks for no device registration.
    ASSERT_EQ(
        pushSend("--topic joingame --data players=2 --data id=" + std::to_string(gameId(2, 0))), 0);
    ASSERT_TRUE(runUntil([&] { return arrived == 1; })) << "the message did not arrive";
    frames(30 * 13);  // longer than any walk into a table would take
    EXPECT_EQ(runtime->scenes().activeScene(), scene);
    EXPECT_NE(LudoGame::BoardView::instance, nullptr);
    EXPECT_EQ(LudoGame::LobbyView::instance, nullptr);
}

TEST_F(PushAndLinks, AReferralLinkFollowedBySignUpRecordsTheReferrer) {
    // The referrer is created directly in the store because the link has to carry its id.
    auto referrer =
        accounts->registerAccount({"friend@example.com", "tiger-42", "Friend", "", "", ""});
    ASSERT_TRUE(referrer) << referrer.error();
    ASSERT_TRUE(runtime->start().ok());
    // The link arrives while nobody is signed in, so the app has to hold on to the code and agent
    // through both panels until the account is created.
    runtime->links().onDeepLinkActivated(
        "ludotavolin://refer?code=" + std::to_string(referrer->id) + "&agent=AG7");

    ASSERT_TRUE(runUntil([&] {
        return LudoGame::LobbyView::instance && world->shown("playClassicButton") &&
               runtime->session().vnt()->isConnected();
    }));
    ASSERT_TRUE(world->click("playClassicButton"));
    ASSERT_TRUE(runUntil([&] { return shownIn("LogInPanel", "signUpButton") != nullptr; }));
    frames(30);
    // The button is looked up again after the frames, so the click never uses a pointer from
    // before them.
    ASSERT_TRUE(world->click(shownIn("LogInPanel", "signUpButton")));
    ASSERT_TRUE(runUntil([&] { return shownIn("SignUpPanel", "signUpButton") != nullptr; }));
    frames(30);
    ASSERT_TRUE(type(shownIn("SignUpPanel", "userName"), "Mira"));
    ASSERT_TRUE(type(shownIn("SignUpPanel", "emailId"), "mira@example.com"));
    ASSERT_TRUE(type(shownIn("SignUpPanel", "password"), "tiger-42"));
    ASSERT_TRUE(world->click(shownIn("SignUpPanel", "signUpButton")));
    ASSERT_TRUE(runUntil([&] { return signedIn(); })) << "the sign-up did not sign in";

    // Being signed in does not show that the referral was kept, so the new row is read from the
    // backend's database. The email serves as `user_name`, and the id is compared as decimal text.
    auto st = db->prepare("SELECT reffer_id, agent_id FROM users WHERE user_name = ?");
    st->bind(1, std::string_view("mira@example.com"));
    ASSERT_EQ(st->step(), server::Statement::Step::Row);
    EXPECT_EQ(st->text(0), std::to_string(referrer->id));
    EXPECT_EQ(st->text(1), "AG7");
}

}  // namespace
}  // namespace e2e
