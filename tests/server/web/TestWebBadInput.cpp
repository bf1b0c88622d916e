#include <gtest/gtest.h>

#include <fstream>

#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

class WebBadInputTest : public WebServerFixture {
  protected:
    void adjust(server::web::WebServerSettings& s) override {
        s.maxFormBytes = 2048;
        s.maxUploadBytes = 4096;
        s.contentDir = (folder_ / "content").string();
        std::filesystem::create_directories(folder_ / "content" / "Theme");
        std::ofstream(folder_ / "content" / "Theme" / "board.json") << "{\"theme\":1}";
    }
    // A signed POST whose body is sent as given.
    Reply postBody(const std::string& path, const Pairs& signedFields, const std::string& body,
                   const std::string& type = "application/x-www-form-urlencoded") {
        auto [wire, query] = client_->target(path);
        return client_->raw(
            "POST", wire,
            WebTestClient::signatureHeaders(sign(client_->secret(), signedFields, query)), body,
            type);
    }
    std::int64_t count(const char* sql) {
        auto st = db_->prepare(sql);
        EXPECT_TRUE(st);
        EXPECT_EQ(st->step(), server::Statement::Step::Row);
        return st->int64(0);
    }
};

void expectRefusal(const Reply& r, int status, const std::string& what) {
    EXPECT_EQ(r.status, status) << what << ": " << r.body;
    ASSERT_TRUE(r.json.is_object()) << what << ": " << r.body;
    EXPECT_EQ(r.json.value("status", true), false) << what;
    EXPECT_TRUE(r.json["message"].is_string()) << what;
}

TEST_F(WebBadInputTest, MalformedBodiesAreRefusedAndNothingIsStored) {
    struct Case {
        const char* body;
        const char* type;
        int status;
    };
    const Case cases[] = {
        {"deviceId=a%zz", "application/x-www-form-urlencoded", 400},
        {"deviceId=a&deviceId=b", "application/x-www-form-urlencoded", 400},
        {"deviceId=%", "application/x-www-form-urlencoded", 400},
        {"{\"deviceId\":\"a\"}", "application/json", 415},
        {"--x\r\nbroken", "multipart/form-data; boundary=x", 400},
    };
    for (const auto& c : cases) {
        const Reply r = postBody("/api/v1/installreferrer", {{"deviceId", "a"}}, c.body, c.type);
        EXPECT_GE(r.status, 400) << c.body;
        EXPECT_EQ(r.json.value("status", true), false) << c.body << ": " << r.body;
        if (c.status != 400) {
            EXPECT_EQ(r.status, c.status) << c.body;
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM install_reports"), 0);
}

TEST_F(WebBadInputTest, WrongTypesAndMissingFieldsGetAClearRefusal) {
    for (const char* id : {"abc", "1.5", "-1", "0", "99999999999999999999", "1%20OR%201=1"}) {
        const Reply r = client_->get(std::string("/api/v1/inventory/") + id);
        EXPECT_EQ(r.status, 200) << id;
        EXPECT_EQ(r.json.value("status", true), false) << id;
    }
    auto [account, token] = makeAccount("types@example.com");
    give(account.id, server::Wallet::Diamond, 100);
    for (const char* id : {"two", "2x", "-2"}) {
        const Reply r =
            client_->post(std::string("/api/v1/inventory/buy/") + id, {{"token", token}});
        EXPECT_EQ(r.json.value("status", true), false) << id;
    }
    EXPECT_EQ(reload(account.id).diamond, server::moneyFromUnits(100));

    struct Case {
        const char* path;
        Pairs form;
    };
    const Case cases[] = {
        {"/api/v1/fcm", {{"token", "t"}}},
        {"/api/v1/fcm", {{"user.userName", "types@example.com"}}},
        {"/api/v1/fcm", {{"user.userName", "nobody@example.com"}, {"token", "t"}}},
        {"/api/v1/installreferrer", {{"appName", "x"}}},
        {"/api/v1/forgotpassword", {}},
        {"/api/v1/forgotpassword", {{"email", "not-an-address"}}},
        {"/api/v1/forgotpassword", {{"email", std::string(200, 'a') + "@b.c"}}},
    };
    for (const auto& c : cases) {
        const Reply r = client_->post(c.path, c.form);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.json.value("status", true), false) << c.path << ": " << r.body;
        EXPECT_FALSE(r.json.value("message", std::string()).empty()) << c.path;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM push_tokens"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM install_reports"), 0);
}

