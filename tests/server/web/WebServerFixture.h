#pragma once
// A web server on loopback for one test: a fresh data folder, a generated
// certificate, port 0, and a second database connection through which the
// test makes accounts and reads balances. Stopped and removed at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/SecureRandom.h"
#include "server/web/WebServer.h"
#include "server/web/WebTestClient.h"

namespace webtest {

class WebServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("ludo-web-" + server::randomHex(6));
        std::filesystem::create_directories(folder_);
        settings_.bindAddress = "127.0.0.1";
        settings_.port = 0;
        settings_.dataDir = folder_.string();
        settings_.databasePath = (folder_ / "ludo.db").string();
        settings_.secretKey = "5550001234";
        settings_.gamePort = 7999;
        adjust(settings_);
        server_ = std::make_unique<server::web::WebServer>(settings_, serverClock());
        auto started = server_->start();
        ASSERT_TRUE(started) << started.error();
        auto db = server::Database::open(settings_.databasePath);
        ASSERT_TRUE(db) << db.error();
        db_ = std::move(*db);
        accounts_ = std::make_unique<server::AccountStore>(*db_, server::systemWallClock(), 1000);
        client_ = clientAt(serverClock());
    }
    void TearDown() override {
        client_.reset();
        if (server_) server_->stop();
        accounts_.reset();
        db_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Settings changes of a test suite, before the server starts.
    virtual void adjust(server::web::WebServerSettings&) {}
    // The server's calendar clock, which the test client's `_t` follows.
    virtual server::WallClock serverClock() { return server::systemWallClock(); }
    // Another client of this server, whose `_t` comes from `clock`.
    std::unique_ptr<WebTestClient> clientAt(WebTestClient::Clock clock) {
        return std::make_unique<WebTestClient>(server_->port(), server_->certFile().string(),
                                               settings_.secretKey, std::move(clock));
    }

    // A new account and an access token for it.
    std::pair<server::Account, std::string> makeAccount(const std::string& email) {
        auto account = accounts_->registerAccount({email, "secret123", "Player One", "", "", ""});
        EXPECT_TRUE(account) << account.error();
        return {*account, *accounts_->issueToken(account->id)};
    }
    server::Account reload(std::int64_t id) { return *accounts_->byId(id); }
    void give(std::int64_t id, server::Wallet wallet, double units) {
        ASSERT_TRUE(server::Ledger(*db_, server::systemWallClock())
                        .change(id, wallet, server::moneyFromUnits(units), "test", ""));
    }

    std::filesystem::path folder_;
    server::web::WebServerSettings settings_;
    std::unique_ptr<server::web::WebServer> server_;
    std::unique_ptr<server::Database> db_;
    std::unique_ptr<server::AccountStore> accounts_;
    std::unique_ptr<WebTestClient> client_;
};

}  // namespace webtest
