// ludo-backend: the reference backend in one process. Runs the game server,
// the web server and the app store's billing stand-in until SIGINT or
// SIGTERM; `ludo-backend support ...` lets support staff read and answer the
// players' support chats in the same database, `kyc ...` and `withdraw ...`
// let reviewers decide on KYC records and withdrawals, `ludo-backend match
// ...` lists and exports the records of finished matches, `ludo-backend
// outbox list` shows the mail and SMS the backend sent, and `ludo-backend
// push send ...` sends push messages to the players' devices.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "platform/core/Log.h"
#include "rules/ComputerLevel.h"
#include "server/backend/BackendSettings.h"
#include "server/backend/Housekeeping.h"
#include "server/backend/MatchCommand.h"
#include "server/backend/PushCommand.h"
#include "server/backend/ReviewCommands.h"
#include "server/billing/BillingServer.h"
#include "server/billing/BillingSettingsFile.h"
#include "server/common/DatabaseUrl.h"
#include "server/common/Ledger.h"
#include "server/common/MessageOutbox.h"
#include "server/common/SupportChatStore.h"
#include "server/web/WebServer.h"
#include "server/web/WebSettingsFile.h"

using namespace server;

namespace {

// The promotions' pictures of the built content: the installed copy beside
// the program, else the build's; empty when neither is there.
std::string defaultPromotionDir() {
    // On Linux this link names the running program: /usr/bin/ludo-backend leads to
    // /usr/share/ludo-tavolin/content/Texture/Promotion. The error_code overloads keep a failed
    // lookup from throwing, so the search moves on to the next folder.
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = program.parent_path().parent_path() / "share" / "ludo-tavolin" /
                               "content" / "Texture" / "Promotion";
        if (std::filesystem::is_directory(installed, error)) return installed.string();
    }
#ifdef LUDO_PROMOTION_DIR
    if (std::filesystem::is_directory(LUDO_PROMOTION_DIR, error)) return LUDO_PROMOTION_DIR;
#endif
    return {};
}

// The subcommands and the servers all take the database from here, so they agree on it: with
// dataDir /srv/ludo and no URL it is /srv/ludo/ludo.db. Call it only after the options have been
// merged into the settings.
std::string databaseUrl(const backend::BackendSettings& s) {
    return s.databaseUrl.empty() ? s.dataDir + "/ludo.db" : s.databaseUrl;
}

// A SQLite file that is not there (PostgreSQL's database is the server's).
bool missingFile(const std::string& url) {
    // For PostgreSQL this is false without any check, so a missing database there shows only when
    // it is opened.
    const auto where = parseDatabaseUrl(url);
    return where.engine == DatabaseEngine::Sqlite && !std::filesystem::exists(where.target);
}

// Credits an account only in the run that creates it: an existing one is skipped before the ledger
// calls, so starting again with --seed-demo-data does not add the balances twice.
void seedDemoAccounts(Database& db, const std::string& password, int iterations) {
    AccountStore accounts(db, systemWallClock(), iterations);
    Ledger ledger(db, systemWallClock());
    for (int i = 1; i <= 2; ++i) {
        const std::string email = "demo" + std::to_string(i) + "@example.com";
        if (accounts.byUserName(email)) continue;
        auto a =
            accounts.registerAccount({email, password, "Demo " + std::to_string(i), "", "", ""});
        if (!a) continue;
        (void)ledger.change(a->id, Wallet::Chips, moneyFromUnits(10000), "demo chips", "");
        (void)ledger.change(a->id, Wallet::Deposit, moneyFromUnits(500), "demo deposit", "");
        (void)ledger.change(a->id, Wallet::Diamond, moneyFromUnits(50), "demo diamonds", "");
        std::cout << "demo account " << email << "\n";
    }
}

