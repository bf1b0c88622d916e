/*
 * Drives the api command inside the test process against a local HTTPS peer and checks what it
 * sends, prints and returns. A test scripts the peer's replies, completes the options that the
 * fixture prepared and calls run(), which returns the exit code and leaves the command's text in
 * two string streams. The peer keeps a record of the requests it received, and that record grows
 * over the runs of one test, so a second run's request is found at index 1.
 */
#include "cli/ApiCommand.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/io/HttpsPeer.h"

namespace LudoCli {
namespace {

using testpeer::Reply;

constexpr const char* kSecret = "2468013579";

class ApiCommandTest : public ::testing::Test {
  protected:
    // The process id and the test's name keep the directories of parallel runs apart. The peer is
    // a member, so it is already built when its address and certificate path are read here.
    ApiCommandTest() {
        dataDir = std::filesystem::temp_directory_path() /
                  ("api-cli-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataDir);
        options.dataDir = dataDir;
        options.baseUrl = peer.baseUrl();
        options.caFile = peer.certFile().string();
        options.secret = kSecret;
        options.appVersion = "0.1.0";
        options.waitSeconds = 20;
    }
    ~ApiCommandTest() override { std::filesystem::remove_all(dataDir); }

    // Empties both streams first, so that a test with several runs checks the text of the latest
    // one alone.
    ApiExit run() {
        out.str("");
        err.str("");
        return runApi(options, out, err);
    }

    testpeer::HttpsPeer peer{kSecret};
    std::filesystem::path dataDir;
    ApiOptions options;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ApiCommandTest, GetSendsPairsInTheSignedQueryAndPrintsStatusAndBody) {
    peer.on("GET", "/api/v2/shop/chips", Reply{200, R"({"status":true})"});
    options.method = "GET";
    options.path = "api/v2/shop/chips";
    options.pairs = {"platform=Android"};
    EXPECT_EQ(run(), ApiExit::Ok) << err.str();
    EXPECT_EQ(out.str(), "HTTP 200 OK\n{\"status\":true}\n");
    const auto request = peer.requests().at(0);
    EXPECT_TRUE(request.signatureOk);
    EXPECT_TRUE(request.target.starts_with("/api/v2/shop/chips?platform=Android&_version=0.1.0&"))
        << request.target;
    EXPECT_EQ(request.query.at(1).first, "_version");
}

TEST_F(ApiCommandTest, PostSendsAFormOrAMultipartBodyWithTheFile) {
    peer.on("POST", "/api/v1/user/profile", Reply{200, "{}"});
    options.method = "POST";
    options.path = "/api/v1/user/profile";
    // The second pair has two equals signs: it is split at the first, giving the name note and the
    // value "a=b c".
    options.pairs = {"token=abc", "note=a=b c"};
    EXPECT_EQ(run(), ApiExit::Ok) << err.str();
    auto request = peer.requests().at(0);
    EXPECT_EQ(request.form, (testpeer::Pairs{{"token", "abc"}, {"note", "a=b c"}}));
    EXPECT_TRUE(request.signatureOk);

    const auto file = dataDir / "card.png";
    std::ofstream(file, std::ios::binary) << "png-bytes";
    options.file = file;
    EXPECT_EQ(run(), ApiExit::Ok) << err.str();
    request = peer.requests().at(1);
    ASSERT_EQ(request.parts.size(), 3u);
    EXPECT_EQ(request.parts[0].fileName, "card.png");
    EXPECT_EQ(request.parts[0].data, "png-bytes");
    EXPECT_TRUE(request.signatureOk);
}

TEST_F(ApiCommandTest, DefaultsComeFromTheSettingsFile) {
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before run() needs them.
    std::ofstream(dataDir / "settings.json")
        << R"({"apiBaseUrl":")" << peer.baseUrl() << R"(","secretKey":")" << kSecret
        << R"(","caFile":")" << peer.certFile().string() << R"("})";
    options.baseUrl.reset();
    options.caFile.reset();
    options.secret.reset();
    peer.on("GET", "/api/v1/appsetting", Reply{200, "ok"});
    options.method = "GET";
    options.path = "api/v1/appsetting";
    EXPECT_EQ(run(), ApiExit::Ok) << err.str();
    EXPECT_TRUE(peer.requests().at(0).signatureOk);
}

TEST_F(ApiCommandTest, FailuresAndBadInputHaveTheirExitCodes) {
    peer.on("GET", "/boom", Reply{500, "stack"});
    options.method = "GET";
    options.path = "boom";
    EXPECT_EQ(run(), ApiExit::HttpError);
    EXPECT_EQ(out.str(), "HTTP 500 Internal Server Error\nstack\n");

    int closed = 0;
    {
        // Port 0 lets the system choose a free port; the acceptor closes with the block, so
        // nothing listens there when the command connects.
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor acceptor(io,
                                                {boost::asio::ip::make_address("127.0.0.1"), 0});
        closed = acceptor.local_endpoint().port();
    }
    options.path = "https://127.0.0.1:" + std::to_string(closed) + "/x";
    EXPECT_EQ(run(), ApiExit::Unavailable);
    EXPECT_TRUE(err.str().starts_with("Error: ")) << err.str();
    EXPECT_EQ(out.str(), "");

    options.path = "boom";
    options.caFile = "";
    EXPECT_EQ(run(), ApiExit::Unavailable);
    EXPECT_NE(err.str().find("certificate"), std::string::npos) << err.str();

    options.pairs = {"novalue"};
    EXPECT_EQ(run(), ApiExit::Usage);
    options.pairs = {};
    options.file = dataDir / "missing.bin";
    options.method = "POST";
    EXPECT_EQ(run(), ApiExit::NoFile);
    // The one counted request is the first, to /boom: the absolute URL went to the closed port,
    // and the certificate failure, the pair without an equals sign and the missing file gave the
    // peer no request.
    EXPECT_EQ(peer.count(), 1u);
}

}  // namespace
}  // namespace LudoCli
