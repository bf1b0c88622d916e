// ludo-pushload: the push channel's figures on loopback, against the
// `ludo-backend` program in a process of its own (a fresh data folder).
//
//   ludo-pushload [--messages 1000] [--streams 10000] [--direct]
//
// Latency: one device follows a topic and holds its stream open; each
// message is sent with `ludo-backend push send --topic ...` (or, with
// --direct, stored the way that command stores it, without starting a
// process), and the time from just before the send to the event's arrival
// on the stream is taken, one message at a time. Memory: that many devices
// open their streams (TLS, the event stream's first bytes read) and the
// backend's resident memory before and after is read from /proc, giving
// the cost of one open stream. Loopback only; every wait is bounded.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "server/common/Database.h"
#include "server/common/PushStore.h"
#include "server/common/SecureRandom.h"

extern char** environ;

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Stream = ssl::stream<tcp::socket>;

struct Backend {
    pid_t pid = 0;
    int webPort = 0;
};

// Starts the backend on free ports and reads the web port it prints.
Backend startBackend(const std::filesystem::path& dir) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dataDir = dir.string();
    std::vector<char*> argv = {const_cast<char*>(LUDO_BACKEND),
                               const_cast<char*>("--data-dir"),
                               const_cast<char*>(dataDir.c_str()),
                               const_cast<char*>("--game-port"),
                               const_cast<char*>("0"),
                               const_cast<char*>("--web-port"),
                               const_cast<char*>("0"),
                               nullptr};
    Backend b;
    if (posix_spawn(&b.pid, LUDO_BACKEND, &actions, nullptr, argv.data(), environ) != 0) return {};
    close(out[1]);
    std::string text;
    char buffer[512];
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until &&
           text.find("web server listening on port ") == std::string::npos) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    const auto at = text.find("web server listening on port ");
    if (at != std::string::npos) b.webPort = std::atoi(text.c_str() + at + 29);
    return b;
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// A stream of `token` that has read the server's first bytes; none when it
// could not be opened.
std::unique_ptr<Stream> openStream(asio::io_context& io, ssl::context& tls, int port,
                                   const std::string& token) {
    auto stream = std::make_unique<Stream>(io, tls);
    boost::system::error_code ec;
    stream->next_layer().connect(
        {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    if (ec) return nullptr;
    stream->handshake(ssl::stream_base::client, ec);
    if (ec) return nullptr;
    const std::string request =
        "GET /push/v1/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
        "\r\nAccept: text/event-stream\r\n\r\n";
    asio::write(*stream, asio::buffer(request), ec);
    if (ec) return nullptr;
    std::string seen;
    char buffer[4096];
    while (seen.find("retry:") == std::string::npos) {
        const std::size_t n = stream->read_some(asio::buffer(buffer), ec);
        if (ec) return nullptr;
        seen.append(buffer, n);
    }
    return stream;
}

// Reads the stream until an event with this id has come.
bool awaitEvent(Stream& stream, std::int64_t id, std::string& pending) {
    const std::string wanted = "id: " + std::to_string(id) + "\n";
    char buffer[4096];
    while (pending.find(wanted) == std::string::npos) {
        boost::system::error_code ec;
        const std::size_t n = stream.read_some(asio::buffer(buffer), ec);
        if (ec) return false;
        pending.append(buffer, n);
    }
    pending.erase(0, pending.find(wanted) + wanted.size());
    return true;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"push channel figures on loopback"};
    int messages = 1000;
    int streams = 10000;
    bool direct = false;
    cli.add_option("--messages", messages, "messages for the latency (default 1000)");
    cli.add_option("--streams", streams, "open streams for the memory (default 10000)");
    cli.add_flag("--direct", direct,
                 "store each message in-process instead of running the program");
    CLI11_PARSE(cli, argc, argv);

    const auto dir =
        std::filesystem::temp_directory_path() / ("ludo-pushload-" + server::randomHex(6));
    std::filesystem::create_directories(dir);
    const Backend backend = startBackend(dir);
    if (backend.webPort <= 0) {
        std::fprintf(stderr, "the backend did not start\n");
        return 1;
    }
    auto db = server::Database::open((dir / "ludo.db").string(), server::Database::Checks::Skip);
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().c_str());
        return 1;
    }
    server::PushStore store(**db, server::systemWallClock());
    asio::io_context io;
    ssl::context tls(ssl::context::tls_client);
    tls.load_verify_file((dir / "web-cert.pem").string());
    tls.set_verify_mode(ssl::verify_peer);

    // Latency.
    const std::string token = store.issueToken().valueOr("");
    (void)store.subscribe(server::pushTokenHash(token), "bench");
    auto stream = openStream(io, tls, backend.webPort, token);
    std::vector<double> latencies;
    std::string pending;
    for (int i = 0; stream && i < messages; ++i) {
        const auto start = Clock::now();
        std::int64_t id = 0;
        if (direct) {
            server::PushContent content;
            content.title = "Bench";
            content.data = {{"n", std::to_string(i)}};
            auto ids = store.send({server::PushTarget::Kind::Topic, "bench"}, content);
            if (!ids || ids->empty()) break;
            id = ids->front();
        } else {
            const std::string command =
                std::string("'") + LUDO_BACKEND + "' --data-dir '" + dir.string() +
                "' push send --topic bench --title Bench --data n=" + std::to_string(i) +
                " > /dev/null";
            if (std::system(command.c_str()) != 0) break;
            id = store.lastId();
        }
        if (!awaitEvent(*stream, id, pending)) break;
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (!latencies.empty()) {
        std::printf("latency over %zu messages (%s): p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    latencies.size(), direct ? "stored in-process" : "ludo-backend push send",
                    percentile(latencies, 0.5), percentile(latencies, 0.99),
                    percentile(latencies, 1.0));
    }
    stream.reset();

    // Memory per open stream.
    std::vector<std::string> tokens;
    (void)(*db)->begin();
    for (int i = 0; i < streams; ++i) tokens.push_back(store.issueToken().valueOr(""));
    (void)(*db)->commit();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before = residentKiB(backend.pid);
    std::vector<std::unique_ptr<Stream>> open;
    for (const auto& t : tokens) {
        if (auto s = openStream(io, tls, backend.webPort, t)) open.push_back(std::move(s));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long after = residentKiB(backend.pid);
    std::printf(
        "%zu open streams: backend resident %ld KiB before, %ld KiB after, %.1f KiB per stream\n",
        open.size(), before, after,
        open.empty() ? 0.0
                     : static_cast<double>(after - before) / static_cast<double>(open.size()));
    open.clear();
    kill(backend.pid, SIGTERM);
    int status = 0;
    waitpid(backend.pid, &status, 0);
    std::filesystem::remove_all(dir);
    return 0;
}
