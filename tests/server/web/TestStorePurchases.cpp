// Store purchases end to end on the server side: the store's billing
// stand-in sells a pack and signs its receipt; the web server, holding only
// the store's public key, credits the pack through the ledger once and
// leaves a profile notice for the game server. Receipts that were replayed,
// edited, forged, made for another app, another pack kind or another price
// credit nothing.

#include <gtest/gtest.h>

#include <httplib.h>

#include "platform/codec/Base64.h"
#include "server/billing/BillingServer.h"
#include "server/common/Es256Jws.h"
#include "server/common/Ledger.h"
#include "server/common/ProfileNotices.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

using server::Wallet;

class StorePurchases : public WebServerFixture {
  protected:
    void adjust(server::web::WebServerSettings& s) override {
        server::billing::BillingSettings store;
        store.bindAddress = "127.0.0.1";
        store.port = 0;
        store.dataDir = (folder_ / "store").string();
        billing_ = std::make_unique<server::billing::BillingServer>(store);
        const auto started = billing_->start();
        ASSERT_TRUE(started) << started.error();
        s.storePublicKeyFile = billing_->publicKeyFile().string();
    }
    void TearDown() override {
        WebServerFixture::TearDown();
        if (billing_) billing_->stop();
    }

    // A form POST to the store; its JSON reply.
    Json store(const std::string& path, const Pairs& form) {
        httplib::SSLClient client("127.0.0.1", billing_->port());
        client.set_ca_cert_path(billing_->certFile().c_str());
        client.enable_server_certificate_verification(true);
        httplib::Params params(form.begin(), form.end());
        const auto result = client.Post(path.c_str(), params);
        EXPECT_TRUE(result) << path;
        if (!result) return Json();
        auto json = platform::codec::parseJson(result->body);
        return json ? *json : Json();
    }
    // The receipt of a product bought in the store.
    std::string buy(const std::string& productId) {
        const Json order = store("/billing/v1/purchases", {{"packageName", "com.tavolinworks.ludo"},
                                                           {"productId", productId}});
        EXPECT_TRUE(order.contains("receipt")) << order.dump();
        return order.value("receipt", "");
    }
    Reply postReceipt(const std::string& endpoint, const std::string& token,
                      const std::string& receipt) {
        return client_->post(endpoint, {{"accessToken", token},
                                        {"id", "0"},
                                        {"receipt", receipt},
                                        {"packageName", "com.tavolinworks.ludo"},
                                        {"platform", "Linux"}});
    }
    // The store's own signer, for receipts it never sold (other apps, prices).
    server::Es256Signer storeSigner() {
        auto signer = server::Es256Signer::fromPemFile(folder_ / "store" / "store-signing-key.pem");
        EXPECT_TRUE(signer) << signer.error();
        return std::move(signer).value();
    }
    std::vector<server::LedgerEntry> storeRows(std::int64_t user) {
        std::vector<server::LedgerEntry> rows;
        for (auto& e : server::Ledger(*db_, server::systemWallClock()).entriesOf(user))
            if (e.reason == "store purchase") rows.push_back(e);
        return rows;
    }

    static constexpr const char* kChips = "/api/v1/shop/chips/purchase2";
    static constexpr const char* kDiamonds = "/api/v1/shop/diamond/purchase";
    std::unique_ptr<server::billing::BillingServer> billing_;
};

TEST_F(StorePurchases, ThePackListNamesThePacksOfThePlatform) {
    const Reply reply = client_->get("/api/v2/shop/chips?platform=Linux");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["status"], true);
    const Json& chips = reply.json["data"]["chipShops"];
    const Json& diamonds = reply.json["data"]["diamondShops"];
    ASSERT_EQ(chips.size(), 4u) << reply.body;
    ASSERT_EQ(diamonds.size(), 4u);
    EXPECT_EQ(chips[0]["platformProductId"], "chips_5000");
    EXPECT_EQ(chips[0]["chips"], 5000);
    EXPECT_EQ(chips[0]["price"], 49);
    EXPECT_EQ(chips[0]["mrp"], 0);
    EXPECT_EQ(chips[1]["mrp"], 129);
    EXPECT_EQ(diamonds[0]["diamond"], 50);
    EXPECT_TRUE(chips[0]["id"].is_number_integer());
    EXPECT_EQ(client_->get("/api/v2/shop/chips?platform=android").json["data"]["chipShops"].size(),
              4u);
    EXPECT_TRUE(
        client_->get("/api/v2/shop/chips?platform=Atari").json["data"]["chipShops"].empty());
}

