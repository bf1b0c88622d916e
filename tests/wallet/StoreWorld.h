#pragma once
// Store purchases against the real backend on loopback: the embedded
// backend (game server, web server, the store's billing stand-in) in a
// fresh folder, and the app's side of a purchase over a fake-clock frame
// loop: the HTTP and REST clients, the desktop billing with its purchase
// sheet on a stage, and `IAPManager` over a preferences store and
// credential store that outlive it (a "restart" makes a new one over the
// same stores). A signed-in account with its access token stored; the
// backend's database is read through a second connection.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/Shell.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "platform/services/DesktopStoreBilling.h"
#include "platform/services/PurchaseSheet.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/PlayerInput.h"
#include "platform/ui/Stage.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/SecureRandom.h"
#include "session/EpochClock.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "wallet/IAPManager.h"

namespace wallettest {

constexpr const char* kSecret = "4441234567";

class StoreWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-store-" + server::randomHex(6));
        auto s = server::backend::loopbackBackendSettings(folder, kSecret);
        s.game.port = 0;
        s.web.port = 0;
        s.billing.port = 0;
        backend = std::make_unique<server::backend::EmbeddedBackend>(s);
        const auto started = backend->start();
        ASSERT_TRUE(started) << started.error();
        auto db = server::Database::open((folder / "ludo.db").string());
        ASSERT_TRUE(db) << db.error();
        database = std::move(*db);
        server::AccountStore accounts(*database, server::systemWallClock(), 1000);
        auto account =
            accounts.registerAccount({"buyer@example.com", "secret-pw", "Buyer", "", "", ""});
        ASSERT_TRUE(account) << account.error();
        userId = account->id;
        auto token = accounts.issueToken(userId);
        ASSERT_TRUE(token) << token.error();
        store.set(LudoGame::Constants::PKeys::ACCESS_TOKEN, *token);

        http.emplace(loop, platform::io::HttpClient::Options{backend->caFile().string()});
        auto sheetNode = platform::ui::LayoutLoader().loadFile(
            LudoGame::defaultLayoutFolder() / "services" / "purchaseSheet.json", stage.root());
        ASSERT_TRUE(sheetNode) << sheetNode.error();
        sheet = &(*sheetNode)->addComponent<platform::services::PurchaseSheet>();
        startApp(backend->baseUrl());
    }
    void TearDown() override {
        iap.reset();
        billing.reset();
        rest.reset();
        http.reset();
        database.reset();
        if (backend) backend->stop();
        std::filesystem::remove_all(folder);
    }

    // The app's side as a new run starts it, its web requests going to
    // `webBase`; the billing service is initialised as the splash does.
    void startApp(const std::string& webBase) {
        iap.reset();
        billing.reset();
        rest.reset();
        rest.emplace(LudoGame::RestClient::Services{loop, *http, device, epoch},
                     LudoGame::RestClient::Settings{webBase, kSecret, ""});
        billing.emplace(loop, *http,
                        platform::services::DesktopStoreBilling::Settings{backend->billingUrl(),
                                                                          "com.tavolinworks.ludo"});
        iap.emplace(ludo::IAPManager::Services{
            *rest, store, *billing, [this](std::string_view text) { told.emplace_back(text); }});
        iap->InitializePurchasing({});
        ASSERT_TRUE(run([&] { return iap->IsInitialized(); })) << "billing did not start";
    }

    bool run(const std::function<bool()>& done) { return testpeer::runUntil(loop, *http, done); }

    // Frames until nothing is in flight any more.
    void settle() {
        run([&] { return http->inFlight() == 0 && rest->pending() == 0; });
        loop.advanceFrames(2);
    }

    // The pack list, as a store screen fetches it.
    Ludo::model::ShopProduct packList() {
        std::optional<Ludo::model::ShopProduct> list;
        iap->getShopProducts([&](const Ludo::model::ShopProduct& l) { list = l; });
        EXPECT_TRUE(run([&] { return list.has_value(); })) << "no pack list";
        settle();  // the products are registered with the store
        return list.value_or(Ludo::model::ShopProduct{});
    }

    // The sheet's button of that name, pressed as a player does.
    bool press(std::string_view button) {
        if (!run([&] { return sheet->shown(); })) return false;
        return uitest::clickCentre(stage, uitest::shownNode(stage.root(), button));
    }

    server::Account account() {
        return *server::AccountStore(*database, server::systemWallClock(), 1000).byId(userId);
    }
    std::vector<server::LedgerEntry> storeRows() {
        std::vector<server::LedgerEntry> rows;
        for (auto& e : server::Ledger(*database, server::systemWallClock()).entriesOf(userId))
            if (e.reason == "store purchase") rows.push_back(e);
        return rows;
    }

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    std::unique_ptr<server::Database> database;
    std::int64_t userId = 0;
    platform::FakeClock clock{platform::Seconds(1.0 / 60)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LudoGame::LocalStore store{*preferences, credentials};
    platform::device::FixedDeviceInfo device{platform::device::desktopDeviceFacts("1.0")};
    LudoGame::FollowingEpochClock epoch{clock, LudoGame::SystemEpochClock().nowMs()};
    std::optional<platform::io::HttpClient> http;
    platform::services::PurchaseSheet* sheet = nullptr;
    std::optional<LudoGame::RestClient> rest;
    std::optional<platform::services::DesktopStoreBilling> billing;
    std::optional<ludo::IAPManager> iap;
    std::vector<std::string> told;
};

}  // namespace wallettest
