#pragma once
// `ludo-cli connect`: a headless session against a game server.
//
// It runs the real `ServerManager` and `VNServer` on a frame loop with the
// system clock and no renderer: connects to the given host and port, logs in
// (with a user name and password, with a given token, or with the token
// stored in the data folder as the app would), sends the given requests in
// order, and prints every session event it receives as one JSON line on
// stdout, with credentials left out. Errors go to stderr. With `autoplay` it
// plays a match instead (SessionAutoPlayer.h). Not a screen and not a test
// peer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace LudoCli {

struct Request {
    std::string command;
    std::string paramJson;
};

struct ConnectOptions {
    std::string host;
    std::int32_t port = 7933;
    bool gzip = false;
    bool encrypt = false;
    std::string key;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> token;
    std::vector<Request> requests;
    double forSeconds = 1.0;                       // how long to listen after the requests
    double waitSeconds = 10.0;                     // limit for connecting and for the login reply
    std::optional<std::filesystem::path> dataDir;  // a temporary folder when absent
    bool verbose = false;                          // the session's log on stderr
    // Plays one match (AutoPlayer.h) instead of printing events: joins
    // `gameId` (else the first listed game), plays until "GAME_EXIT" or
    // `forSeconds`, and prints the result as one JSON line.
    bool autoplay = false;
    std::optional<std::int32_t> gameId;
    std::int32_t delayMs = 600;  // the longest pause before a roll or a pick
};

// Exit codes of a run.
enum class ConnectExit : int {
    Ok = 0,
    Usage = 64,
    CannotConnect = 69,
    LoginRefused = 77,
    LinkLost = 75,
    DataFolder = 73,
    JoinRefused = 65,  // --autoplay: no game, or the join was refused
    Unfinished = 124,  // --autoplay: the match did not end in time
};

ConnectExit runConnect(const ConnectOptions& options);

}  // namespace LudoCli
