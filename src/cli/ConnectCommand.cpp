/*
 * Runs one session against a game server and turns its outcome into an exit code. runConnect opens
 * the data folder and the stores in it and hands them to Run, whose loop ticks the frame loop.
 * Handlers set up in listen report back through connected_, loggedIn_, failure_ and exit_, and the
 * loop reads these after a tick to move phase_ forward or stop. deadline_ first limits connecting
 * and login, then startRequests sets it again for the listening time.
 */
#include "cli/ConnectCommand.h"

#include "cli/SessionAutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

#include "net/VNObject.h"
#include "platform/codec/Json.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/CommandTable.h"
#include "session/ConstantsLobby.h"
#include "session/ConstantsPKeys.h"
#include "session/LocalStore.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoCli {

namespace {

using platform::codec::Json;
using Clock = std::chrono::steady_clock;

// Sleep between two ticks, so that waiting for the server does not keep a core busy.
constexpr auto kFrame = std::chrono::milliseconds(5);
// Lets the last requests leave before the socket closes.
constexpr auto kFlushTime = std::chrono::milliseconds(100);

// A temporary data folder, removed when the run ends.
class TemporaryFolder {
  public:
    // mkdtemp fills in the X's in place, hence the writable string. On failure path_ stays empty,
    // which runConnect takes as the sign that there is no folder.
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ludo-cli-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Flushes after the line, so a program reading through a pipe sees the event as it happens.
void printEvent(std::string_view name, const Json& param) {
    Json line = Json::object();
    line["event"] = name;
    line["param"] = platform::Log::redacted(param);
    std::cout << platform::codec::writeCompact(line) << '\n' << std::flush;
}

// Moves forward only. LoggingIn is skipped when there is neither a user nor a stored token.
enum class Phase { Connecting, LoggingIn, Running, Finished };

// Good for a single run: phase_, the flags and failure_ are not reset. The options and the store
// are held by reference and must outlive it.
class Run {
  public:
    explicit Run(const ConnectOptions& options, LudoGame::LocalStore& store)
        : options_(options), store_(store) {}

