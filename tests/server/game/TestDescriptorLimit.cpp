// The game server out of file descriptors: in a child process whose
// descriptor limit the test lowers once the server runs, the clients beyond
// the limit wait in the listen queue while the connections already open are
// served, accepting pauses instead of failing again and again (which spun
// the thread that serves everyone), and a waiting client is greeted once a
// descriptor is free and the pause is over. The child's clock is a fake
// clock the test steps through a pipe.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "server/game/ServerFixture.h"

namespace server::game::test {
namespace {

// Descriptors left for connections once the server runs.
constexpr int kRoom = 4;

// The descriptor limit that leaves `room` descriptors free: new descriptors
// take the lowest free numbers, and the limit bounds the numbers.
rlim_t limitLeaving(int room) {
    std::set<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        open.insert(std::stoi(entry.path().filename().string()));
    int fd = 0;
    for (int left = room; left > 0; ++fd)
        if (!open.count(fd)) --left;
    return static_cast<rlim_t>(fd);
}

// The child: a server on a fake clock, with few descriptors to spare,
// answering one-byte commands: 'f' its accept failures, 's' a second later,
// 'q' stop.
[[noreturn]] void serveAtTheLimit(const GameServerSettings& settings, int out, int in) {
    platform::FakeClock clock;
    GameServer server(settings, clock);
    std::uint64_t reply = 0;
    if (server.start()) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limitLeaving(kRoom);
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) reply = server.port();
    }
    (void)!write(out, &reply, sizeof reply);
    char command = 0;
    while (read(in, &command, 1) == 1 && command != 'q') {
        if (command == 's') clock.step(platform::Seconds(1));
        reply = server.acceptFailures();
        (void)!write(out, &reply, sizeof reply);
    }
    server.stop();
    _exit(0);
}

class DescriptorLimitTest : public ServerFixture {
  protected:
    void TearDown() override {
        if (child_ > 0) {
            (void)!write(toChild_, "q", 1);
            close(toChild_);
            close(fromChild_);
            waitpid(child_, nullptr, 0);
        }
        ServerFixture::TearDown();
    }
    // Starts the child; the port it serves on.
    std::uint16_t startChild() {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return 0;
        child_ = fork();
        if (child_ == 0) {
            close(up[0]);
            close(down[1]);
            serveAtTheLimit(settings, up[1], down[0]);
        }
        close(up[1]);
        close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
        return static_cast<std::uint16_t>(ask(0));
    }
    // Sends `command` ('f', 's'; 0 only reads); the child's answer.
    std::uint64_t ask(char command) {
        if (command != 0) (void)!write(toChild_, &command, 1);
        std::uint64_t answer = 0;
        if (read(fromChild_, &answer, sizeof answer) != sizeof answer) return 0;
        return answer;
    }
    static bool greeted(TestClient& c, std::chrono::milliseconds within) {
        auto hello = c.next(within);
        return hello && hello->command == "_connection";
    }
    static bool ping(TestClient& c) {
        c.send("_ping_pong");
        auto pong = c.next();
        return pong && pong->command == "_ping_pong";
    }

    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

TEST_F(DescriptorLimitTest, AcceptingPausesAtTheLimitAndTheOpenConnectionsGoOn) {
    const std::uint16_t port = startChild();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<TestClient>> open;
    std::unique_ptr<TestClient> waiting;
    for (int i = 0; i < 4 * kRoom && !waiting; ++i) {
        auto c = std::make_unique<TestClient>(settings.codec);
        ASSERT_TRUE(c->connect(port));
        if (greeted(*c, 500ms))
            open.push_back(std::move(c));
        else
            waiting = std::move(c);  // in the listen queue
    }
    ASSERT_TRUE(waiting) << "the limit was never reached";
    ASSERT_FALSE(open.empty());

    const std::uint64_t failed = ask('f');
    EXPECT_GE(failed, 1u);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ping(*open[i % open.size()]));
    EXPECT_EQ(ask('f'), failed) << "accepting again and again at the limit";

    open.front().reset();  // a descriptor comes free once the server sees it
    bool welcomed = false;
    for (int second = 0; second < 20 && !welcomed; ++second) {
        ask('s');
        welcomed = greeted(*waiting, 250ms);
    }
    EXPECT_TRUE(welcomed);
    EXPECT_TRUE(ping(*open.back()));
}

}  // namespace
}  // namespace server::game::test
