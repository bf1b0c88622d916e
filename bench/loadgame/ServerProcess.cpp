/*
 * Runs a game server in a forked child and steers it through three pipes: the child sends its port
 * up the first, blocks on the second until it closes, and sends its count of failed accepts up the
 * third. startServerProcess() leaves the pid and the parent's pipe ends in a ServerRun, which
 * stopServerProcess() later uses up. readProc() can sample the child in between.
 */
#include "ServerProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "server/game/GameServer.h"

namespace loadgame {

using namespace std::chrono_literals;

std::chrono::milliseconds Pace::clientMin() const {
    return realistic ? 500ms : 50ms;
}

std::chrono::milliseconds Pace::clientMax() const {
    return realistic ? 1500ms : 150ms;
}

ProcStats readProc(pid_t pid) {
    ProcStats s;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) s.rssMiB = std::stod(line.substr(6)) / 1024.0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The program name in field 2 may itself hold spaces or ')', so fields are counted only after
    // the last ')'. Skipping two characters lands on field 3; fields 14 and 15 are user and system
    // time.
    const auto close = text.rfind(')');
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // The kernel counts in clock ticks: 250 ticks at 100 per second give 2.5 s.
    s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return s;
}

namespace {

// The child: a game server until the parent closes the pipe.
[[noreturn]] void runServer(int portPipe, int stopPipe, int reportPipe,
                            const std::string& databaseUrl, const std::string& serverId,
                            const Pace& pace, int connectionsPerAddress) {
    server::game::GameServerSettings s;
    s.tickInterval = std::chrono::milliseconds(pace.tickMs);
    s.bindAddress = "127.0.0.1";
    s.port = 0;
    s.databasePath = databaseUrl;
    s.lobby.serverId = serverId;
    s.limits.maxPerAddress = connectionsPerAddress;
    s.lobby.passwordIterations = 1000;  // registration of thousands of clients; not a hashing test
    s.lobby.signIn.signUpsPerAddress.freeTries = 1'000'000;
    auto& m = s.lobby.match;
    m.playerWait = 60000ms;  // tables fill with the load clients, never with bots
    m.gameWait = 500ms;
    m.initDelay = 500ms;
    if (!pace.realistic) {
        m.moveDelay = 300ms;
        m.noMoveDelay = 300ms;
    }
    platform::SystemClock clock;
    server::game::GameServer gameServer(s, clock);
    std::uint16_t port = 0;
    // A failed start leaves 0, which still goes up the pipe, so the parent is not kept waiting.
    if (gameServer.start()) port = gameServer.port();
    (void)!write(portPipe, &port, sizeof port);
    char c;
    while (read(stopPipe, &c, 1) > 0) {
    }
    const std::uint64_t failures = gameServer.acceptFailures();
    gameServer.stop();
    (void)!write(reportPipe, &failures, sizeof failures);
    // Skips the exit handlers and unflushed stdio buffers that the child inherited from the parent
    // at the fork.
    _exit(0);
}

}  // namespace

ServerRun startServerProcess(const Pace& pace, int connectionsPerAddress,
                             const ServerDatabase& database) {
    ServerRun run;
    run.dir = std::filesystem::temp_directory_path() /
              ("ludo-load-" + std::to_string(getpid()) + "-" + database.serverId);
    std::filesystem::remove_all(run.dir);
    std::filesystem::create_directories(run.dir);
    run.databaseUrl =
        database.databaseUrl.empty() ? (run.dir / "ludo.db").string() : database.databaseUrl;
    int portPipe[2], stopPipe[2], reportPipe[2];
    if (pipe(portPipe) != 0 || pipe(stopPipe) != 0 || pipe(reportPipe) != 0) return run;
    run.child = fork();
    if (run.child == 0) {
        close(portPipe[0]);
        // A write end left open in the child itself would keep its read from ever reaching end of
        // file.
        close(stopPipe[1]);
        close(reportPipe[0]);
        runServer(portPipe[1], stopPipe[0], reportPipe[1], run.databaseUrl, database.serverId, pace,
                  connectionsPerAddress);
    }
    // With this copy closed, a child that dies before writing its port ends the read below instead
    // of blocking it.
    close(portPipe[1]);
    close(stopPipe[0]);
    close(reportPipe[1]);
    run.stopWrite = stopPipe[1];
    run.reportRead = reportPipe[0];
    if (read(portPipe[0], &run.port, sizeof run.port) != sizeof run.port) run.port = 0;
    close(portPipe[0]);
    return run;
}

std::uint64_t stopServerProcess(ServerRun& run) {
    std::uint64_t failures = 0;
    // Must precede the read: the child reports only once this pipe has ended, and the read waits
    // for that report.
    if (run.stopWrite >= 0) close(run.stopWrite);
    if (run.reportRead >= 0) {
        if (read(run.reportRead, &failures, sizeof failures) != sizeof failures) failures = 0;
        close(run.reportRead);
    }
    if (run.child > 0) waitpid(run.child, nullptr, 0);
    std::filesystem::remove_all(run.dir);
    return failures;
}

}  // namespace loadgame