    // Returns Usage before anything is connected, exit_ after a failure or an autoplay match, and
    // Ok once the listening time has passed.
    ConnectExit run() {
        // Parses all parameters before connecting, so a mistake in the last request cannot show up
        // after the first ones were sent.
        for (const Request& request : options_.requests) {
            auto parsed = platform::codec::parseJson(request.paramJson);
            if (!parsed || !parsed->is_object()) {
                std::cerr << "ludo-cli: the parameters of " << request.command
                          << " are not a JSON object: " << request.paramJson << '\n';
                return ConnectExit::Usage;
            }
        }
        // A given token, or a password login (whose profile brings a new
        // token), takes the place of the stored one.
        if (options_.token) store_.set(LudoGame::Constants::PKeys::ACCESS_TOKEN, *options_.token);
        // Comes after the token write, so when both a token and a user are given this value stays
        // and the password login is used.
        if (options_.user) store_.set(LudoGame::Constants::PKeys::ACCESS_TOKEN, "");
        if (options_.autoplay && !wantsLogin()) {
            std::cerr << "ludo-cli: --autoplay needs a login: --login and --password, --token, "
                         "or a token stored in the data folder\n";
            return ConnectExit::Usage;
        }

        // These locals are destroyed in reverse order: the session goes first, while the loop,
        // scenes and device objects it was given still exist.
        platform::SystemClock clock;
        platform::FrameLoop loop(clock);
        platform::ui::Stage stage(loop);
        platform::scene::SceneManager scenes(loop, stage);
        platform::device::DeviceState device;
        platform::device::RouteReachability reachability(clock);
        LudoGame::App app;
        // Points at a local, so both ways out below set it back to null.
        LudoGame::App::instance = &app;

        LudoGame::ServerManager::Settings settings;
        settings.host = options_.host;
        settings.tcpPort = options_.port;
        settings.isGZip = options_.gzip;
        settings.isEncrypt = options_.encrypt;
        settings.encryptKey = options_.key;
        LudoGame::ServerManager session({loop, scenes, store_, reachability, device}, settings);
        platform::Log::setEnabled(options_.verbose);

        // Subscribes before startConnection, so that no early event is missed.
        listen();
        if (options_.autoplay) {
            LudoCli::AutoPlayer::Options play;
            play.gameId = options_.gameId;
            // A negative delay counts as 0. The default of 600 ms gives pauses between 300 and 600
            // ms.
            play.maxDelay = std::chrono::milliseconds(std::max(options_.delayMs, 0));
            play.minDelay = play.maxDelay / 2;
            play.seed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
            player_ = std::make_unique<SessionAutoPlayer>(session, loop, play);
        }
        session.startConnection();

        // Covers connecting and login together, as entering LoggingIn does not renew it: with a 10
        // s wait, a connection made after 4 s leaves 6 s for the login reply.
        deadline_ = Clock::now() + seconds(options_.waitSeconds);
        while (phase_ != Phase::Finished) {
            loop.tick();
            if (phase_ == Phase::Connecting && connected_) {
                if (wantsLogin()) {
                    phase_ = Phase::LoggingIn;
                    // With just a token no login call is made here; the loop waits for the login
                    // event.
                    if (options_.user) {
                        session.login(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY),
                                      *options_.user, options_.password.value_or(""));
                    }
                } else {
                    startRequests(session);
                }
            }
            // Stands after the block above, so if the connection and the login reply arrive in one
            // tick, the same pass goes on to Running.
            if (phase_ == Phase::LoggingIn && loggedIn_) startRequests(session);
            // Tested before the deadline, so a reason given by a handler is not replaced by a
            // timeout message.
            if (!failure_.empty()) break;
            if (phase_ != Phase::Running && Clock::now() > deadline_) {
                // The link can be up while connected_ is still false, so this tells a silent
                // server from one that was not reached.
                const bool linked = session.vnt() && session.vnt()->isConnected();
                failure_ =
                    phase_ == Phase::LoggingIn
                        ? "no login reply from " + target() + " within the wait"
                    : linked ? "cannot connect to " + target() +
                                   ": the server sent no greeting within the wait"
                             : "cannot connect to " + target() + ": no connection within the wait";
                exit_ = phase_ == Phase::Connecting ? ConnectExit::CannotConnect
                                                    : ConnectExit::LoginRefused;
                break;
            }
            // In this phase deadline_ is the one set by startRequests, so running out of time is
            // the normal end and not a failure.
            if (phase_ == Phase::Running && Clock::now() > deadline_) phase_ = Phase::Finished;
            if (player_ && player_->player().done()) phase_ = Phase::Finished;
            std::this_thread::sleep_for(kFrame);
        }
        // Drops the handlers while the session still exists, so that events raised as it closes
        // cannot set failure_ or print.
        subscriptions_.clear();
        // The result is printed for an unfinished match too; exit_ keeps its initial Ok when the
        // match reached its end.
        if (player_ && failure_.empty()) {
            std::cout << platform::codec::writeCompact(player_->player().result()) << '\n'
                      << std::flush;
            if (player_->player().state() == AutoPlayer::State::Failed)
                exit_ = ConnectExit::JoinRefused;
            else if (!player_->player().done())
                exit_ = ConnectExit::Unfinished;
            // player_ is a member and would outlive the session and loop, which are locals here,
            // so it is released by hand.
            player_.reset();
            LudoGame::App::instance = nullptr;
            return exit_;
        }
        player_.reset();
        LudoGame::App::instance = nullptr;
        if (!failure_.empty()) {
            std::cerr << "ludo-cli: " << failure_ << '\n';
            return exit_;
        }
        return ConnectExit::Ok;
    }

  private:
    // Takes fractions and cuts them to whole clock ticks: 0.25 becomes 250 ms.
    static Clock::duration seconds(double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }
    std::string target() const { return options_.host + ":" + std::to_string(options_.port); }
    // Reads the store, so the answer is right only after run has written the given token or user
    // login to it.
    bool wantsLogin() const {
        return options_.user || !store_.get(LudoGame::Constants::PKeys::ACCESS_TOKEN).empty();
    }

