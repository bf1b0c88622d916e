// ludo-loadgame: figures for the game server under load, on loopback only.
//
//   ludo-loadgame idle    [--connections 10000] [--seconds 20]
//   ludo-loadgame [--realistic] matches [--matches 1000] [--seconds 60]
//
// The server runs in a child process (its own file-descriptor budget, its
// memory and CPU read from /proc) on 127.0.0.1 with a fresh database in a
// temporary folder; the clients run in this process on a few Asio threads.
// Every run is bounded by --seconds and stops by itself.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include "LoadClient.h"
#include "server/common/Database.h"
#include "server/common/GameCatalog.h"
#include "server/game/GameServer.h"

namespace {

using namespace std::chrono_literals;
using loadgame::Clock;

struct ProcStats {
    double rssMiB = 0;
    double cpuSeconds = 0;
};

ProcStats readProc(pid_t pid) {
    ProcStats s;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) s.rssMiB = std::stod(line.substr(6)) / 1024.0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return s;
}

void raiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The child: a game server until the parent closes the pipe.
// How fast the play goes. Fast: short server delays and clients that answer
// within 50-150 ms, a stress well above people's pace. Realistic: the
// server's default move delays and clients that take 0.5-1.5 s.
struct Pace {
    int tickMs = 20;
    bool realistic = false;
    std::chrono::milliseconds clientMin() const { return realistic ? 500ms : 50ms; }
    std::chrono::milliseconds clientMax() const { return realistic ? 1500ms : 150ms; }
};

[[noreturn]] void runServer(int portPipe, int stopPipe, const std::filesystem::path& dir,
                            const Pace& pace) {
    server::game::GameServerSettings s;
    s.tickInterval = std::chrono::milliseconds(pace.tickMs);
    s.bindAddress = "127.0.0.1";
    s.port = 0;
    s.databasePath = (dir / "ludo.db").string();
    s.lobby.passwordIterations = 1000;  // registration of thousands of clients; not a hashing test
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
    if (gameServer.start()) port = gameServer.port();
    (void)!write(portPipe, &port, sizeof port);
    char c;
    while (read(stopPipe, &c, 1) > 0) {
    }
    gameServer.stop();
    _exit(0);
}

struct Run {
    pid_t child = -1;
    int stopWrite = -1;
    std::uint16_t port = 0;
    std::filesystem::path dir;
};

Run startServerProcess(const Pace& pace) {
    Run run;
    run.dir = std::filesystem::temp_directory_path() / ("ludo-load-" + std::to_string(getpid()));
    std::filesystem::remove_all(run.dir);
    std::filesystem::create_directories(run.dir);
    int portPipe[2], stopPipe[2];
    if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) return run;
    run.child = fork();
    if (run.child == 0) {
        close(portPipe[0]);
        close(stopPipe[1]);
        runServer(portPipe[1], stopPipe[0], run.dir, pace);
    }
    close(portPipe[1]);
    close(stopPipe[0]);
    run.stopWrite = stopPipe[1];
    if (read(portPipe[0], &run.port, sizeof run.port) != sizeof run.port) run.port = 0;
    close(portPipe[0]);
    return run;
}

void stopServerProcess(Run& run) {
    if (run.stopWrite >= 0) close(run.stopWrite);
    if (run.child > 0) waitpid(run.child, nullptr, 0);
    std::filesystem::remove_all(run.dir);
}

struct ClientThreads {
    explicit ClientThreads(int n) {
        for (int i = 0; i < n; ++i) {
            ios.push_back(std::make_unique<boost::asio::io_context>(1));
            stats.push_back(std::make_unique<loadgame::ClientStats>());
        }
    }
    void run() {
        for (auto& io : ios) {
            guards.emplace_back(boost::asio::make_work_guard(*io));
            threads.emplace_back([&io] { io->run(); });
        }
    }
    void stop() {
        for (std::size_t i = 0; i < ios.size(); ++i)
            boost::asio::post(*ios[i], [this, i] {
                for (auto& c : clients)
                    if (c.second == i) c.first->stop();
            });
        guards.clear();
        std::this_thread::sleep_for(300ms);  // let the posted stops run
        for (auto& io : ios) io->stop();
        for (auto& t : threads) t.join();
    }
    loadgame::ClientStats total() const {
        loadgame::ClientStats t;
        for (const auto& s : stats) {
            t.sent += s->sent;
            t.received += s->received;
            t.pongs += s->pongs;
            t.gamesFinished += s->gamesFinished;
            t.errors += s->errors;
            t.diceToPinMs.insert(t.diceToPinMs.end(), s->diceToPinMs.begin(), s->diceToPinMs.end());
        }
        return t;
    }