// Handles list, show and reply; main has already made sure that --user is there for the last two
// and --message for reply.
int runSupport(const backend::BackendSettings& settings, const std::string& action,
               const std::string& user, const std::string& message) {
    // Support staff work on the server's database; they never make one.
    if (missingFile(databaseUrl(settings))) {
        std::cerr << "no database at " << databaseUrl(settings) << "\n";
        return 1;
    }
    auto db = Database::open(databaseUrl(settings));
    if (!db) {
        std::cerr << db.error() << "\n";
        return 1;
    }
    AccountStore accounts(**db, systemWallClock(), settings.game.lobby.passwordIterations);
    SupportChatStore chat(**db, systemWallClock());
    if (action == "list") {
        for (const auto& t : chat.threads())
            std::cout << t.userName << "\t" << t.waiting << " waiting\t" << isoTime(t.lastAt)
                      << "\n";
        return 0;
    }
    auto account = accounts.byUserName(user);
    if (!account) {
        std::cerr << "no such user: " << user << "\n";
        return 1;
    }
    if (action == "show") {
        for (const auto& m : chat.conversation(account->id))
            std::cout << isoTime(m.createdAt) << (m.fromSupport ? "  support: " : "  player:  ")
                      << m.message << "\n";
        return 0;
    }
    // Only reply is left here, as main's option check admits no fourth action. The flag true marks
    // support as the sender.
    auto stored = chat.add(account->id, true, message);
    if (!stored) {
        std::cerr << stored.error() << "\n";
        return 1;
    }
    std::cout << "reply stored; it reaches the player within seconds when online\n";
    return 0;
}

int runOutbox(const backend::BackendSettings& settings, const std::string& to) {
    auto db = Database::open(databaseUrl(settings));
    if (!db) {
        std::cerr << db.error() << "\n";
        return 1;
    }
    MessageOutbox outbox(**db, systemWallClock());
    // An empty --to becomes nullopt, which is no filter, rather than a filter on an empty
    // recipient. The view points into the parameter, which outlives the call.
    const auto messages =
        outbox.list(to.empty() ? std::nullopt : std::optional<std::string_view>(to));
    for (const auto& m : messages) {
        std::cout << isoTime(m.createdAt) << "  " << channelName(m.channel) << " to " << m.recipient
                  << "  " << m.subject << "\n    " << m.body << "\n";
    }
    if (messages.empty()) std::cout << "no messages\n";
    return 0;
}

}  // namespace

