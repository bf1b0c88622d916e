/*
 * Runs the backend inside the test process and talks to it over HTTPS as a client would. Each test
 * builds its settings on a fresh temporary folder, starts a backend and asks for the ports it
 * really got, since these may differ from the ones requested. The settings reply ties the two
 * servers together: the game port it names must be that of the same backend. Restarts and port
 * conflicts are tried with a second backend or with sockets held by the test.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "server/backend/EmbeddedBackend.h"
#include "server/common/SecureRandom.h"
#include "server/web/WebTestClient.h"

namespace server::backend {
namespace {

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A loopback port held open by the test, so that the backend must take another.
struct HeldPort {
    HeldPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one at bind.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 1);
        // Only getsockname tells which port was picked; it comes in network byte order and is
        // converted below.
        socklen_t size = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
    }
    ~HeldPort() { ::close(fd); }
    int fd = -1;
    std::uint16_t port = 0;
};

class EmbeddedBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-embedded-" + randomHex(6));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Port 0 asks for any free port; another number is a wish that the backend may replace if it
    // is taken.
    EmbeddedBackendSettings settings(std::uint16_t gamePort, std::uint16_t webPort) {
        auto s = loopbackBackendSettings(folder / "backend", "1112223334");
        s.game.port = gamePort;
        s.web.port = webPort;
        return s;
    }
    std::filesystem::path folder;
};

TEST_F(EmbeddedBackendTest, ServesSettingsThatNameItsOwnGameServer) {
    EmbeddedBackend backend(settings(0, 0));
    ASSERT_TRUE(backend.start());
    ASSERT_NE(backend.gamePort(), 0);
    ASSERT_NE(backend.webPort(), 0);
    EXPECT_EQ(backend.baseUrl(), "https://127.0.0.1:" + std::to_string(backend.webPort()) + "/");
    EXPECT_TRUE(std::filesystem::exists(backend.caFile()));
    EXPECT_TRUE(std::filesystem::exists(folder / "backend" / "ludo.db"));

    {
        webtest::WebTestClient client(backend.webPort(), backend.caFile().string(), "1112223334");
        const auto reply = client.get("/api/v1/appsetting");
        ASSERT_EQ(reply.status, 200) << reply.body;
        const auto& server = reply.json["data"]["servers"][0];
        EXPECT_EQ(server["host"], backend.host());
        EXPECT_EQ(server["tcp"], backend.gamePort());
    }

    backend.stop();
    // A second stop must do no harm.
    backend.stop();
    EXPECT_FALSE(backend.running());
}

TEST_F(EmbeddedBackendTest, ARestartKeepsItsCertificateAndDatabase) {
    std::string certificate;
    {
        EmbeddedBackend first(settings(0, 0));
        ASSERT_TRUE(first.start());
        certificate = fileText(first.caFile());
        // A second handle on the same database file, opened while the backend is running, stores
        // an account for the restart to find.
        auto db = Database::open((folder / "backend" / "ludo.db").string());
        ASSERT_TRUE(db);
        AccountStore accounts(**db, systemWallClock(), 1000);
        ASSERT_TRUE(accounts.registerAccount({"keep@example.com", "secret123", "K", "", "", ""}));
    }
    // The first backend was destroyed at the end of the block, so this one starts on the files it
    // left behind.
    EmbeddedBackend second(settings(0, 0));
    ASSERT_TRUE(second.start());
    EXPECT_EQ(fileText(second.caFile()), certificate);
    auto db = Database::open((folder / "backend" / "ludo.db").string());
    ASSERT_TRUE(db);
    EXPECT_TRUE(AccountStore(**db, systemWallClock(), 1000).byUserName("keep@example.com"));
}

TEST_F(EmbeddedBackendTest, PortsOfAnotherRunningBackendAreNotShared) {
    EmbeddedBackend first(settings(0, 0));
    ASSERT_TRUE(first.start());
    // A folder of its own gives the second backend another certificate and database; only the
    // requested ports collide.
    const auto otherFolder = folder / "second";
    auto s = loopbackBackendSettings(otherFolder, "1112223334");
    s.game.port = first.gamePort();
    s.web.port = first.webPort();
    EmbeddedBackend second(std::move(s));
    ASSERT_TRUE(second.start());
    EXPECT_NE(second.gamePort(), first.gamePort());
    EXPECT_NE(second.webPort(), first.webPort());
    // Every connection to the second reaches the second: its own certificate.
    for (int i = 0; i < 4; ++i) {
        // The client is given the second's certificate, and the reply must name the second's game
        // port. Several rounds are made because a port shared by two listeners could answer
        // correctly now and then by chance.
        webtest::WebTestClient client(second.webPort(), second.caFile().string(), "1112223334");
        EXPECT_EQ(client.get("/api/v1/appsetting").json["data"]["servers"][0]["tcp"],
                  second.gamePort());
    }
}

TEST_F(EmbeddedBackendTest, TakenPortsFallBackToFreeOnes) {
    // Both sockets stay open until the end of the test, so neither port can become free while the
    // backend starts.
    HeldPort game;
    HeldPort web;
    EmbeddedBackend backend(settings(game.port, web.port));
    ASSERT_TRUE(backend.start());
    EXPECT_NE(backend.gamePort(), game.port);
    EXPECT_NE(backend.webPort(), web.port);
    webtest::WebTestClient client(backend.webPort(), backend.caFile().string(), "1112223334");
    // The reply must carry the port actually taken, not the one from the settings.
    EXPECT_EQ(client.get("/api/v1/appsetting").json["data"]["servers"][0]["tcp"],
              backend.gamePort());
}

}  // namespace
}  // namespace server::backend