TEST_F(StorePurchases, AReceiptCreditsItsPackOnceAndTheGameServerIsToldOfIt) {
    auto [account, token] = makeAccount("buyer@example.com");
    const std::string receipt = buy("chips_5000");
    const Reply credited = postReceipt(kChips, token, receipt);
    ASSERT_EQ(credited.json.value("status", false), true) << credited.body;
    EXPECT_EQ(credited.json["data"]["chips"], 5000);
    EXPECT_EQ(reload(account.id).chips, server::moneyFromUnits(5000));
    const auto rows = storeRows(account.id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reference, "order:" + credited.json["data"]["orderId"].get<std::string>());
    EXPECT_EQ(server::ProfileNotices(*db_, server::systemWallClock()).take(),
              std::vector<std::int64_t>{account.id});

    // The same receipt again, as a replay or a second device would send it.
    const Reply replayed = postReceipt(kChips, token, receipt);
    EXPECT_EQ(replayed.json.value("status", true), false);
    EXPECT_EQ(replayed.json.value("code", 0), 208) << replayed.body;
    auto [other, otherToken] = makeAccount("thief@example.com");
    EXPECT_EQ(postReceipt(kChips, otherToken, receipt).json.value("code", 0), 208);
    EXPECT_EQ(reload(account.id).chips, server::moneyFromUnits(5000));
    EXPECT_EQ(reload(other.id).chips, 0);
    EXPECT_EQ(storeRows(account.id).size(), 1u);

    // A diamond pack goes to the diamond balance.
    ASSERT_EQ(postReceipt(kDiamonds, token, buy("diamonds_120")).json.value("status", false), true);
    EXPECT_EQ(reload(account.id).diamond, server::moneyFromUnits(120));
}

TEST_F(StorePurchases, TheStoreFinishesAPurchaseWhenTheAppAsks) {
    const Json order = store("/billing/v1/purchases", {{"packageName", "com.tavolinworks.ludo"},
                                                       {"productId", "diamonds_50"}});
    ASSERT_TRUE(order.contains("purchaseToken")) << order.dump();
    const Pairs finish = {{"packageName", "com.tavolinworks.ludo"},
                          {"purchaseToken", order["purchaseToken"].get<std::string>()}};
    EXPECT_EQ(store("/billing/v1/consume", finish).value("consumed", false), true);
    EXPECT_EQ(store("/billing/v1/consume", finish).value("consumed", false), true);  // again: fine
    EXPECT_FALSE(store("/billing/v1/consume", {{"packageName", "com.tavolinworks.ludo"},
                                               {"purchaseToken", "no-such-token"}})
                     .contains("consumed"));
    EXPECT_FALSE(store("/billing/v1/purchases",
                       {{"packageName", "com.tavolinworks.ludo"}, {"productId", "chips_1"}})
                     .contains("receipt"));
}

TEST_F(StorePurchases, ReceiptsThatTheStoreDidNotSignAsTheyAreCreditNothing) {
    auto [account, token] = makeAccount("buyer@example.com");
    const std::string genuine = buy("chips_5000");
    const auto dot1 = genuine.find('.');
    const auto dot2 = genuine.rfind('.');
    auto payload = platform::codec::base64UrlDecode(genuine.substr(dot1 + 1, dot2 - dot1 - 1));
    ASSERT_TRUE(payload);
    Json claims = *platform::codec::parseJson(platform::codec::textOf(*payload));
    const auto withClaim = [&](const char* key, Json value) {
        Json c = claims;
        c[key] = std::move(value);
        c["orderId"] = "LTS.made-" + server::randomHex(4);
        return c;
    };
    Json edited = claims;
    edited["productId"] = "chips_100000";
    const std::string editedToken =
        genuine.substr(0, dot1) + "." +
        platform::codec::base64UrlEncode(platform::codec::bytesOf(edited.dump())) +
        genuine.substr(dot2);
    const auto forgerKey = folder_ / "forger-key.pem";
    ASSERT_TRUE(server::ensureEs256KeyPair(forgerKey, folder_ / "forger-public.pem"));
    const server::Es256Signer forger = *server::Es256Signer::fromPemFile(forgerKey);
    const server::Es256Signer storeKey = storeSigner();

    const struct {
        const char* what;
        const char* endpoint;
        std::string receipt;
        int code;
    } cases[] = {
        {"an edited receipt", kChips, editedToken, 400},
        {"a forged receipt", kChips, *forger.sign(withClaim("price", "49.00")), 400},
        {"not a receipt", kChips, "hello", 400},
        {"no receipt", kChips, "", 400},
        {"another app's purchase", kChips, *storeKey.sign(withClaim("packageName", "com.other")),
         400},
        {"a lower price", kChips, *storeKey.sign(withClaim("price", "4.90")), 400},
        {"a product this shop does not sell", kChips,
         *storeKey.sign(withClaim("productId", "chips_999")), 404},
        {"a chip pack sent as diamonds", kDiamonds, genuine, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = postReceipt(c.endpoint, token, c.receipt);
        EXPECT_EQ(reply.json.value("status", true), false) << reply.body;
        EXPECT_EQ(reply.json.value("code", 0), c.code) << reply.body;
    }
    EXPECT_EQ(reload(account.id).chips, 0);
    EXPECT_EQ(reload(account.id).diamond, 0);
    EXPECT_TRUE(storeRows(account.id).empty());
    EXPECT_EQ(postReceipt(kChips, "not-a-token", genuine).json.value("code", 0), 403);
    // The genuine receipt, untouched by all that, still counts once.
    EXPECT_EQ(postReceipt(kChips, token, genuine).json.value("status", false), true);
    EXPECT_EQ(reload(account.id).chips, server::moneyFromUnits(5000));
}

}  // namespace
}  // namespace webtest