TEST_F(WebBadInputTest, OverLongBodiesAndUploads) {
    auto [account, token] = makeAccount("big@example.com");
    const Reply form = client_->post("/api/v1/installreferrer",
                                     {{"deviceId", "d"}, {"phoneModel", std::string(3000, 'x')}});
    expectRefusal(form, 413, "form over its limit");
    const Reply parts = client_->multipart("/api/v1/installreferrer",
                                           {{"deviceId", "d"},
                                            {"phoneModel", std::string(1500, 'x')},
                                            {"appName", std::string(1500, 'y')}},
                                           "", "");
    expectRefusal(parts, 413, "multipart text over the form limit");

    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'p');
    const Reply upload = client_->multipart("/api/v1/profileimageupdate",
                                            {{"token", token}, {"t", "1"}}, "1.jpg", picture);
    expectRefusal(upload, 200, "picture over its limit");
    EXPECT_EQ(upload.json["message"], "The picture is too large.");

    const Reply huge =
        client_->multipart("/api/v1/profileimageupdate", {{"token", token}, {"t", "1"}}, "1.jpg",
                           std::string(20000, 'p'));
    EXPECT_EQ(huge.status, 413) << "the transport's own limit";

    const Reply notPicture = client_->multipart(
        "/api/v1/profileimageupdate", {{"token", token}, {"t", "1"}}, "1.jpg", "<?php evil(); ?>");
    expectRefusal(notPicture, 200, "not a picture");
    const Reply noFile =
        client_->multipart("/api/v1/profileimageupdate", {{"token", token}, {"t", "1"}}, "", "");
    expectRefusal(noFile, 200, "no file");
    const Reply fileElsewhere = client_->multipart("/api/v1/fcm", {{"token", token}}, "1.jpg",
                                                   std::string("\xFF\xD8\xFF", 3));
    expectRefusal(fileElsewhere, 400, "a file where none belongs");

    EXPECT_EQ(reload(account.id).image, account.image);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "upload" / "image") &&
                 !std::filesystem::is_empty(folder_ / "upload" / "image"));
}

TEST_F(WebBadInputTest, FileNamesNeverChooseWhereAnUploadGoes) {
    auto [account, token] = makeAccount("names@example.com");
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg-body";
    for (const char* name : {"../../ludo.db", "/tmp/evil.jpg", "..\\..\\x.jpg"}) {
        const Reply r = client_->multipart("/api/v1/profileimageupdate",
                                           {{"token", token}, {"t", "1"}}, name, jpeg);
        ASSERT_EQ(r.json.value("status", false), true) << name << ": " << r.body;
        const std::string address = r.json["data"];
        const std::string file = address.substr(address.rfind('/') + 1);
        EXPECT_EQ(file.find(".."), std::string::npos);
        EXPECT_EQ(file.substr(file.size() - 4), ".jpg");
        EXPECT_TRUE(std::filesystem::exists(folder_ / "upload" / "image" / file)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.jpg"));
    // The database is still a database.
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE user_name = 'names@example.com'"), 1);
}

TEST_F(WebBadInputTest, PathTricksNeverLeaveTheServedFolders) {
    std::ofstream(folder_ / "secret.txt") << "outside";
    const Reply theme = client_->raw("GET", "/content/Theme/board.json", {}, "", "");
    EXPECT_EQ(theme.status, 200);
    EXPECT_EQ(theme.body, "{\"theme\":1}");
    for (const char* target :
         {"/upload/../ludo.db", "/upload/..%2fludo.db", "/upload/%2e%2e/ludo.db",
          "/upload/image/..%2f..%2fsecret.txt", "/upload/%2e%2e%2fsecret.txt",
          "/upload//etc/passwd", "/upload/.%2e/secret.txt", "/upload/image%00.png",
          "/content/../secret.txt", "/content/Theme/%2e%2e/%2e%2e/secret.txt",
          "/content/..%2f..%2fsecret.txt", "/content/Theme/../../ludo.db"}) {
        const Reply r = client_->raw("GET", target, {}, "", "");
        EXPECT_GE(r.status, 400) << target;
        EXPECT_EQ(r.body.find("outside"), std::string::npos) << target;
        EXPECT_EQ(r.body.find("SQLite"), std::string::npos) << target;
    }
}

TEST_F(WebBadInputTest, SqlTextInFieldsIsOnlyText) {
    auto [account, token] = makeAccount("sql@example.com");
    const std::string sql = "x' OR '1'='1'; DROP TABLE users; --";
    EXPECT_EQ(client_->post("/api/v1/user/profile", {{"token", sql}}).json["code"], 403);
    EXPECT_EQ(client_->post("/api/v1/inventory/purchased", {{"token", "' OR 1=1 --"}}).json["code"],
              403);
    EXPECT_EQ(client_->post("/api/v1/fcm", {{"user.userName", sql}, {"token", sql}})
                  .json.value("status", true),
              false);
    EXPECT_EQ(client_->post("/api/v1/forgotpassword", {{"email", sql + "@x.y"}})
                  .json.value("status", true),
              false);
    // Stored as the text it is.
    EXPECT_EQ(client_->post("/api/v1/installreferrer", {{"deviceId", sql}}).json["status"], true);
    auto st = db_->prepare("SELECT device_id FROM install_reports");
    ASSERT_TRUE(st);
    ASSERT_EQ(st->step(), server::Statement::Step::Row);
    EXPECT_EQ(st->text(0), sql);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(client_->post("/api/v1/user/profile", {{"token", token}}).json["status"], true);
}

}  // namespace
}  // namespace webtest
