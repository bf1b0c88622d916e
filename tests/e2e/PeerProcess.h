#pragma once
// A second player in a process of its own, for the end-to-end tests that
// need two apps at once: the app's screens and session are one per process
// (their instances and events are class-wide), so the test forks before it
// starts anything else and each process runs one app. The two talk in
// lines of text over a socket pair: the parent tells the child where the
// backend is and what to do next, the child says what it saw.
//
// The child runs `play` and ends with exit status 0 when no expectation of
// the test failed in it, 1 otherwise; the parent reads that with `finish`.
// Waiting for a line keeps the waiting side's app running (`pump`). Test
// code only; one thread per process.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace e2e {

class Channel {
  public:
    explicit Channel(int fd) : fd_(fd) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() {
        if (fd_ >= 0) ::close(fd_);
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + sent, text.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // The next whole line, when one has come.
    std::optional<std::string> poll() {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) closed_ = true;
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        const auto end = pending_.find('\n');
        if (end == std::string::npos) return std::nullopt;
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
    }
    // Runs `pump` (one frame of the caller's app) until a line starting
    // with `prefix` comes; the rest of that line, or nothing after `limit`.
    // Lines before it are dropped.
    std::optional<std::string> waitFor(
        const std::string& prefix,
        const std::function<bool(const std::function<bool()>&)>& runUntil) {
        std::optional<std::string> found;
        runUntil([&] {
            while (auto line = poll()) {
                if (line->rfind(prefix, 0) == 0) {
                    found = line->substr(prefix.size());
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Without an app to run: blocks until a line starting with `prefix`
    // comes (the rest of it), or nothing after `limit`.
    std::optional<std::string> read(const std::string& prefix, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (auto line = poll()) {
                if (line->rfind(prefix, 0) == 0) return line->substr(prefix.size());
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (closed_ || left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                return std::nullopt;
            }
        }
    }
    // Waits up to `limit` for the other end to close (its process ended).
    bool waitForClose(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!closed_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
            (void)poll();
        }
        return true;
    }

  private:
    int fd_;
    std::string pending_;
    bool closed_ = false;
};

class PeerProcess {
  public:
    // Forks; the child runs `play` with its end of the channel and exits.
    explicit PeerProcess(const std::function<void(Channel&)>& play) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
            ADD_FAILURE() << "socketpair failed";
            return;
        }
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            {
                Channel channel(fds[1]);
                play(channel);
            }
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "fork failed";
            return;
        }
        channel_.emplace(fds[0]);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    Channel& channel() { return *channel_; }
    // Waits for the child's end; its exit status (-1 when it did not exit
    // by itself within `limit`, and then it is stopped).
    int finish(std::chrono::seconds limit = std::chrono::seconds(30)) {
        if (pid_ <= 0 || !channel_) return -1;
        if (!channel_->waitForClose(limit)) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    std::optional<Channel> channel_;
};

}  // namespace e2e
