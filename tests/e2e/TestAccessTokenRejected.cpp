// The access token and the push token against the whole backend on
// loopback: the app signs in with a stored access token and registers the
// push token the push channel issued it; then the backend revokes the
// access token, and the next profile request comes back refused (403). The
// lobby then logs the player out, forgets the token and says so.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "account/MessageView.h"
#include "app/AppWorld.h"
#include "app/LocalBackend.h"
#include "e2e/FastBackend.h"
#include "lobby/LobbyView.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "session/ApiManager.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"

namespace e2e {
namespace {

constexpr const char* kSecret = "7771234567";

TEST(AccessTokenRejected, TheLobbyLogsOutWithAMessage) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-token-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    server::backend::EmbeddedBackend backend(fastBackendSettings(folder / "backend", kSecret));
    ASSERT_TRUE(backend.start().ok());
    auto db = server::Database::open((folder / "backend" / "ludo.db").string());
    ASSERT_TRUE(db) << db.error();
    server::AccountStore accounts(**db, server::systemWallClock(), 1000);
    auto account = accounts.registerAccount({"rhea@example.com", "tiger-42", "Rhea", "", "", ""});
    ASSERT_TRUE(account) << account.error();
    const std::string token = accounts.issueToken(account->id).valueOr("");

    app::Settings settings;
    settings.embeddedBackend = false;
    settings.secretKey = kSecret;
    app::pointSettingsAt(backend, settings);
    {
        app::test::AppWorld w(settings, "ludo-token-app");
        LudoGame::LocalStore& store = w.runtime->store();
        store.set(LudoGame::Constants::PKeys::ACCESS_TOKEN, token);
        w.runtime->pushToken().onNewToken("device-token-7");
        ASSERT_TRUE(w.runtime->start().ok());
        auto runUntil = [&](const std::function<bool()>& done) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done()) {
                if (std::chrono::steady_clock::now() > until) return false;
                w.loop.advanceFrames(1);
                w.runtime->web().http().waitForActivity(std::chrono::milliseconds(1));
            }
            return true;
        };
        auto signedIn = [] {
            return LudoGame::App::instance && LudoGame::App::instance->user().has_value();
        };
        ASSERT_TRUE(runUntil([&] { return LudoGame::LobbyView::instance && signedIn(); }))
            << "the stored token did not sign in";

        auto pushToken = [&] {
            auto st = (*db)->prepare("SELECT token FROM push_tokens WHERE user_name = ?");
            if (!st) return std::string("no statement: ") + st.error();
            st->bind(1, std::string_view("rhea@example.com"));
            return st->step() == server::Statement::Step::Row ? st->text(0) : std::string();
        };
        // The stale token of an earlier run is replaced by the one the push
        // channel issues, which reaches the account whether it comes before
        // the login or after it.
        ASSERT_TRUE(runUntil([&] {
            const std::string issued = w.runtime->messaging().token();
            return !issued.empty() && pushToken() == issued;
        })) << "no push registration of the issued token";
        EXPECT_NE(pushToken(), "device-token-7");
        EXPECT_EQ(store.get(LudoGame::Constants::PKeys::Token), pushToken());

        accounts.revokeToken(token);
        int profiles = 0;
        LudoGame::ApiManager::instance->getProfile([&](const Ludo::model::User&) { ++profiles; });
        ASSERT_TRUE(runUntil([&] { return !signedIn(); })) << "still signed in with a dead token";
        EXPECT_EQ(profiles, 0);
        EXPECT_EQ(store.get(LudoGame::Constants::PKeys::ACCESS_TOKEN), "");
        w.advance(0.5);
        ASSERT_NE(LudoGame::MessageView::instance, nullptr);
        EXPECT_TRUE(LudoGame::MessageView::instance->node().activeInHierarchy());
        EXPECT_EQ(LudoGame::MessageView::instance->message->text(),
                  "You have been logged out.\n Please log in again.");
        EXPECT_EQ(w.shown("logOutButton"), nullptr);
    }
    backend.stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace e2e
