#pragma once
// A game server of a load run, in a child process of its own (its own
// descriptor budget; its memory and CPU read from /proc) on 127.0.0.1 with
// a fresh database in a temporary folder, or on a database it shares with
// the run's other servers. It runs until the tool closes its
// pipe, then tells how often it had to pause accepting.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace loadgame {

// How fast the play goes. Fast: short server delays and clients that answer
// within 50-150 ms, a stress well above people's pace. Realistic: the
// server's default move delays and clients that take 0.5-1.5 s.
struct Pace {
    int tickMs = 20;
    bool realistic = false;
    std::chrono::milliseconds clientMin() const;
    std::chrono::milliseconds clientMax() const;
};

struct ProcStats {
    double rssMiB = 0;
    double cpuSeconds = 0;
};
ProcStats readProc(pid_t pid);

struct ServerRun {
    pid_t child = -1;
    int stopWrite = -1;
    int reportRead = -1;
    std::uint16_t port = 0;
    std::filesystem::path dir;
    std::string databaseUrl;  // what the server opened
};

// Where a server of the run keeps its data: by default a fresh SQLite file
// of its own; with `databaseUrl` a database several servers share, each
// under its own `serverId`.
struct ServerDatabase {
    std::string databaseUrl;
    std::string serverId;
};

// `connectionsPerAddress` lifts the server's cap for clients that share a
// few loopback addresses; sign-ups are not limited either.
ServerRun startServerProcess(const Pace& pace, int connectionsPerAddress,
                             const ServerDatabase& database = {});
// Stops the server; the accepts that failed for want of descriptors.
std::uint64_t stopServerProcess(ServerRun& run);

}  // namespace loadgame