    std::vector<std::unique_ptr<boost::asio::io_context>> ios;
    std::vector<std::unique_ptr<loadgame::ClientStats>> stats;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    std::vector<std::pair<std::shared_ptr<loadgame::LoadClient>, std::size_t>> clients;
};

// Starts `count` clients in batches, so that the listen queue never overflows.
template <class MakePlan>
bool launch(ClientThreads& t, int count, std::uint16_t port, MakePlan makePlan,
            Clock::time_point giveUp) {
    for (int i = 0; i < count; ++i) {
        const std::size_t thread = static_cast<std::size_t>(i) % t.ios.size();
        auto client =
            std::make_shared<loadgame::LoadClient>(*t.ios[thread], makePlan(i), *t.stats[thread]);
        t.clients.emplace_back(client, thread);
        boost::asio::post(*t.ios[thread], [client, port] { client->start(port); });
        if ((i + 1) % 500 == 0) {
            // Wait until this batch is greeted.
            for (;;) {
                int greeted = 0;
                for (const auto& c : t.clients) greeted += c.first->connected() ? 1 : 0;
                if (greeted >= i + 1 - 50) break;
                if (Clock::now() > giveUp) return false;
                std::this_thread::sleep_for(20ms);
            }
        }
    }
    return true;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

int idle(int connections, int seconds, const Pace& pace) {
    Run run = startServerProcess(pace);
    if (run.port == 0) return 1;
    std::this_thread::sleep_for(200ms);
    const ProcStats before = readProc(run.child);
    ClientThreads t(2);
    t.run();
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const bool launched = launch(
        t, connections, run.port,
        [&](int i) {
            loadgame::ClientPlan plan;
            plan.mode = loadgame::ClientPlan::Mode::Idle;
            plan.firstPing = std::chrono::milliseconds(i * 7000 / std::max(connections, 1));
            return plan;
        },
        deadline);
    const auto connectedAt = Clock::now();
    const ProcStats loaded = readProc(run.child);
    std::this_thread::sleep_until(std::max(deadline, connectedAt + 8s));
    const ProcStats after = readProc(run.child);
    const double window = std::chrono::duration<double>(Clock::now() - connectedAt).count();
    t.stop();
    stopServerProcess(run);
    const auto total = t.total();
    int connected = 0;
    for (const auto& c : t.clients) connected += c.first->connected() ? 1 : 0;
    std::printf("idle: %d of %d connections greeted%s\n", connected, connections,
                launched ? "" : " (gave up waiting)");
    std::printf(
        "server RSS %.1f MiB before, %.1f MiB with the connections: %.1f KiB per connection\n",
        before.rssMiB, loaded.rssMiB,
        (loaded.rssMiB - before.rssMiB) * 1024.0 / std::max(connected, 1));
    std::printf("pings answered %llu in %.1f s, server CPU %.1f%% of one core, errors %llu\n",
                static_cast<unsigned long long>(total.pongs), window,
                100.0 * (after.cpuSeconds - loaded.cpuSeconds) / window,
                static_cast<unsigned long long>(total.errors));
    return connected == connections ? 0 : 1;
}

int matches(int matchCount, int seconds, int threads, const Pace& pace) {
    Run run = startServerProcess(pace);
    if (run.port == 0) return 1;
    int game = 0;
    {
        auto db = server::Database::open((run.dir / "ludo.db").string());
        if (!db) return 1;
        for (const auto& g : server::GameCatalog(**db).list(false))
            if (g.gameType == server::GameType::FUN && g.maxPlayer == 4 && !game) game = g.id;
    }
    ClientThreads t(threads);
    t.run();
    const auto started = Clock::now();
    const auto until = started + std::chrono::seconds(seconds);
    const int clients = matchCount * 4;
    // Seating everyone takes a while; the figures count from when all sit.
    auto measureFrom = std::make_shared<std::atomic<Clock::rep>>(
        Clock::time_point::max().time_since_epoch().count());
    launch(
        t, clients, run.port,
        [&](int i) {
            loadgame::ClientPlan plan;
            plan.mode = loadgame::ClientPlan::Mode::Play;
            plan.email = "load" + std::to_string(i) + "@example.com";
            plan.gameId = game;
            plan.minDelay = pace.clientMin();
            plan.maxDelay = pace.clientMax();
            plan.playUntil = until;
            plan.measureFrom = measureFrom;
            return plan;
        },
        until);
    for (;;) {
        int seated = 0;
        for (const auto& c : t.clients) seated += c.first->seated() ? 1 : 0;
        if (seated == clients || Clock::now() > until) break;
        std::this_thread::sleep_for(50ms);
    }
    const auto seatedAt = Clock::now();
    measureFrom->store(seatedAt.time_since_epoch().count());
    const ProcStats atStart = readProc(run.child);
    const ProcStats clientsAtStart = readProc(getpid());
    std::this_thread::sleep_until(until);
    const ProcStats atEnd = readProc(run.child);
    const ProcStats clientsAtEnd = readProc(getpid());
    const double window = std::chrono::duration<double>(Clock::now() - seatedAt).count();
    t.stop();
    stopServerProcess(run);
    auto total = t.total();
    std::vector<double> latency = std::move(total.diceToPinMs);
    std::printf(
        "matches: %d four-seat matches (%s pace), %d clients on %d threads, seated after %.1f s\n",
        matchCount, pace.realistic ? "realistic" : "fast", clients, threads,
        std::chrono::duration<double>(seatedAt - started).count());
    std::printf(
        "window %.1f s: %.0f messages/s (%.0f to the server, %.0f from it), %llu games finished\n",
        window, static_cast<double>(total.sent + total.received) / window,
        static_cast<double>(total.sent) / window, static_cast<double>(total.received) / window,
        static_cast<unsigned long long>(total.gamesFinished));
    const std::size_t samples = latency.size();
    const double p50 = percentile(latency, 0.50);
    const double p99 = percentile(latency, 0.99);
    std::printf(
        "DiceClickRequest -> PIN_TURN_EVENT: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu rolls)\n",
        p50, p99, latency.empty() ? 0.0 : latency.back(), samples);
    std::printf(
        "server: CPU %.1f%% of one core, RSS %.1f MiB at start of window, %.1f MiB at end; errors "
        "%llu\n",
        100.0 * (atEnd.cpuSeconds - atStart.cpuSeconds) / window, atStart.rssMiB, atEnd.rssMiB,
        static_cast<unsigned long long>(total.errors));
    std::printf("clients: CPU %.1f%% of one core, RSS %.1f MiB at end\n",
                100.0 * (clientsAtEnd.cpuSeconds - clientsAtStart.cpuSeconds) / window,
                clientsAtEnd.rssMiB);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load figures for the game server (loopback only)"};
    app.require_subcommand(1);
    int connections = 10000, idleSeconds = 20, matchCount = 1000, matchSeconds = 60, threads = 4;
    Pace pace;
    app.add_flag("--realistic", pace.realistic, "people's pace instead of the fast stress");
    app.add_option("--tick-ms", pace.tickMs, "the server's timer tick (default 20)")
        ->check(CLI::Range(1, 100));
    auto* idleCmd = app.add_subcommand("idle", "idle connections pinging every 7 s");
    idleCmd->add_option("--connections", connections)->check(CLI::Range(1, 15000));
    idleCmd->add_option("--seconds", idleSeconds)->check(CLI::Range(1, 300));
    auto* matchCmd = app.add_subcommand("matches", "four-seat matches played by client bots");
    matchCmd->add_option("--matches", matchCount)->check(CLI::Range(1, 2000));
    matchCmd->add_option("--seconds", matchSeconds)->check(CLI::Range(5, 600));
    matchCmd->add_option("--threads", threads)->check(CLI::Range(1, 16));
    CLI11_PARSE(app, argc, argv);
    raiseFileLimit();
    if (idleCmd->parsed()) return idle(connections, idleSeconds, pace);
    return matches(matchCount, matchSeconds, threads, pace);
}
