/*
 * Runs a tiny single-use HTTP server inside the frame loop. Opening it binds a socket and hooks
 * poll into the Input phase; from then on each poll accepts connections, reads what has arrived
 * and checks the deadline. A matching request or the time-out leads to finish, which closes every
 * socket and queues the callback. A listener_ of -1 marks the closed state, and poll tests it
 * after serving because a served client may have ended everything.
 */
#include "platform/io/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codec/Hex.h"

namespace platform::io {

namespace {

// Tested after each read of up to 4096 bytes, so a buffer can reach 20480 bytes before its
// connection is dropped unanswered.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr std::size_t kMaxClients = 8;

constexpr std::string_view kReturnPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ludo Tavolin</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:3em\">"
    "<h1>You are signed in</h1><p>You can close this page and go back to Ludo Tavolin.</p>"
    "</body></html>";

void answer(int fd, std::string_view status, std::string_view body) {
    const std::string reply = "HTTP/1.1 " + std::string(status) +
                              "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                              std::to_string(body.size()) +
                              "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" +
                              std::string(body);
    // Small enough for the socket's buffer; a client that does not read it
    // loses the page, not the sign-in.
    (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace

Result<std::unique_ptr<LoopbackRedirect>> LoopbackRedirect::listen(FrameLoop& loop,
                                                                   std::string path,
                                                                   Seconds timeout, Done done) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Error{"cannot open a loopback listener"};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then writes the real port into address, from
    // which redirectUri is built.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return Error{"cannot listen on the loopback interface"};
    }
    const Seconds deadline = loop.time().realTime + timeout;
    return std::unique_ptr<LoopbackRedirect>(new LoopbackRedirect(
        loop, fd, ntohs(address.sin_port), std::move(path), deadline, std::move(done)));
}

LoopbackRedirect::LoopbackRedirect(FrameLoop& loop, int listener, int port, std::string path,
                                   Seconds deadline, Done done)
    : loop_(loop),
      listener_(listener),
      port_(port),
      path_(std::move(path)),
      deadline_(deadline),
      done_(std::move(done)) {
    poll_ = loop_.on(FramePhase::Input, [this](const Time&) { poll(); });
}

LoopbackRedirect::~LoopbackRedirect() {
    closeAll();
}

std::string LoopbackRedirect::redirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

void LoopbackRedirect::closeAll() {
    for (Client& c : clients_) ::close(c.fd);
    clients_.clear();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    poll_ = {};
}

// `done` runs from the main queue, so that it may destroy the listener.
void LoopbackRedirect::finish(Result<QueryPairs> result) {
    // Closing comes first, and done_ is emptied by the exchange, so a second call would post
    // nothing.
    closeAll();
    if (Done done = std::exchange(done_, {})) {
        loop_.mainQueue().post([done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    }
}

void LoopbackRedirect::poll() {
    if (listener_ < 0) return;
    while (clients_.size() < kMaxClients) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        clients_.push_back({fd, {}});
    }
    // After an erase the next client moves into slot i, so i advances only when the client stays.
    for (std::size_t i = 0; i < clients_.size() && listener_ >= 0;) {
        if (serve(clients_[i])) {
            // finish has already closed and cleared clients_, so clients_[i] must not be touched
            // here.
            if (listener_ < 0) return;  // the redirect came: all is closed
            ::close(clients_[i].fd);
            clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Checked after serving, so a redirect that arrives in the same frame as the deadline still
    // wins.
    if (listener_ >= 0 && loop_.time().realTime >= deadline_)
        finish(Error{"no answer came back from the sign-in page"});
}

bool LoopbackRedirect::serve(Client& client) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(client.fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            client.request.append(buffer, static_cast<std::size_t>(n));
            if (client.request.size() > kMaxRequestBytes) return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return true;  // closed or broken before a whole request
    }
    // Without the blank line that ends the headers, the client stays in the list and its text
    // keeps growing over later frames.
    if (client.request.find("\r\n\r\n") == std::string::npos) return false;
    // "GET <target> HTTP/1.1"
    const std::string_view request(client.request);
    const std::size_t space = request.find(' ');
    // For "GET /cb?code=7 HTTP/1.1", space is 3 and end is 14, so target is the 10 characters
    // "/cb?code=7"; the path is "/cb" and the query "code=7".
    const std::size_t end = space == std::string_view::npos ? space : request.find(' ', space + 1);
    if (end == std::string_view::npos || request.substr(0, space) != "GET") {
        answer(client.fd, "400 Bad Request", "");
        return true;
    }
    const std::string_view target = request.substr(space + 1, end - space - 1);
    const std::size_t question = target.find('?');
    if (target.substr(0, question) != path_) {
        answer(client.fd, "404 Not Found", "");
        return true;
    }
    answer(client.fd, "200 OK", kReturnPage);
    // The query must be decoded before finish runs, because target points into client.request,
    // which finish destroys along with the client.
    auto pairs = platform::codec::queryPairsOf(
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1));
    finish(pairs ? Result<QueryPairs>(std::move(*pairs))
                 : Result<QueryPairs>(Error{pairs.error()}));
    return true;
}

}  // namespace platform::io
