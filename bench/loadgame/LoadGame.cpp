// ludo-loadgame: figures for the game server under load, on loopback only.
//
//   ludo-loadgame idle    [--connections 10000] [--seconds 20]
//   ludo-loadgame [--realistic] matches [--matches 1000] [--seconds 60]
//                 [--servers N --database-url postgresql://...]
//
// The server runs in a child process (see ServerProcess.h); `--servers N`
// runs N of them over one shared database, each four clients in a row
// seated on one of them. Idle clients
// run in client processes of up to 15000 connections each (every process
// has its own descriptor budget), from as many loopback addresses
// (127.0.0.1, .2, ...) as the ephemeral ports need, 20000 connections each;
// playing clients run in this process on a few Asio threads. Every run is
// bounded by --seconds and stops by itself.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include "LoadClient.h"
#include "ServerProcess.h"
#include "server/common/Database.h"
#include "server/common/GameCatalog.h"

namespace {

using namespace std::chrono_literals;
using loadgame::Clock;
using loadgame::Pace;
using loadgame::readProc;

// Raises the soft descriptor limit to the hard one, which needs no privilege. Child processes
// inherit the result, so this has to run before the first fork.
void raiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Returns the soft limit now in force, or 0 if it cannot be read.
rlim_t fileLimit() {
    rlimit limit{};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 0;
}

constexpr int kConnectionsPerProcess = 15000;
constexpr int kConnectionsPerSource = 20000;

std::string sourceFor(int client) {
    return "127.0.0." + std::to_string(1 + client / kConnectionsPerSource);
}

// A set of loops with one thread and one ClientStats each. As a client touches only the figures of
// its own thread, they need no locks. The order is run(), launch(), stop(), and only then total().
// The number of loops is fixed by the constructor, since the threads keep references to the
// elements of ios.
struct ClientThreads {
    explicit ClientThreads(int n) {
        for (int i = 0; i < n; ++i) {
            ios.push_back(std::make_unique<boost::asio::io_context>(1));
            stats.push_back(std::make_unique<loadgame::ClientStats>());
        }
    }
    void run() {
        for (auto& io : ios) {
            // The guard keeps run() from returning while its loop has no client yet.
            guards.emplace_back(boost::asio::make_work_guard(*io));
            threads.emplace_back([&io] { io->run(); });
        }
    }
    void stop() {
        // Each client is closed on the loop that serves it, because its socket and timers may be
        // in use there. The second half of each pair in clients names that loop.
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
    // Adds up plain, unlocked counters, so the threads must have been joined by stop() first.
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
// Client i goes to `ports[(i / 4) % ports.size()]`: each four in a row to
// one server, so that every server seats whole tables.
template <class MakePlan>
bool launch(ClientThreads& t, int count, const std::vector<std::uint16_t>& ports, MakePlan makePlan,
            Clock::time_point giveUp) {
    // Clients go round the threads one by one but round the servers in fours: with two ports,
    // clients 0 to 3 use the first, 4 to 7 the second and 8 to 11 the first again.
    for (int i = 0; i < count; ++i) {
        const std::size_t thread = static_cast<std::size_t>(i) % t.ios.size();
        const std::uint16_t port = ports[static_cast<std::size_t>(i / 4) % ports.size()];
        auto client =
            std::make_shared<loadgame::LoadClient>(*t.ios[thread], makePlan(i), *t.stats[thread]);
        t.clients.emplace_back(client, thread);
        // The lambda owns a reference to the client and calls start() on the client's own loop,
        // where all its later handlers run too.
        boost::asio::post(*t.ios[thread], [client, port] { client->start(port); });
        if ((i + 1) % 500 == 0) {
            // Wait until this batch is greeted.
            for (;;) {
                int greeted = 0;
                for (const auto& c : t.clients) greeted += c.first->connected() ? 1 : 0;
                // Up to 50 clients may still be missing, so a few slow or failed ones do not hold
                // up the rest: after 500 starts 450 must be greeted, after 1000 starts 950. A last
                // batch of fewer than 500 is not waited for.
                if (greeted >= i + 1 - 50) break;
                if (Clock::now() > giveUp) return false;
                std::this_thread::sleep_for(20ms);
            }
        }
    }
    return true;
}

// Sorts the caller's vector in place, which matches() relies on when it takes the last element as
// the maximum. The index is rounded down: with 100 samples, p = 0.99 gives 98.01 and so element
// 98. An empty vector gives 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Sent through a pipe as raw bytes. Both ends come from the same program by fork, so they agree on
// the layout.
struct IdleFigures {
    std::uint64_t greeted = 0;
    std::uint64_t pongs = 0;  // answered so far
    std::uint64_t errors = 0;
};

// A client process: `count` idle clients from client number `first` on;
// reports its figures once they are all greeted (or the time is up), again
// on each byte from `stopPipe`, and a last time when the tool closes it.
[[noreturn]] void runIdleClients(int first, int count, int total, std::uint16_t port,
                                 Clock::time_point giveUp, int reportPipe, int stopPipe) {
    ClientThreads t(2);
    t.run();
    launch(
        t, count, {port},
        [&](int i) {
            loadgame::ClientPlan plan;
            plan.mode = loadgame::ClientPlan::Mode::Idle;
            // Spreads the first pings evenly over 7 s across all processes, so that they do not
            // arrive in one burst: of 10000 clients, number 5000 first pings after 3500 ms.
            plan.firstPing = std::chrono::milliseconds((first + i) * 7000LL / std::max(total, 1));
            plan.source = sourceFor(first + i);
            return plan;
        },
        giveUp);
    const auto figures = [&t] {
        IdleFigures f;
        for (const auto& c : t.clients) f.greeted += c.first->connected() ? 1 : 0;
        // Each thread's figures are read on that thread.
        for (std::size_t i = 0; i < t.ios.size(); ++i) {
            std::promise<std::pair<std::uint64_t, std::uint64_t>> read;
            // Waiting on the future makes this thread see the values the loop thread read. It
            // returns only while that loop is running.
            auto done = read.get_future();
            boost::asio::post(*t.ios[i], [&read, &stats = *t.stats[i]] {
                read.set_value({stats.pongs, stats.errors});
            });
            const auto [pongs, errors] = done.get();
            f.pongs += pongs;
            f.errors += errors;
        }
        return f;
    };
    // This first report is sent unasked; idle() waits for it to learn that the launch here is
    // over.
    const IdleFigures greeted = figures();
    (void)!write(reportPipe, &greeted, sizeof greeted);
    char c;
    // read() gives 0 once every copy of the pipe's write end is closed, which ends the loop.
    while (read(stopPipe, &c, 1) > 0) {
        const IdleFigures now = figures();
        (void)!write(reportPipe, &now, sizeof now);
    }
    // Has to come before t.stop(): a stopped loop would not run the posted read, and the wait for
    // it would not end.
    const IdleFigures last = figures();
    t.stop();
    (void)!write(reportPipe, &last, sizeof last);
    // Leaves without exit handlers and without flushing stdio buffers copied from the parent,
    // which could print its output twice.
    _exit(0);
}

// The parent's side of one client process: report is the read end for its figures, stop the write
// end whose closing tells it to finish.
struct ClientProcess {
    pid_t pid = -1;
    int report = -1;
    int stop = -1;
    int count = 0;
};

// Forks the client processes, then measures the server between two readings of its process
// figures. Each client process sends one report when launched, one when asked and one when its
// stop pipe closes, and these reads must keep to that order. Returns 0 only if every connection
// was greeted.
int idle(int connections, int seconds, const Pace& pace) {
    loadgame::ServerRun run = loadgame::startServerProcess(pace, connections);
    if (run.port == 0) return 1;
    std::this_thread::sleep_for(200ms);
    // The baseline for memory per connection, so it is read before any client exists.
    const loadgame::ProcStats before = readProc(run.child);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<ClientProcess> processes;
    for (int first = 0; first < connections; first += kConnectionsPerProcess) {
        ClientProcess p;
        // The last process takes the remainder: 40000 connections become 15000, 15000 and 10000.
        p.count = std::min(kConnectionsPerProcess, connections - first);
        int report[2], stop[2];
        if (pipe(report) != 0 || pipe(stop) != 0) return 1;
        p.pid = fork();
        if (p.pid == 0) {
            close(report[0]);
            close(stop[1]);
            // The fork also copied the parent's pipe ends for the earlier processes. If a copy of
            // a stop end stayed open here, that process would not see its pipe close.
            for (const auto& other : processes) {
                close(other.report);
                close(other.stop);
            }
            runIdleClients(first, p.count, connections, run.port, deadline, report[1], stop[0]);
        }
        // The parent gives up the child's ends. With its own copy of the report pipe's write end
        // open, a read would hang instead of ending if the child died.
        close(report[1]);
        close(stop[0]);
        p.report = report[0];
        p.stop = stop[1];
        processes.push_back(p);
    }
    int greeted = 0;
    // Blocks until each process has reported its launch. One that died without a report counts as
    // having greeted nobody.
    for (auto& p : processes) {
        IdleFigures f;
        if (read(p.report, &f, sizeof f) == sizeof f) greeted += static_cast<int>(f.greeted);
    }
    // The window starts once every process has launched its clients.
    std::uint64_t pongsBefore = 0;
    for (auto& p : processes) {
        IdleFigures f;
        (void)!write(p.stop, "m", 1);
        if (read(p.report, &f, sizeof f) == sizeof f) pongsBefore += f.pongs;
    }
    const auto connectedAt = Clock::now();
    const loadgame::ProcStats loaded = readProc(run.child);
    // The window lasts at least 8 s, longer than the 7 s between pings, even if connecting used up
    // all of --seconds.
    std::this_thread::sleep_until(std::max(deadline, connectedAt + 8s));
    const loadgame::ProcStats after = readProc(run.child);
    const double window = std::chrono::duration<double>(Clock::now() - connectedAt).count();
    IdleFigures total;
    for (auto& p : processes) {
        // Closing the pipe asks for the last report. It is read before waitpid(), which then only
        // collects the exiting process.
        close(p.stop);
        IdleFigures f;
        if (read(p.report, &f, sizeof f) == sizeof f) {
            total.pongs += f.pongs;
            total.errors += f.errors;
        }
        close(p.report);
        waitpid(p.pid, nullptr, 0);
    }
    const std::uint64_t pauses = loadgame::stopServerProcess(run);
    std::printf(
        "idle: %d of %d connections greeted, from %zu client processes and %d loopback "
        "addresses; descriptor limit %llu per process%s\n",
        greeted, connections, processes.size(),
        (connections + kConnectionsPerSource - 1) / kConnectionsPerSource,
        static_cast<unsigned long long>(fileLimit()),
        greeted == connections ? "" : " (the rest waited in the listen queue)");
    // The growth in memory is divided by the greeted connections: from 10 to 110 MiB with 10000 of
    // them is 10.24 KiB each. The lower bound of 1 avoids a division by zero.
    std::printf(
        "server RSS %.1f MiB before, %.1f MiB with the connections: %.1f KiB per connection; "
        "accept paused %llu times\n",
        before.rssMiB, loaded.rssMiB,
        (loaded.rssMiB - before.rssMiB) * 1024.0 / std::max(greeted, 1),
        static_cast<unsigned long long>(pauses));
    // The pongs counted before the window are taken off. If a last report is missing, the total
    // can be below pongsBefore, and the min() then gives 0 instead of a huge unsigned number. The
    // errors cover the whole run.
    std::printf("pings answered %llu in %.1f s, server CPU %.1f%% of one core, errors %llu\n",
                static_cast<unsigned long long>(total.pongs - std::min(total.pongs, pongsBefore)),
                window, 100.0 * (after.cpuSeconds - loaded.cpuSeconds) / window,
                static_cast<unsigned long long>(total.errors));
    return greeted == connections ? 0 : 1;
}

// Starts the servers, seats four clients per match and measures from the moment all of them sit
// until the time is up. The clients are threads of this process, so their cost is read from its
// own figures, apart from the servers'.
int matches(int matchCount, int seconds, int threads, const Pace& pace, int serverCount,
            const std::string& databaseUrl) {
    // Several servers share the database the URL names; one alone may keep
    // a SQLite file of its own.
    std::vector<loadgame::ServerRun> runs;
    std::vector<std::uint16_t> ports;
    // Last started first: each child holds the pipes of those forked before
    // it, so an earlier one sees its pipe close only once the later ones
    // are gone.
    const auto stopAll = [&runs] {
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            (void)loadgame::stopServerProcess(*run);
    };
    for (int n = 0; n < serverCount; ++n) {
        // Only servers that share a database get an id, "load-1", "load-2" and so on; a single one
        // gets an empty string.
        const std::string id = serverCount > 1 ? "load-" + std::to_string(n + 1) : "";
        runs.push_back(loadgame::startServerProcess(pace, matchCount * 4, {databaseUrl, id}));
        if (runs.back().port == 0) {
            std::fprintf(stderr, "game server %d did not start\n", n + 1);
            stopAll();
            return 1;
        }
        ports.push_back(runs.back().port);
    }
    int game = 0;
    {
        // The URL comes from the started server, as databaseUrl may be empty here. The loop keeps
        // the first four-seat FUN game it finds; game stays 0 if there is none.
        auto db = server::Database::open(runs.front().databaseUrl);
        if (!db) return 1;
        for (const auto& g : server::GameCatalog(**db).list(false))
            if (g.gameType == server::GameType::FUN && g.maxPlayer == 4 && !game) game = g.id;
    }
    // Accounts of an earlier run stay in a shared database: new names.
    const std::string prefix =
        databaseUrl.empty() ? "load" : "load" + std::to_string(getpid()) + "-";
    ClientThreads t(threads);
    t.run();
    const auto started = Clock::now();
    const auto until = started + std::chrono::seconds(seconds);
    const int clients = matchCount * 4;
    // Seating everyone takes a while; the figures count from when all sit.
    auto measureFrom = std::make_shared<std::atomic<Clock::rep>>(
        Clock::time_point::max().time_since_epoch().count());
    launch(
        t, clients, ports,
        [&](int i) {
            loadgame::ClientPlan plan;
            plan.mode = loadgame::ClientPlan::Mode::Play;
            plan.email = prefix + std::to_string(i) + "@example.com";
            plan.gameId = game;
            plan.minDelay = pace.clientMin();
            plan.maxDelay = pace.clientMax();
            plan.playUntil = until;
            plan.measureFrom = measureFrom;
            return plan;
        },
        until);
    // All clients must sit at the same moment, since seated() turns false again when a game ends.
    // Seating uses up run time: 12 s of it in a 60 s run leave a window of 48 s.
    for (;;) {
        int seated = 0;
        for (const auto& c : t.clients) seated += c.first->seated() ? 1 : 0;
        if (seated == clients || Clock::now() > until) break;
        std::this_thread::sleep_for(50ms);
    }
    const auto seatedAt = Clock::now();
    // All plans share this one atomic, so a single store starts the counting in every client.
    measureFrom->store(seatedAt.time_since_epoch().count());
    // Adds up all servers, so the CPU share printed later can exceed 100%: two servers using 30 s
    // each in a 40 s window give 150%.
    const auto serverStats = [&runs] {
        loadgame::ProcStats sum;
        for (const auto& run : runs) {
            const auto s = readProc(run.child);
            sum.rssMiB += s.rssMiB;
            sum.cpuSeconds += s.cpuSeconds;
        }
        return sum;
    };
    const loadgame::ProcStats atStart = serverStats();
    const loadgame::ProcStats clientsAtStart = readProc(getpid());
    std::this_thread::sleep_until(until);
    const loadgame::ProcStats atEnd = serverStats();
    const loadgame::ProcStats clientsAtEnd = readProc(getpid());
    const double window = std::chrono::duration<double>(Clock::now() - seatedAt).count();
    // The clients close before the servers do. The other way round, each would count the lost
    // connection as an error.
    t.stop();
    stopAll();
    auto total = t.total();
    std::vector<double> latency = std::move(total.diceToPinMs);
    std::printf(
        "matches: %d four-seat matches (%s pace) on %d game server%s over %s, %d clients on %d "
        "threads, seated after %.1f s\n",
        matchCount, pace.realistic ? "realistic" : "fast", serverCount, serverCount == 1 ? "" : "s",
        databaseUrl.empty() ? "SQLite" : "one shared database", clients, threads,
        std::chrono::duration<double>(seatedAt - started).count());
    std::printf(
        "window %.1f s: %.0f messages/s (%.0f to the servers, %.0f from them), %llu games "
        "finished\n",
        window, static_cast<double>(total.sent + total.received) / window,
        static_cast<double>(total.sent) / window, static_cast<double>(total.received) / window,
        static_cast<unsigned long long>(total.gamesFinished));
    const std::size_t samples = latency.size();
    // Both calls sort latency, and only after that is latency.back() the maximum, so they have to
    // stay ahead of the printf.
    const double p50 = percentile(latency, 0.50);
    const double p99 = percentile(latency, 0.99);
    std::printf(
        "DiceClickRequest -> PIN_TURN_EVENT: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu rolls)\n",
        p50, p99, latency.empty() ? 0.0 : latency.back(), samples);
    std::printf(
        "servers: CPU %.1f%% of one core, RSS %.1f MiB at start of window, %.1f MiB at end; "
        "errors %llu\n",
        100.0 * (atEnd.cpuSeconds - atStart.cpuSeconds) / window, atStart.rssMiB, atEnd.rssMiB,
        static_cast<unsigned long long>(total.errors));
    std::printf("clients: CPU %.1f%% of one core, RSS %.1f MiB at end\n",
                100.0 * (clientsAtEnd.cpuSeconds - clientsAtStart.cpuSeconds) / window,
                clientsAtEnd.rssMiB);
    return 0;
}

}  // namespace

// Reads the options, raises the descriptor limit before anything forks and runs one of the two
// modes. The exit code is 2 for --servers without a database URL; otherwise it is what the mode
// returns.
int main(int argc, char** argv) {
    CLI::App app{"Load figures for the game server (loopback only)"};
    app.require_subcommand(1);
    int connections = 10000, idleSeconds = 20, matchCount = 1000, matchSeconds = 60, threads = 4;
    Pace pace;
    app.add_flag("--realistic", pace.realistic, "people's pace instead of the fast stress");
    app.add_option("--tick-ms", pace.tickMs, "the server's timer tick (default 20)")
        ->check(CLI::Range(1, 100));
    auto* idleCmd = app.add_subcommand("idle", "idle connections pinging every 7 s");
    idleCmd->add_option("--connections", connections)->check(CLI::Range(1, 200000));
    idleCmd->add_option("--seconds", idleSeconds)->check(CLI::Range(1, 300));
    auto* matchCmd = app.add_subcommand("matches", "four-seat matches played by client bots");
    matchCmd->add_option("--matches", matchCount)->check(CLI::Range(1, 10000));
    matchCmd->add_option("--seconds", matchSeconds)->check(CLI::Range(5, 600));
    matchCmd->add_option("--threads", threads)->check(CLI::Range(1, 16));
    int serverCount = 1;
    std::string databaseUrl;
    matchCmd->add_option("--servers", serverCount, "game-server processes (default 1)")
        ->check(CLI::Range(1, 8));
    matchCmd->add_option("--database-url", databaseUrl,
                         "the database the servers share (postgresql://...); default: a fresh "
                         "SQLite file, for one server only");
    CLI11_PARSE(app, argc, argv);
    raiseFileLimit();
    if (idleCmd->parsed()) return idle(connections, idleSeconds, pace);
    if (serverCount > 1 && databaseUrl.empty()) {
        std::fprintf(stderr, "--servers above 1 needs --database-url\n");
        return 2;
    }
    return matches(matchCount, matchSeconds, threads, pace, serverCount, databaseUrl);
}
