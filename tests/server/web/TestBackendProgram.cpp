// The built ludo-backend program runs the web server beside the game server:
// its settings reply names the game port it printed, and the signing secret
// comes from LUDO_SECRET_KEY. Its outbox command lists the messages sent.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>

#include "server/common/Database.h"
#include "server/common/MessageOutbox.h"
#include "server/common/SecureRandom.h"
#include "server/web/WebTestClient.h"

// POSIX leaves it to the program to declare this variable. BackendProgram::start copies the test's
// environment from it.
extern char** environ;

namespace webtest {
namespace {

// Owns one child process and the read end of the pipe that carries its standard output. The calls
// go in order: start, readPorts, then stop, whose result is the exit code.
class BackendProgram {
  public:
    bool start(const std::string& dataDir, const std::string& secret) {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the child in the order they are added: its standard output becomes
        // the pipe's write end, then the read end, which belongs to the test, is closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Port 0 leaves both ports open, so the real numbers have to be read from the output by
        // readPorts.
        std::vector<std::string> args = {
            LUDO_BACKEND, "--data-dir", dataDir, "--bind",     "127.0.0.1",           "--game-port",
            "0",          "--web-port", "0",     "--settings", dataDir + "/none.json"};
        // An empty settings file of its own, so that no ludo-backend.json of the
        // working folder takes part.
        FILE* f = std::fopen((dataDir + "/none.json").c_str(), "w");
        std::fputs("{}", f);
        std::fclose(f);
        // The argument array holds bare pointers into the strings of args and must end with a null
        // pointer, so args may not change or go away before the spawn.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The child gets exactly one LUDO_SECRET_KEY: the one given here goes in and an inherited
        // one is left out below.
        std::vector<std::string> env = {"LUDO_SECRET_KEY=" + secret};
        for (char** e = environ; *e; ++e) {
            // With position 0, rfind can match only at the very start, so a variable that merely
            // has this text in its value is still passed on.
            if (std::string_view(*e).rfind("LUDO_SECRET_KEY=", 0) != 0) env.emplace_back(*e);
        }
        // Pointers are taken only once env is complete, because a growing vector may move its
        // strings.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc =
            posix_spawn(&pid_, LUDO_BACKEND, &actions, nullptr, argv.data(), envp.data());
        // The parent's copy of the write end must be closed as well. While it is open, read() in
        // readPorts would never report the end of the output after the child has died.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
        return rc == 0;
    }
    // Reads the output until both servers have said where they listen.
    bool readPorts(std::chrono::seconds watchdog) {
        // The steady clock is not moved by changes to the system time. The limit is checked once a
        // round, and a round waits at most one second.
        const auto until = std::chrono::steady_clock::now() + watchdog;
        const std::regex game("game server listening on port ([0-9]+)");
        const std::regex web("web server listening on port ([0-9]+)");
        std::smatch m;
        while (std::chrono::steady_clock::now() < until) {
            // The search covers everything read so far, not just the last chunk, so words cut at a
            // chunk border still match in a later round.
            if (std::regex_search(text_, m, game)) gamePort = std::stoi(m[1]);
            if (std::regex_search(text_, m, web)) webPort = std::stoi(m[1]);
            if (gamePort && webPort) return true;
            pollfd p{out_, POLLIN, 0};
            // A timeout (0) and an error (-1) both lead back to the check of the deadline.
            if (::poll(&p, 1, 1000) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            // End of output means that the program has given up its standard output, so there is
            // no point in waiting for the watchdog.
            if (n <= 0) return false;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }
    // Ends the child and returns its exit code, or -1 if none is running or it did not exit
    // normally.
    int stop() {
        // Without this guard a pid of 0 would send the signal to the test's whole process group.
        // It also makes the destructor's call harmless after an explicit stop.
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        ::close(out_);
        // A child killed by the signal itself counts as -1, so a result of 0 shows that the
        // program handled SIGTERM and exited by its own means.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A failed ASSERT leaves the test early; the child is still ended and reaped here.
    ~BackendProgram() { stop(); }

    int gamePort = 0;
    int webPort = 0;
    const std::string& output() const { return text_; }

  private:
    pid_t pid_ = 0;
    int out_ = -1;
    std::string text_;
};

TEST(BackendProgram, RunsTheWebServerBesideTheGameServer) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-program-" + server::randomHex(6));
    std::filesystem::create_directories(folder);
    BackendProgram program;
    ASSERT_TRUE(program.start(folder.string(), "4445556667"));
    ASSERT_TRUE(program.readPorts(std::chrono::seconds(20))) << program.output();
    {
        // The client takes the certificate the program left in its data folder and signs with the
        // same secret the program got through its environment.
        WebTestClient client(program.webPort, (folder / "web-cert.pem").string(), "4445556667");
        const Reply reply = client.get("/api/v1/appsetting");
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.json["data"]["servers"][0]["tcp"], program.gamePort);
        // Only the secret differs from the client above, so the 401 must come from the secret.
        WebTestClient wrongSecret(program.webPort, (folder / "web-cert.pem").string(),
                                  "0123456789");
        EXPECT_EQ(wrongSecret.get("/api/v1/appsetting").status, 401);
    }
    EXPECT_EQ(program.stop(), 0);
    std::filesystem::remove_all(folder);
}

TEST(BackendProgram, OutboxListShowsTheMessagesToOneAddress) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-outbox-" + server::randomHex(6));
    std::filesystem::create_directories(folder);
    {
        // The messages go straight into the database file, and the block closes this handle before
        // the command opens the same file.
        auto db = server::Database::open((folder / "ludo.db").string());
        ASSERT_TRUE(db) << db.error();
        server::MessageOutbox outbox(**db, server::systemWallClock());
        ASSERT_TRUE(outbox.send(server::Channel::Email, "mia@example.com", "Code", "is 123456"));
        ASSERT_TRUE(outbox.send(server::Channel::Sms, "9876543210", "Code", "654321 is it"));
    }
    // The temporary stream is destroyed at the end of the statement, so the text is on file before
    // the program reads it.
    std::ofstream(folder / "none.json") << "{}";
    // Runs the command through the shell and returns its standard output, empty if the pipe could
    // not be opened. Nothing is quoted, so paths and arguments must be free of spaces.
    const auto run = [&](const std::string& arguments) {
        const std::string command = std::string(LUDO_BACKEND) + " --data-dir " + folder.string() +
                                    " --settings " + (folder / "none.json").string() + " outbox " +
                                    arguments;
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        if (pipe) ::pclose(pipe);
        return out;
    };
    const std::string all = run("list");
    EXPECT_NE(all.find("is 123456"), std::string::npos) << all;
    EXPECT_NE(all.find("654321 is it"), std::string::npos) << all;
    // The address is given in another letter case than it was stored in and must still match.
    const std::string one = run("list --to MIA@example.com");
    EXPECT_NE(one.find("email to mia@example.com"), std::string::npos) << one;
    EXPECT_EQ(one.find("654321"), std::string::npos) << one;
    EXPECT_NE(run("list --to nobody@example.com").find("no messages"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace webtest