    void listen() {
        using S = LudoGame::ServerManager;
        for (const auto& named : LudoGame::sessionEvents()) {
            if (options_.autoplay) break;  // only the result is printed
            subscriptions_.push_back(named.event->subscribe(
                [name = named.name](const VNT::VNObject& p) { printEvent(name, p.toJson()); }));
        }
        subscriptions_.push_back(
            S::OnConnectionEventer.subscribe([this](const VNT::VNObject&) { connected_ = true; }));
        // The phase decides the meaning: a loss while Connecting is a failed connection, a later
        // one is a lost link. An earlier failure is kept.
        subscriptions_.push_back(
            S::OnConnectionLostEventer.subscribe([this](const VNT::VNObject& p) {
                if (!failure_.empty()) return;
                const std::string why = p.GetUtfString("MESSAGE");
                if (phase_ == Phase::Connecting) {
                    failure_ = "cannot connect to " + target() + (why.empty() ? "" : ": " + why);
                    exit_ = ConnectExit::CannotConnect;
                } else {
                    failure_ =
                        "the link to " + target() + " was lost" + (why.empty() ? "" : ": " + why);
                    exit_ = ConnectExit::LinkLost;
                }
            }));
        // Starts the player inside the handler, so it is already waiting for messages when the
        // loop sends the requests.
        subscriptions_.push_back(S::OnLogInEventer.subscribe([this](const VNT::VNObject& p) {
            const auto reply = Ludo::model::readJson<Ludo::model::Responce>(p.toJson());
            if (reply.status) {
                loggedIn_ = true;
                if (player_) player_->start(p.GetUtfString("USERNAME"));
            } else if (failure_.empty()) {
                failure_ = "login refused by " + target() +
                           (reply.message ? ": " + *reply.message : std::string());
                exit_ = ConnectExit::LoginRefused;
            }
        }));
        // As the lobby does: the profile's token is kept for the next run.
        subscriptions_.push_back(S::ProfileEventer.subscribe([this](const VNT::VNObject&) {
            const auto* app = LudoGame::App::instance;
            // There may be no user yet, and an empty token must not overwrite the stored one.
            if (app && app->user() && !app->user()->token.empty()) {
                store_.set(LudoGame::Constants::PKeys::ACCESS_TOKEN, app->user()->token);
            }
        }));
    }

    // Runs once, because setting Running makes both conditions that lead here false. Requests
    // leave in the order given.
    void startRequests(LudoGame::ServerManager& session) {
        phase_ = Phase::Running;
        if (auto* vnt = session.vnt()) {
            for (const Request& request : options_.requests) {
                vnt->sendRequest(request.command, VNT::VNObject(request.paramJson));
            }
        }
        // Counted from now, whatever the connection took: 1 s of listening ends after 1.1 s. Even
        // with 0 the loop keeps ticking for the flush time. With autoplay this also limits the
        // match.
        deadline_ = Clock::now() + seconds(options_.forSeconds) + kFlushTime;
    }

    const ConnectOptions& options_;
    LudoGame::LocalStore& store_;
    // Null unless autoplay is on, so handlers and loop test it first.
    std::unique_ptr<SessionAutoPlayer> player_;
    std::vector<platform::Subscription> subscriptions_;
    Phase phase_ = Phase::Connecting;
    bool connected_ = false;
    bool loggedIn_ = false;
    // Not empty means the run has failed; exit_ is set along with it.
    std::string failure_;
    ConnectExit exit_ = ConnectExit::Ok;
    Clock::time_point deadline_;
};

}  // namespace

ConnectExit runConnect(const ConnectOptions& options) {
    // Declared first so that it is destroyed last, after the stores that may use files in it. It
    // is made even when a data folder is given, and then goes unused.
    TemporaryFolder temporary;
    std::optional<std::filesystem::path> where = options.dataDir;
    if (!where) {
        if (temporary.path().empty()) {
            std::cerr << "ludo-cli: cannot create a temporary data folder\n";
            return ConnectExit::DataFolder;
        }
        where = temporary.path();
    }
    auto folder = platform::DataFolder::open(where);
    if (!folder) {
        std::cerr << "ludo-cli: cannot use the data folder " << where->string() << ": "
                  << folder.error() << '\n';
        return ConnectExit::DataFolder;
    }
    auto preferences = platform::Preferences::open(folder->preferencesFile());
    platform::FileCredentialStore credentials(folder->credentialsFolder());
    LudoGame::LocalStore store(*preferences, credentials);
    return Run(options, store).run();
}

}  // namespace LudoCli
