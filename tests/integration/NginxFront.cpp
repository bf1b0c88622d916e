/*
 * Runs a real nginx as a child process in front of a test's servers. The constructor picks three
 * ports; start() fills in the configuration template, writes it to a temporary folder, spawns
 * nginx and polls until the three ports accept or the child ends. Two members carry the state:
 * pid_ above zero means a child still to be waited for, and a set folder_ means files to remove.
 * stop() resets both, so calling it again, as the destructor does, changes nothing.
 */
#include "integration/NginxFront.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "server/common/SecureRandom.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that nginx inherits
// the test's environment.
extern char** environ;

namespace integration {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// A loopback port nobody listens on now.
std::uint16_t freePort() {
    asio::io_context io;
    // Port 0 lets the system choose. The acceptor closes on return, which leaves the port for
    // nginx to bind.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

bool accepts(std::uint16_t port) {
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    // The error_code form is used because a refused connection is the normal answer while nginx is
    // still starting, not an exception.
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    return !ec;
}

// Replaces `field` outside the comment lines (which name the fields).
void replaceAll(std::string& text, const std::string& field, const std::string& value) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A blank line has no first character, so the npos test must come first; it keeps the
        // second test from indexing out of range.
        if (line.find_first_not_of(' ') == std::string::npos ||
            line[line.find_first_not_of(' ')] != '#') {
            // The search goes on behind the inserted value, so a value that contains the field
            // itself cannot loop forever.
            for (std::size_t at = 0; (at = line.find(field, at)) != std::string::npos;
                 at += value.size())
                line.replace(at, field.size(), value);
        }
        out += line + "\n";
    }
    text = std::move(out);
}

}  // namespace

NginxFront::NginxFront() : https_(freePort()), wss_(freePort()), ws_(freePort()) {}

NginxFront::~NginxFront() {
    stop();
}

std::string NginxFront::errorLog() const {
    std::ifstream in(folder_ / "error.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

platform::Status NginxFront::start(const NginxUpstreams& upstreams) {
    std::ifstream in(LUDO_NGINX_TEMPLATE);
    if (!in) return platform::Error{"no nginx configuration at " LUDO_NGINX_TEMPLATE};
    std::stringstream read;
    read << in.rdbuf();
    std::string conf = read.str();

    folder_ = std::filesystem::temp_directory_path() / ("ludo-nginx-" + server::randomHex(6));
    std::filesystem::create_directories(folder_);
    // nginx's workers drop to "nobody" when the test runs as root; they use
    // the temporary folders inside.
    std::filesystem::permissions(
        folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                     std::filesystem::perms::others_exec);
    std::string web;
    // One failed attempt makes nginx pass over that web server for 30 seconds.
    for (auto port : upstreams.webPorts)
        web += "server 127.0.0.1:" + std::to_string(port) + " max_fails=1 fail_timeout=30s;\n";
    replaceAll(conf, "@PREFIX@", folder_.string());
    replaceAll(conf, "@LISTEN@", "127.0.0.1");
    replaceAll(conf, "@HTTPS_PORT@", std::to_string(https_));
    replaceAll(conf, "@WSS_PORT@", std::to_string(wss_));
    replaceAll(conf, "@WS_PORT@", std::to_string(ws_));
    replaceAll(conf, "@CERT@", upstreams.cert.string());
    replaceAll(conf, "@KEY@", upstreams.key.string());
    replaceAll(conf, "@WEB_SERVERS@", web);
    replaceAll(conf, "@GAME_SERVERS@",
               "server 127.0.0.1:" + std::to_string(upstreams.gameWsPort) + ";");
    replaceAll(conf, "@UPSTREAM_CA@", upstreams.cert.string());
    replaceAll(conf, "@UPSTREAM_NAME@", "localhost");
    // This replaces the template's own text, not a marked field, so it takes effect only while the
    // template has exactly these words.
    replaceAll(conf, "worker_processes auto;", "worker_processes 2;");
    const auto confPath = folder_ / "nginx.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // nginx reads it.
    std::ofstream(confPath) << conf;

    const std::string prefix = folder_.string() + "/";
    const std::string confText = confPath.string();
    const std::string errorText = (folder_ / "error.log").string();
    // "daemon off" keeps the spawned process as the master. Otherwise nginx would fork away and
    // pid_ would name a process that has already ended.
    std::vector<std::string> args = {LUDO_NGINX, "-p",      prefix, "-c",         confText,
                                     "-e",       errorText, "-g",   "daemon off;"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn is
    // done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, LUDO_NGINX, nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return platform::Error{"cannot run " LUDO_NGINX};
    }
    // Bounded wait for the start-up; the process may also end at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. Once its pid comes back it has been reaped and
        // the number may be reused, so pid_ is forgotten before stop() could signal it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return platform::Error{"nginx ended at start:\n" + errorLog()};
        }
        if (accepts(https_) && accepts(wss_) && accepts(ws_)) return platform::success();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop();
    return platform::Error{"nginx did not listen in time:\n" + errorLog()};
}

void NginxFront::stop() {
    // The guard matters: kill() with -1 would signal every process this user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);  // the master stops its workers
        int status = 0;
        // Waiting for the master to end avoids a zombie and keeps the folder in place while it
        // still runs.
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ec;
        // The destructor comes through here, so a failed removal must not throw.
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
}

}  // namespace integration