// Settings are built in layers, each over the last: built-in defaults, the JSON file, then the
// options and environment. A subcommand then runs and returns its exit status; without one the
// servers start and run until a signal. Exit status 2 is for bad settings or missing options, 1
// for a failure at work.
int main(int argc, char** argv) {
    CLI::App app{"Ludo Tavolin reference backend"};
    std::string settingsFile;
    backend::BackendSettings settings;
    app.add_option("--settings", settingsFile, "JSON settings file (see server/README.md)");
    std::string dataDir;
    // The options go into locals, not into settings, because the file named by --settings is read
    // after parsing and would overwrite them. -1 marks a number that was not given, as 0 has a
    // meaning of its own for the ports.
    int port = -1;
    int wsPort = -1;
    std::string bind;
    bool seed = false, gzip = false, encrypt = false, verbose = false;
    long turnMs = -1, waitMs = -1, botMs = -1;
    app.add_option("--data-dir", dataDir, "folder of the database (default .)");
    std::string databaseUrlOption;
    app.add_option("--database-url", databaseUrlOption,
                   "the database: a SQLite file (default <data-dir>/ludo.db, also sqlite:PATH) "
                   "or postgresql://USER@HOST:PORT/NAME (databaseUrl)");
    app.add_option("--game-port", port, "game server TCP port (default 7933, 0 = any free)");
    app.add_option("--ws-port", wsPort,
                   "game server WebSocket port (gameWsPort; 0 = any free; default: none)");
    app.add_option("--bind", bind, "address to listen on (default ::, all IPv6 and IPv4)");
    app.add_flag("--seed-demo-data", seed, "add demo accounts when missing");
    app.add_flag("--gzip", gzip, "gzip layer on frames (isGZip)");
    app.add_flag("--encrypt", encrypt,
                 "AES layer on frames (isEncrypt); key from LUDO_ENCRYPT_KEY");
    app.add_option("--turn-ms", turnMs, "turn timer in milliseconds");
    app.add_option("--player-wait-ms", waitMs, "wait for players before bots fill, milliseconds");
    app.add_option("--bot-delay-ms", botMs, "bots act after this many milliseconds");
    std::string botLevel;
    app.add_option("--bot-level", botLevel, "bots' level: easy, normal or hard (botLevel)")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
    app.add_flag("-v,--verbose", verbose, "log to stderr");
    // Web server options.
    int webPort = -1;
    int billingPort = -1;
    std::string publicHost;
    app.add_option("--web-port", webPort, "web server HTTPS port (default 8443, 0 = any free)");
    app.add_option("--billing-port", billingPort,
                   "the store's billing stand-in, HTTPS port (default 8444, 0 = any free)");
    app.add_option("--public-host", publicHost,
                   "host name the settings reply gives for the game server (default 127.0.0.1)");

    auto* support = app.add_subcommand("support", "read and answer support chats");
    std::string action = "list", user, message;
    support->add_option("action", action, "list | show | reply")
        ->check(CLI::IsMember({"list", "show", "reply"}));
    support->add_option("--user", user, "the player's user name (e-mail)");
    support->add_option("--message", message, "reply text");
    auto* outbox = app.add_subcommand("outbox", "the mail and SMS the backend sent");
    std::string outboxAction = "list", outboxTo;
    outbox->add_option("action", outboxAction, "list")->check(CLI::IsMember({"list"}));
    outbox->add_option("--to", outboxTo, "only the messages to this address or number");

    // Shared by kyc and withdraw, which both bind action, remark and all; user and kind belong to
    // kyc, id to withdraw.
    backend::ReviewRequest review;
    auto* kyc = app.add_subcommand("kyc", "review KYC records");
    kyc->add_option("action", review.action, "list | approve | decline")
        ->required()
        ->check(CLI::IsMember({"list", "approve", "decline"}));
    kyc->add_option("--user", review.user, "the player's user name (e-mail)");
    kyc->add_option("--kind", review.kind, "pan | bank")->check(CLI::IsMember({"pan", "bank"}));
    kyc->add_option("--remark", review.remark, "the reviewer's remark, shown to the player");
    kyc->add_flag("--all", review.all, "list: every record, not only those waiting");
    auto* withdraw = app.add_subcommand("withdraw", "review withdrawal requests");
    withdraw->add_option("action", review.action, "list | process | pay | reject")
        ->required()
        ->check(CLI::IsMember({"list", "process", "pay", "reject"}));
    withdraw->add_option("--id", review.id, "the request's id (from list)");
    withdraw->add_option("--remark", review.remark, "the reviewer's remark");
    withdraw->add_flag("--all", review.all, "list: every request, not only open ones");
    auto* matchCommand = app.add_subcommand("match", "list and export the records of matches");
    std::string matchAction = "list", room;
    int limit = 50;
    matchCommand->add_option("action", matchAction, "list | export")
        ->check(CLI::IsMember({"list", "export"}));
    matchCommand->add_option("room", room, "the room of the match to export");
    matchCommand->add_option("--user", user, "only the matches of this user (e-mail)");
    matchCommand->add_option("--limit", limit, "at most this many, the latest first (default 50)");

    auto* pushCommand = app.add_subcommand("push", "send push messages to the players' devices");
    std::string pushAction = "send";
    backend::PushSendOptions push;
    pushCommand->add_option("action", pushAction, "send")->check(CLI::IsMember({"send"}));
    pushCommand->add_option("--topic", push.topic, "to every device following this topic");
    pushCommand->add_option("--user", push.user, "to this player's device (e-mail)");
    pushCommand->add_option("--title", push.title, "the notification's title");
    pushCommand->add_option("--body", push.body, "the notification's text");
    pushCommand->add_option("--data", push.data, "a data entry KEY=VALUE (repeatable)");
    // Returns from main on --help or a bad option, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);

    // The flag passed along tells the loader whether the user named the file or the default name
    // is being tried. This runs before the subcommands are dispatched, so a settings error stops
    // them as well.
    if (auto st =
            backend::loadSettingsFile(settingsFile.empty() ? "ludo-backend.json" : settingsFile,
                                      !settingsFile.empty(), settings);
        !st) {
        std::cerr << st.error() << "\n";
        return 2;
    }
    // Web server settings: the same file; secret also from LUDO_SECRET_KEY.
    web::WebServerSettings webSettings;
    if (auto st = web::loadWebSettings(settingsFile.empty() ? "ludo-backend.json" : settingsFile,
                                       !settingsFile.empty(), webSettings);
        !st) {
        std::cerr << st.error() << "\n";
        return 2;
    }
    // Only filled when the settings name no folder; it stays empty when defaultPromotionDir()
    // finds none.
    if (webSettings.promotionDir.empty()) webSettings.promotionDir = defaultPromotionDir();
    billing::BillingSettings billingSettings;
    if (auto st =
            billing::loadBillingSettings(settingsFile.empty() ? "ludo-backend.json" : settingsFile,
                                         !settingsFile.empty(), billingSettings);
        !st) {
        std::cerr << st.error() << "\n";
        return 2;
    }
    // The range test drops both the -1 of an option not given and a number that would not fit in
    // 16 bits; 0 passes, as it asks for any free port.
    if (webPort >= 0 && webPort <= 65535) webSettings.port = static_cast<std::uint16_t>(webPort);
    if (billingPort >= 0 && billingPort <= 65535)
        billingSettings.port = static_cast<std::uint16_t>(billingPort);
    if (!publicHost.empty()) webSettings.publicHost = publicHost;
    // Copied after --public-host has been applied, or the game server would keep the file's host
    // name while the web server used the option's.
    settings.game.publicHost = webSettings.publicHost;
    if (!dataDir.empty()) settings.dataDir = dataDir;
    if (!databaseUrlOption.empty()) settings.databaseUrl = databaseUrlOption;
    if (port >= 0 && port <= 65535) settings.game.port = static_cast<std::uint16_t>(port);
    if (wsPort >= 0 && wsPort <= 65535) settings.game.wsPort = static_cast<std::uint16_t>(wsPort);
    if (!bind.empty()) settings.game.bindAddress = bind;
    if (seed) settings.seedDemoData = true;
    if (gzip) settings.game.codec.gzip = true;
    if (encrypt) settings.game.codec.encrypt = true;
    // Replaces the file's key whenever the variable is set, with or without --encrypt, which only
    // switches the layer on.
    if (const char* key = std::getenv("LUDO_ENCRYPT_KEY")) settings.game.codec.key = key;
    // A reference, so the writes below land in settings.game.
    auto& m = settings.game.lobby.match;
    // A turn of 0 ms is ignored, while the two waits below accept 0.
    if (turnMs > 0) m.turnTime = game::Millis(turnMs);
    if (waitMs >= 0) m.playerWait = game::Millis(waitMs);
    // Both ends of the range get the same value, so --bot-delay-ms 300 makes each bot wait 300 ms
    // with no spread.
    if (botMs >= 0) m.botDelayMin = m.botDelayMax = game::Millis(botMs);
    // A name that levelNamed() does not know leaves the level from the settings.
    if (auto level = LudoGame::rules::levelNamed(botLevel)) m.botLevel = *level;
    platform::Log::setEnabled(verbose);

    if (support->parsed()) {
        // Tested here, not with required(), because list needs neither option.
        if (action != "list" && user.empty()) {
            std::cerr << "--user is required\n";
            return 2;
        }
        if (action == "reply" && message.empty()) {
            std::cerr << "--message is required\n";
            return 2;
        }
        return runSupport(settings, action, user, message);
    }
    if (kyc->parsed()) {
        if (review.action != "list" && (review.user.empty() || review.kind.empty())) {
            std::cerr << "--user and --kind are required\n";
            return 2;
        }
        return backend::runKycCommand(databaseUrl(settings), review, std::cout, std::cerr);
    }
    if (withdraw->parsed()) {
        // The id starts as 0, so this also catches a missing --id.
        if (review.action != "list" && review.id <= 0) {
            std::cerr << "--id is required\n";
            return 2;
        }
        return backend::runWithdrawCommand(databaseUrl(settings), review, std::cout, std::cerr);
    }
    if (outbox->parsed()) return runOutbox(settings, outboxTo);

    if (matchCommand->parsed()) {
        if (matchAction == "export" && room.empty()) {
            std::cerr << "the room to export is required\n";
            return 2;
        }
        auto db = Database::open(databaseUrl(settings));
        if (!db) {
            std::cerr << db.error() << "\n";
            return 1;
        }
        return matchAction == "export"
                   ? backend::exportMatch(**db, room, std::cout, std::cerr)
                   : backend::listMatches(**db, user, limit, std::cout, std::cerr);
    }

    if (pushCommand->parsed()) {
        auto db = Database::open(databaseUrl(settings));
        if (!db) {
            std::cerr << db.error() << "\n";
            return 1;
        }
        return backend::sendPush(**db, push, std::cout, std::cerr);
    }

    // From here on it is a server run; the subcommands have all returned. An existing folder is no
    // error for create_directories, and made holds the failure, not the success.
    std::error_code made;
    std::filesystem::create_directories(settings.dataDir, made);
    if (made) {
        std::cerr << "cannot create the data folder " << settings.dataDir << ": " << made.message()
                  << "\n";
        return 1;
    }
    // The path can also be a PostgreSQL URL. The game server, the web server and housekeeping all
    // take the database from this field.
    settings.game.databasePath = databaseUrl(settings);
    // Asked before the seeding and the servers, since opening the database makes the file.
    if (missingFile(settings.game.databasePath))
        std::cout << "no database at " << settings.game.databasePath
                  << " yet: a new, empty one is made" << std::endl;
    // The handle lives only in this block, so this connection is gone before the servers start.
    if (settings.seedDemoData) {
        auto db = Database::open(settings.game.databasePath);
        if (!db) {
            std::cerr << db.error() << "\n";
            return 1;
        }
        // Only accounts made in this run get this password; a later change of the variable leaves
        // existing demo accounts as they are.
        const char* demo = std::getenv("LUDO_DEMO_PASSWORD");
        seedDemoAccounts(**db, demo ? demo : "demo1234", settings.game.lobby.passwordIterations);
    }

    // Signals are taken by sigwait below, not by the server thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the one that creates it, so this must come before the
    // first start() below. Otherwise a server thread could take SIGINT, whose default action ends
    // the process without the stops at the end.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    platform::SystemClock clock;
    // The start order follows what each part needs: the billing service's key file and the game
    // server's ports go into the web server's settings, so the web server comes after both.
    game::GameServer server(settings.game, clock);
    if (auto st = server.start(); !st) {
        std::cerr << st.error() << "\n";
        return 1;
    }
    // A PostgreSQL URL can hold a password, so it is printed in redacted form.
    std::cout << "database " << redactDatabaseUrl(settings.game.databasePath) << std::endl;
    std::cout << "game server listening on port " << server.port() << std::endl;
    // Here 0 means there is no WebSocket listener, unlike --ws-port, where 0 asks for any free
    // port.
    if (server.wsPort() != 0)
        std::cout << "game server WebSocket listening on port " << server.wsPort() << std::endl;
    // The store, whose public key the web server checks receipts with.
    billingSettings.bindAddress = settings.game.bindAddress;
    billingSettings.dataDir = settings.dataDir;
    billingSettings.publicHost = webSettings.publicHost;
    // Takes the settings by value, so a field set after this line would not reach the service.
    billing::BillingServer billingServer(billingSettings);
    if (auto st = billingServer.start(); !st) {
        std::cerr << st.error() << "\n";
        server.stop();
        return 1;
    }
    std::cout << "billing service listening on port " << billingServer.port() << " ("
              << billingServer.baseUrl() << ")" << std::endl;
    // start() settles this path, so it can only be read once the service runs.
    webSettings.storePublicKeyFile = billingServer.publicKeyFile().string();
    webSettings.packageName = billingSettings.packageName;
    // The web server beside it, over the same database.
    webSettings.bindAddress = settings.game.bindAddress;
    webSettings.dataDir = settings.dataDir;
    webSettings.databasePath = settings.game.databasePath;
    // The bound port, not the configured one: with --game-port 0 the setting stays 0 while
    // server.port() gives the real number.
    webSettings.gamePort = server.port();
    webSettings.startChips = settings.game.lobby.startChips;
    // Behind a proxy the settings reply names the proxy's ports (wsPort, wssPort).
    if (webSettings.wsPort == 0) webSettings.wsPort = server.wsPort();
    web::WebServer webServer(webSettings);
    if (auto st = webServer.start(); !st) {
        std::cerr << st.error() << "\n";
        billingServer.stop();
        server.stop();
        return 1;
    }
    std::cout << "web server listening on port " << webServer.port() << " (" << webServer.baseUrl()
              << ", certificate " << webServer.certFile().string() << ")" << std::endl;
    // Started once all three servers are up, so the error returns above have no housekeeping to
    // stop.
    backend::Housekeeping housekeeping(settings.game.databasePath, settings.dataDir);
    housekeeping.start();
    int received = 0;
    // Blocks until one of the two signals arrives; the call needs a place for its number, but both
    // lead to the same shutdown.
    sigwait(&signals, &received);
    // Stopped in the reverse of the start order, so the web server is gone before the billing
    // service and the game server whose key file and ports it was given.
    housekeeping.stop();
    webServer.stop();
    billingServer.stop();
    server.stop();
    return 0;
}
