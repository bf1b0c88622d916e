#pragma once
// ludo-cli run as a child process, the way a user runs it, for the tests:
// its exit code, its standard output (one JSON object per line) and its
// standard error. `whileRunning` is called between reads, so that a test
// can serve its scripted peer meanwhile; a run that outlives `limit` of wall
// time is killed and fails the test. The program is LUDO_CLI.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/codec/Json.h"

extern char** environ;

namespace clitest {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // The lines of the output that are JSON objects.
    std::vector<platform::codec::Json> lines() const {
        std::vector<platform::codec::Json> all;
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            if (auto parsed = platform::codec::parseJson(out.substr(start, end - start)))
                all.push_back(*parsed);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return all;
    }
    // The "event" of every line, in order.
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const auto& line : lines()) names.push_back(line.value("event", ""));
        return names;
    }
};

inline CliRun runCli(std::vector<std::string> args, const std::function<void()>& whileRunning = {},
                     std::chrono::seconds limit = std::chrono::seconds(60)) {
    CliRun run;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0) return run;
    if (pipe(errPipe) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    args.insert(args.begin(), LUDO_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LUDO_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

    const auto drain = [](int fd, std::string& into) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) return;
            into.append(buffer, static_cast<std::size_t>(n));
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool exited = false;
    while (!exited && std::chrono::steady_clock::now() < deadline) {
        if (whileRunning) whileRunning();
        drain(outPipe[0], run.out);
        drain(errPipe[0], run.err);
        exited = waitpid(pid, &status, WNOHANG) == pid;
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        if (!exited) ::poll(fds, 2, 2);  // waits for output, at most 2 ms
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "ludo-cli did not end within " << limit.count() << " s";
    }
    drain(outPipe[0], run.out);
    drain(errPipe[0], run.err);
    close(outPipe[0]);
    close(errPipe[0]);
    run.exitCode = exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace clitest
