/*
 * Drives a running web server over HTTPS with signed requests and checks the replies, the stored
 * rows and the pages it hands out. Each test gets its own server, data folder and client from
 * WebServerFixture. The usual path is to seed accounts or money through the test's own database
 * connection, call the server through client_, then read the reply and often the database again.
 * Two kinds of refusal are kept apart throughout: a wrong signature or an unknown address shows in
 * the HTTP status, while a token or shop refusal arrives as HTTP 200 or is read from the JSON
 * fields. Derived suites change the settings through adjust, which runs before the server starts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "server/common/MatchRecordStore.h"
#include "server/web/Certificate.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

// The length is given because the text holds NUL bytes, at which a plain C string would end after
// the first 8 bytes. It keeps the first 29 bytes of the literal, so the last letters are cut off;
// a change to the text needs a look at this number too.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR-rest-of-a-picture", 29);

using WebServerTest = WebServerFixture;

TEST_F(WebServerTest, AppSettingNamesTheGameServerOfThisBackend) {
    const Reply reply = client_->get("/api/v1/appsetting");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    ASSERT_TRUE(reply.json.is_object()) << reply.body;
    EXPECT_EQ(reply.json["status"], true);
    const Json& data = reply.json["data"];
    for (const char* key : {"minVersion", "maxVersion", "message", "apkUrl", "maintenance"}) {
        EXPECT_TRUE(data.contains(key)) << key;
    }
    // The count is asserted before the element is read, so a reply without servers ends the test
    // here instead of indexing an empty array.
    ASSERT_EQ(data["servers"].size(), 1u);
    const Json& server = data["servers"][0];
    EXPECT_EQ(server["name"], "ludo");
    EXPECT_EQ(server["host"], "127.0.0.1");
    // Comes from gamePort in the fixture's settings, so the two numbers have to change together.
    EXPECT_EQ(server["tcp"], 7999);
}

TEST_F(WebServerTest, AQueryOfTheAddressIsPartOfTheSignature) {
    EXPECT_EQ(client_->get("/api/v1/appsetting?platform=Android").status, 200);
    // Signed without the platform pair that goes on the wire: refused.
    auto [wire, query] = client_->target("/api/v1/appsetting");
    // The address from target() already has a query, so the extra pair is joined with an
    // ampersand. The signature covers the pairs in `query` alone, which is what makes the sent
    // address and the signed text differ.
    const Reply refused =
        client_->raw("GET", wire + "&platform=Android",
                     WebTestClient::signatureHeaders(sign(client_->secret(), {}, query)), "", "");
    EXPECT_EQ(refused.status, 401);
}

TEST_F(WebServerTest, RequestsWithoutTheRightSignatureAreRefused) {
    // Called once for the whole test: each call yields a new time, and `good` fits just the
    // address made here.
    auto [wire, query] = client_->target("/api/v1/user/profile");
    const Pairs form = {{"token", "abc"}};
    const std::string good = sign(client_->secret(), form, query);
    struct Case {
        const char* name;
        httplib::Headers headers;
        std::string body;
    };
    // Each case departs from the accepted request at the end in one respect: the headers, the
    // secret, the body or the letter case of the signature. A refusal can so be traced to that one
    // difference.
    const Case cases[] = {
        {"no headers", {}, "token=abc"},
        {"only Authorization", {{"Authorization", good}}, "token=abc"},
        {"only Token-Hash", {{"Token-Hash", good}}, "token=abc"},
        {"other secret", WebTestClient::signatureHeaders(sign("9999999999", form, query)),
         "token=abc"},
        {"body changed", WebTestClient::signatureHeaders(good), "token=abd"},
        {"field added", WebTestClient::signatureHeaders(good), "token=abc&x=1"},
        {"upper-case hex", WebTestClient::signatureHeaders([&] {
             // Works on a copy, as `good` is still needed below. The cast to unsigned char comes
             // first because toupper has no defined result for negative char values.
             std::string s = good;
             for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return s;
         }()),
         "token=abc"},
    };
    for (const auto& c : cases) {
        const Reply reply =
            client_->raw("POST", wire, c.headers, c.body, "application/x-www-form-urlencoded");
        EXPECT_EQ(reply.status, 401) << c.name;
        // The fallback is the opposite of what is expected, so a reply that lacks the field fails
        // as well.
        EXPECT_EQ(reply.json.value("status", true), false) << c.name;
        EXPECT_EQ(reply.json.value("code", 0), 401) << c.name;
    }
    // The same request signed rightly passes the check (and meets the token rule).
    const Reply passed = client_->raw("POST", wire, WebTestClient::signatureHeaders(good),
                                      "token=abc", "application/x-www-form-urlencoded");
    // The token "abc" belongs to nobody, yet the HTTP status is 200: once the signature holds, the
    // token's refusal is told by the code in the JSON body.
    EXPECT_EQ(passed.status, 200);
    EXPECT_EQ(passed.json["code"], 403);
}

TEST_F(WebServerTest, ProfileNeedsALiveToken) {
    auto [account, token] = makeAccount("ann@example.com");
    const Reply ok = client_->post("/api/v1/user/profile", {{"token", token}});
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(ok.json["status"], true);
    EXPECT_EQ(ok.json["data"]["userName"], "ann@example.com");
    EXPECT_EQ(ok.json["data"]["id"], account.id);
    EXPECT_EQ(ok.json["data"]["token"], token);
    // The reply is built from an account record, so this guards against the password going out
    // with the other fields.
    EXPECT_FALSE(ok.json["data"].contains("password"));

    // Returns the JSON code, with 0 for a missing one, and checks on the way that the refusal
    // still travels as HTTP 200.
    const auto refusedWith = [this](const Pairs& form) {
        const Reply r = client_->post("/api/v1/user/profile", form);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.json["status"], false);
        return r.json.value("code", 0);
    };
    EXPECT_EQ(refusedWith({{"token", "0123abcd"}}), 403) << "unknown";
    EXPECT_EQ(refusedWith({}), 403) << "missing";
    // The same token was accepted at the top of this test, so the 403 that follows can come from
    // nothing but the revocation.
    accounts_->revokeToken(token);
    EXPECT_EQ(refusedWith({{"token", token}}), 403) << "revoked";
}

TEST_F(WebServerTest, ATokenThatCannotBeReadIsNotAnExpiredSession) {
    auto [account, token] = makeAccount("down@example.com");
    // The drop goes through the test's own connection to the server's database file, so the
    // running server meets it at its next token check. The token must be issued before this line.
    ASSERT_TRUE(db_->execFixed("DROP TABLE tokens").ok());  // the database fails under the check
    const Reply r = client_->post("/api/v1/user/profile", {{"token", token}});
    EXPECT_EQ(r.json.value("code", 0), 500);  // not 403: the app keeps its session
    EXPECT_EQ(r.json.value("message", ""), server::kStorageUnavailable);
}

TEST_F(WebServerTest, ShopItemsAndPromotions) {
    const Reply all = client_->get("/api/v1/inventory/all");
    ASSERT_EQ(all.status, 200);
    EXPECT_EQ(all.json["status"], true);
    // Guards the indexing below, and the later request for item 2 counts on that item being in
    // stock.
    ASSERT_GE(all.json["data"].size(), 2u);
    EXPECT_EQ(all.json["data"][0]["id"], 1);
    EXPECT_EQ(all.json["data"][0]["prefabId"], "default");

    const Reply one = client_->get("/api/v1/inventory/2");
    EXPECT_EQ(one.json["status"], true);
    EXPECT_EQ(one.json["data"]["id"], 2);
    EXPECT_EQ(one.json["data"]["payType"], 0);
    const Reply missing = client_->get("/api/v1/inventory/999");
    EXPECT_EQ(missing.json["status"], false);
    // An item that does not exist is a 404 in the JSON body.
    EXPECT_EQ(missing.json["code"], 404);

    // Both lists are read by the same code in the app's terms: an array whose entries carry
    // popImg. The asserts on array and content come before the first entry is touched.
    for (const char* path : {"/api/v1/welcome", "/api/v1/ads"}) {
        const Reply r = client_->get(path);
        EXPECT_EQ(r.json["status"], true) << path;
        ASSERT_TRUE(r.json["data"].is_array()) << path;
        ASSERT_FALSE(r.json["data"].empty()) << path;
        EXPECT_TRUE(r.json["data"][0].contains("popImg")) << path;
    }
    const Reply emoji = client_->get("/api/v1/emoji/all");
    EXPECT_EQ(emoji.json["status"], true);
    ASSERT_FALSE(emoji.json["data"].empty());
    EXPECT_TRUE(emoji.json["data"][0]["prefabId"].is_string());

    // The path brings its own query, which target() splits into pairs and signs together with the
    // app's parameters.
    const Reply waterfall = client_->get(
        "/adsapi/v1/ads/waterfall-setting/"
        "com.tavolinworks.ludo.android?winner=True&min10Spend=False");
    EXPECT_EQ(waterfall.json["status"], true);
    ASSERT_EQ(waterfall.json["data"].size(), 1u);
    EXPECT_TRUE(waterfall.json["data"][0]["adUnits"].is_object());
    EXPECT_EQ(waterfall.json["data"][0]["appId"], "com.tavolinworks.ludo.android");
}

TEST_F(WebServerTest, BuyingTakesThePriceThroughTheLedger) {
    auto [account, token] = makeAccount("buyer@example.com");
    // 25 is chosen against the prices used below: it covers item 2 at 20 and leaves 5, too little
    // for item 4 at 10.
    give(account.id, server::Wallet::Diamond, 25);
    const auto buy = [&](int id) {
        return client_->post("/api/v1/inventory/buy/" + std::to_string(id), {{"token", token}});
    };
    const Reply bought = buy(2);  // 20 diamonds
    ASSERT_EQ(bought.status, 200);
    EXPECT_EQ(bought.json["status"], true) << bought.body;
    EXPECT_EQ(reload(account.id).diamond, server::moneyFromUnits(5));
    // The balance alone would not show how it changed. The last ledger row must carry the price as
    // a negative amount, -20, and the balance it led to, 25 - 20 = 5.
    const auto entries = server::Ledger(*db_, server::systemWallClock()).entriesOf(account.id);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().amount, -server::moneyFromUnits(20));
    EXPECT_EQ(entries.back().balanceAfter, server::moneyFromUnits(5));

    // With 5 diamonds left the price of 20 could not be paid either, so this message also fixes
    // the order of the checks: ownership is decided before the balance.
    const Reply again = buy(2);
    EXPECT_EQ(again.json["status"], false);
    EXPECT_EQ(again.json["message"], "You already own this item.");
    const Reply tooDear = buy(4);  // 10 diamonds, 5 left
    EXPECT_EQ(tooDear.json["status"], false);
    EXPECT_EQ(tooDear.json["message"], "You do not have enough diamonds.");
    const Reply coins = buy(3);  // 500 coins, none held
    EXPECT_EQ(coins.json["message"], "You do not have enough coins.");
    // Three refused purchases later both balances are as they were after the first one: 5
    // diamonds, and the chips the account had when it was made.
    EXPECT_EQ(reload(account.id).diamond, server::moneyFromUnits(5));
    EXPECT_EQ(reload(account.id).chips, account.chips);

    const Reply owned = client_->post("/api/v1/inventory/purchased", {{"token", token}});
    EXPECT_EQ(owned.json["status"], true);
    // Exactly one entry, so neither the repeated nor the unaffordable purchases left anything
    // behind.
    ASSERT_EQ(owned.json["data"].size(), 1u);
    EXPECT_EQ(owned.json["data"][0]["inventory"]["id"], 2);
    EXPECT_TRUE(owned.json["data"][0]["expireAt"].is_string());

    // An unknown token and a missing one are answered alike.
    EXPECT_EQ(client_->post("/api/v1/inventory/buy/2", {{"token", "nope"}}).json["code"], 403);
    EXPECT_EQ(client_->post("/api/v1/inventory/purchased", {}).json["code"], 403);
}

TEST_F(WebServerTest, RecentMatchesAreThePlayersOwnLatestFirst) {
    auto [ann, annToken] = makeAccount("ann@example.com");
    auto [bob, bobToken] = makeAccount("bob@example.com");
    std::int64_t now = 1767225600000;
    // The clock lambda holds `now` by reference, so the store sees each step the loop below makes.
    // A copy would give all three matches one time and leave their order open.
    server::MatchRecordStore records(*db_, [&now] { return now; });
    fairplay::MatchRecord header;
    header.game.gameType = "FUN";
    for (const char* room : {"room-1-1", "room-1-2", "room-1-3"}) {
        header.room = room;
        now += 1000;
        // The name is turned into a std::string because comparing two char pointers would compare
        // addresses. Ann is left out of the second match, which gives her two matches and Bob
        // three.
        const std::vector<std::int64_t> people = std::string(room) == "room-1-2"
                                                     ? std::vector<std::int64_t>{bob.id}
                                                     : std::vector<std::int64_t>{ann.id, bob.id};
        // The 500 is the match's length in milliseconds; the start time is worked out from it, as
        // checked below.
        ASSERT_TRUE(records.keep(header, 500, {R"({"t":0,"e":"end","p":-1})"}, people));
    }
    const Reply mine = client_->post("/api/v1/match/recent", {{"token", annToken}});
    ASSERT_EQ(mine.json["status"], true) << mine.json.dump();
    ASSERT_EQ(mine.json["data"].size(), 2u);
    // Latest first, with room-1-2 missing because Ann did not play in it.
    EXPECT_EQ(mine.json["data"][0]["roomName"], "room-1-3");
    EXPECT_EQ(mine.json["data"][1]["roomName"], "room-1-1");
    auto record = fairplay::readRecord(mine.json["data"][0]["record"].get<std::string>());
    ASSERT_TRUE(record) << record.error();
    // The clock moved 1000 three times before the last match was kept, which gives ...603000 as
    // its end. Less the length of 500 the start is ...602500.
    EXPECT_EQ(record->endedAt, 1767225603000);
    EXPECT_EQ(record->startedAt, 1767225602500);
    EXPECT_EQ(client_->post("/api/v1/match/recent", {{"token", bobToken}}).json["data"].size(), 3u);
    EXPECT_EQ(client_->post("/api/v1/match/recent", {}).json["code"], 403);
}

TEST_F(WebServerTest, PushTokenInstallReportAndForgottenPassword) {
    makeAccount("push@example.com");
    EXPECT_EQ(client_->post("/api/v1/fcm", {{"user.userName", "push@example.com"}, {"token", "t1"}})
                  .json["status"],
              true);
    auto st = db_->prepare("SELECT token FROM push_tokens WHERE user_name = ?");
    ASSERT_TRUE(st);
    // The form gave the name in lower case and the lookup uses upper case, so the two spellings
    // must lead to the same row. Parameters count from 1 here, while the columns read below count
    // from 0.
    st->bind(1, std::string_view("PUSH@example.com"));
    ASSERT_EQ(st->step(), server::Statement::Step::Row);
    EXPECT_EQ(st->text(0), "t1");
    st->reset();  // ends the read, so that later writes are seen

    const Pairs report = {{"appName", "Ludo Tavolin"},
                          {"versionCode", "125"},
                          {"versionName", "1.25"},
                          {"androidVersion", "Linux"},
                          {"phoneModel", "Desktop"},
                          {"platform", "Android"},
                          {"deviceId", "device-1"},
                          {"referrerUrl", ""},
                          {"referrerClickTime", "17664000"},
                          {"appInstallTime", "17664000"},
                          {"instantExperienceLaunched", "false"}};
    EXPECT_EQ(client_->post("/api/v1/installreferrer", report).json["status"], true);
    auto count = db_->prepare("SELECT device_id, report FROM install_reports");
    ASSERT_TRUE(count);
    ASSERT_EQ(count->step(), server::Statement::Step::Row);
    EXPECT_EQ(count->text(0), "device-1");
    // The report is kept as JSON text with its values as strings, hence the quotes around 125.
    EXPECT_NE(count->text(1).find("\"versionCode\":\"125\""), std::string::npos);

    const Reply known = client_->post("/api/v1/forgotpassword", {{"email", "push@example.com"}});
    const Reply unknown = client_->post("/api/v1/forgotpassword", {{"email", "who@example.com"}});
    EXPECT_EQ(known.json["status"], true);
    // Whole bodies are compared, not just the status, so a difference in wording or in an extra
    // field would fail too.
    EXPECT_EQ(known.body, unknown.body) << "nobody learns which addresses have an account";
}

TEST_F(WebServerTest, ProfilePictureIsStoredAndServedBack) {
    auto [account, token] = makeAccount("pic@example.com");
    const Reply reply = client_->multipart(
        "/api/v1/profileimageupdate", {{"token", token}, {"t", "1766400000000"}}, "1.jpg", kPng);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["status"], true) << reply.body;
    const std::string address = reply.json["data"];
    // rfind with position 0 looks at the very start of the text, so a result of 0 means that the
    // address begins with this prefix.
    ASSERT_EQ(address.rfind(server_->baseUrl() + "upload/image/", 0), 0u) << address;
    EXPECT_EQ(reload(account.id).image, address);

    // The base address ends in a slash, which the cut removes along with it; the slash is put back
    // to form a path on this server.
    const std::string path = "/" + address.substr(server_->baseUrl().size());
    // Sent without signature headers: a stored picture is served to a plain GET, unlike the API
    // addresses.
    const Reply served = client_->raw("GET", path, {}, "", "");
    EXPECT_EQ(served.status, 200);
    // The upload was called 1.jpg but holds PNG bytes, so the type has to follow the content and
    // not the name the sender gave.
    EXPECT_EQ(served.contentType, "image/png");
    EXPECT_EQ(served.body, kPng);
    // Browsers must not take a picture for a page or a script.
    EXPECT_EQ(served.headers.count("X-Content-Type-Options"), 1u);
    EXPECT_EQ(served.headers.find("X-Content-Type-Options")->second, "nosniff");

    // A second picture replaces the first, whose file goes.
    const Reply second = client_->multipart("/api/v1/profileimageupdate",
                                            {{"token", token}, {"t", "2"}}, "1.jpg", kPng);
    ASSERT_EQ(second.json["status"], true);
    // The same bytes under the same file name still get a new address. Otherwise the old file
    // could not go while the new one stays.
    EXPECT_NE(second.json["data"], address);
    EXPECT_EQ(client_->raw("GET", path, {}, "", "").status, 404);
    EXPECT_EQ(reload(account.id).image, second.json["data"]);
}

TEST_F(WebServerTest, APictureOfManyRecordsArrivesWhole) {
    // Far larger than one TLS record, sent in one go: the server must read
    // on while the bytes are already there.
    auto [account, token] = makeAccount("big-picture@example.com");
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4);
    // Adds the low byte of i * 31 until 1,500,000 bytes are reached. As 31 is odd, each run of 256
    // steps passes through all byte values, NUL and line ends included, and a lost or shifted
    // piece shows in the comparison. At up to 16,384 bytes a record, the picture needs at least 92
    // of them.
    for (int i = 0; jpeg.size() < 1500 * 1000; ++i) jpeg += static_cast<char>(i * 31);
    const Reply reply = client_->multipart("/api/v1/profileimageupdate",
                                           {{"token", token}, {"t", "1"}}, "1.jpg", jpeg);
    ASSERT_EQ(reply.json.value("status", false), true) << reply.status << " " << reply.body;
    const std::string address = reply.json["data"];
    const Reply served =
        client_->raw("GET", "/" + address.substr(server_->baseUrl().size()), {}, "", "");
    // Compares the picture as it comes back, so the test covers the way in, the file and the way
    // out.
    EXPECT_EQ(served.body, jpeg);
}

TEST_F(WebServerTest, PagesEscapeWhatPlayersWrote) {
    auto [account, token] = makeAccount("page@example.com");
    ASSERT_TRUE(accounts_->updateProfile(account.id, "<script>x</script>", ""));
    give(account.id, server::Wallet::Chips, 100000);
    const Reply board = client_->raw("GET", "/ludo/leaderboard", {}, "", "");
    EXPECT_EQ(board.status, 200);
    EXPECT_EQ(board.contentType, "text/html; charset=utf-8");
    EXPECT_NE(board.body.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    // Looks through the whole page, not just the player's row. A script tag of the page's own,
    // written without attributes, would make this fail as well.
    EXPECT_EQ(board.body.find("<script>"), std::string::npos);
    EXPECT_EQ(client_->raw("GET", "/privacy", {}, "", "").status, 200);
    const Reply referral = client_->raw("GET", "/referral/42", {}, "", "");
    EXPECT_EQ(referral.status, 200);
    EXPECT_NE(referral.body.find("42"), std::string::npos);
    // The last part of the address has to be a number; other text is treated as an unknown page.
    EXPECT_EQ(client_->raw("GET", "/referral/abc", {}, "", "").status, 404);
}

TEST_F(WebServerTest, UnknownAddressesAreJsonReplies) {
    const Reply reply = client_->get("/api/v1/nothing-here");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json.value("status", true), false);
    EXPECT_EQ(reply.json.value("code", 0), 404);
}

namespace webtest {
namespace {

// Gives the server a certificate and key made beforehand. They lie in a folder of their own, so a
// certificate the server made itself in the data folder could be told from them.
class ConfiguredCertificateTest : public WebServerFixture {
  protected:
    void adjust(server::web::WebServerSettings& s) override {
        // Possible at this point because SetUp creates folder_ before it calls adjust, and the
        // server is built after it returns.
        auto made = server::web::ensureCertificate(folder_ / "own", {"127.0.0.1"});
        ASSERT_TRUE(made);
        s.certFile = made->certFile.string();
        s.keyFile = made->keyFile.string();
    }
};

TEST_F(ConfiguredCertificateTest, AConfiguredCertificateIsUsedAndNoneIsMade) {
    EXPECT_EQ(server_->certFile(), folder_ / "own" / "web-cert.pem");
    // The data folder is where a certificate would have been made, so its absence shows that the
    // configured pair was taken instead.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "web-cert.pem"));
    EXPECT_EQ(client_->get("/api/v1/appsetting").status, 200);

    // adjust wrote both paths into settings_, so the copy still names the certificate after its
    // key is cleared. Such a half pair must stop the start, not fall back to a generated
    // certificate. Port 0 keeps this second server off the port of the running one.
    auto half = settings_;
    half.port = 0;
    half.keyFile.clear();
    server::web::WebServer refused(half);
    EXPECT_FALSE(refused.start());
}

}  // namespace
}  // namespace webtest

// The promotions' own folder (here the app's built art) answers for the
// pictures the server names; other uploads still come from the data folder.
class PromotionPicturesTest : public WebServerFixture {
  protected:
    // The folder comes from a macro set by the build, so the test reads the art that the app
    // itself is built with.
    void adjust(server::web::WebServerSettings& s) override { s.promotionDir = LUDO_PROMOTION_DIR; }
};

TEST_F(PromotionPicturesTest, EveryPictureTheWelcomeAndAdRepliesNameIsServed) {
    std::vector<std::string> names;
    for (const char* path : {"/api/v1/welcome", "/api/v1/ads"}) {
        const Reply r = client_->get(path);
        ASSERT_TRUE(r.json["data"].is_array()) << path;
        for (const auto& ad : r.json["data"]) {
            for (const char* field : {"img", "popImg"}) {
                // A missing field counts as an empty name and is skipped, as an entry need not
                // have both pictures.
                const std::string name = ad.value(field, "");
                if (!name.empty()) names.push_back(name);
            }
        }
    }
    // Keeps the loop below from passing with nothing to check.
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        const Reply picture = client_->get("/upload/homebanner/" + name);
        EXPECT_EQ(picture.status, 200) << name;
        EXPECT_EQ(picture.contentType, "image/png") << name;
        // The first four bytes are compared as well, since a type header alone would not show that
        // a picture was sent.
        EXPECT_EQ(picture.body.substr(0, 4), "\x89PNG") << name;
    }
    EXPECT_EQ(client_->get("/upload/homebanner/nothing.png").status, 404);
    // A name that climbs out of the folder must end as not found, just like a name that does not
    // exist.
    EXPECT_EQ(client_->get("/upload/homebanner/../welcome.png").status, 404);
}

}  // namespace
}  // namespace webtest
