// ludo-cli: the headless client for operators, load tests and scripts.
// Each subcommand has its own options struct and run function; main() only
// parses the command line and hands over.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "cli/ApiCommand.h"
#include "cli/ConnectCommand.h"
#include "cli/SimulateCommand.h"
#include "cli/TournamentCommand.h"
#include "cli/VerifyCommand.h"

namespace {

// CLI11 keeps references to these fields and writes to them during the parse, so `options` and
// `sends` must outlive app.parse(). An option that isn't given leaves its field as it was.
void addConnect(CLI::App& app, LudoCli::ConnectOptions& options, std::vector<std::string>& sends) {
    CLI::App* connect =
        app.add_subcommand("connect", "Connect to a game server and print its events");
    connect->add_option("--host", options.host, "Game-server host")->required();
    connect->add_option("--port", options.port, "Game-server TCP port")
        ->required()
        ->check(CLI::Range(1, 65535));
    connect->add_flag("--gzip", options.gzip, "Compress messages");
    auto* encrypt = connect->add_flag("--encrypt", options.encrypt, "Encrypt messages");
    // Secrets may also come from the environment, out of the process list.
    auto* key = connect->add_option("--key", options.key, "Transport key")->envname("LUDO_KEY");
    // A key taken from LUDO_KEY counts as given, so --encrypt works without --key on the command
    // line.
    encrypt->needs(key);
    auto* login = connect->add_option("--login", options.user,
                                      "User name to log in with (replaces a stored token)");
    auto* password =
        connect->add_option("--password", options.password, "Password")->envname("LUDO_PASSWORD");
    auto* token = connect->add_option("--token", options.token, "Access token to log in with")
                      ->envname("LUDO_TOKEN");
    // The two needs() calls make login and password a pair: giving one without the other is a
    // parse error. A token and a login can't be combined either.
    login->needs(password);
    password->needs(login);
    token->excludes(login);
    // Each use takes two values and TakeAll keeps those of earlier uses, in one flat list. `--send
    // A 1 --send B 2` leaves A, 1, B, 2 in `sends`, which main() splits into pairs after the
    // parse.
    connect
        ->add_option("--send", sends,
                     "COMMAND PARAM: a request to send after login (repeatable, in order)")
        ->expected(2)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Zero is accepted here, while --wait below must be above zero.
    connect->add_option("--for", options.forSeconds, "Seconds to listen after the requests")
        ->check(CLI::NonNegativeNumber);
    connect
        ->add_option("--wait", options.waitSeconds,
                     "Seconds to wait for the connection and the login reply")
        ->check(CLI::PositiveNumber);
    connect->add_option("--data-dir", options.dataDir,
                        "The app's data folder (default: a temporary one)");
    connect->add_flag("--verbose", options.verbose, "Print the session's log on stderr");
    // The 600 s limit is not set here. main() fills it in after the parse, once it can tell
    // whether --for was given.
    connect->add_flag("--autoplay", options.autoplay,
                      "Play one match (--for: its time limit, default 600 s) and print the result");
    connect->add_option("--game-id", options.gameId, "--autoplay: the game to join");
    connect->add_option("--delay-ms", options.delayMs, "--autoplay: longest pause before a move")
        ->check(CLI::NonNegativeNumber);
}

// Positional arguments fill in the order they are added, so method must come before path, and path
// before pairs. Reordering these calls changes the command line that users type.
void addApi(CLI::App& app, LudoCli::ApiOptions& options) {
    CLI::App* api = app.add_subcommand("api", "Send one signed request to the web server");
    // The match is case-sensitive: GET passes, get is a parse error.
    api->add_option("method", options.method, "GET or POST")
        ->required()
        ->check(CLI::IsMember({"GET", "POST"}));
    api->add_option("path", options.path, "Path below the base address, or a whole URL")
        ->required();
    api->add_option("pairs", options.pairs, "key=value: form fields (POST) or query pairs (GET)");
    api->add_option("--file", options.file, "A file to send as the multipart part \"file\"");
    api->add_option("--base-url", options.baseUrl, "Web base address (default: the settings)");
    api->add_option("--ca-file", options.caFile, "Extra trusted certificates, PEM");
    api->add_option("--secret", options.secret, "Request-signing secret");
    api->add_option("--settings", options.settingsFile,
                    "The settings FILE (default settings.json in the data folder)");
    api->add_option("--data-dir", options.dataDir, "The app's data folder");
    api->add_option("--wait", options.waitSeconds, "Seconds to wait for the reply")
        ->check(CLI::PositiveNumber);
    api->add_flag("--verbose", options.verbose, "Print the REST client's log on stderr");
}

// Options left out keep what the struct holds on entry, such as the assets folder that main() sets
// before this call.
void addSimulate(CLI::App& app, LudoCli::SimulateOptions& options) {
    CLI::App* sim =
        app.add_subcommand("simulate", "Play offline games headless and print a summary");
    sim->add_option("--seats", options.seats, "Seats: 2, 3 or 4")->check(CLI::Range(2, 4));
    sim->add_flag("--team-up", options.teamUp, "Team-up games (four seats)");
    sim->add_option("--games", options.games, "Games to play")->check(CLI::NonNegativeNumber);
    sim->add_option("--seed", options.seed, "Seed of the first game's dice");
    sim->add_option("--assets", options.assets, "The assets folder (board layouts and geometry)");
    sim->add_option("--frame", options.frameSeconds, "Game seconds per simulated frame")
        ->check(CLI::PositiveNumber);
}

// The parser only insists that a path is given. Whether the file can be read and parsed is found
// out in runVerify, which answers 65 if not.
void addVerify(CLI::App& app, LudoCli::VerifyOptions& options) {
    CLI::App* verify = app.add_subcommand("verify", "Check the dice of an exported match record");
    verify->add_option("file", options.file, "The record (JSON lines)")->required();
    verify->add_option("--seed", options.seed, "Your own seed, which must be among the seeds");
    verify->add_flag("--quiet", options.quiet, "Print the verdict only");
}

void addTournament(CLI::App& app, LudoCli::TournamentCommandOptions& options) {
    CLI::App* t = app.add_subcommand(
        "tournament", "Play offline games between two computer levels and print win shares");
    // One validator serves both --a and --b, so a new level needs adding just here for the parser
    // to accept it.
    const auto levels = CLI::IsMember({"easy", "normal", "hard"});
    // A set rather than a range, because 3 lies between the allowed values and must be refused.
    // capture_default_str() copies the field's current value into the help text, so defaults have
    // to be in the struct before this function runs.
    t->add_option("--seats", options.seats, "Seats: 2 or 4")
        ->check(CLI::IsMember({2, 4}))
        ->capture_default_str();
    t->add_option("--a", options.a, "One level (seat 0 in the first game; seats alternate)")
        ->check(levels)
        ->capture_default_str();
    t->add_option("--b", options.b, "The other level")->check(levels)->capture_default_str();
    t->add_option("--games", options.games, "Games to play")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    t->add_option("--seed", options.seed, "Seed of the dice")->capture_default_str();
}

}  // namespace

// The option structs live in main() because the parser writes into them and the run functions read
// them afterwards. Values set before an add function are defaults that the command line may
// replace.
int main(int argc, char** argv) {
    CLI::App app{"Headless client of Ludo Tavolin"};
    // Exactly one subcommand is required; naming none is a parse error, so the dispatch below has
    // one to find.
    app.require_subcommand(1);

    LudoCli::ConnectOptions connect;
    std::vector<std::string> sends;
    addConnect(app, connect, sends);
    LudoCli::ApiOptions api;
    // addApi offers no option for the version, so this build-time value is what runApi receives.
    api.appVersion = LUDO_VERSION;
    addApi(app, api);
    LudoCli::SimulateOptions simulate;
    // Set before parsing, so that --assets can still replace it.
    simulate.assets = LUDO_ASSETS_DIR;
    addSimulate(app, simulate);
    LudoCli::VerifyOptions verify;
    addVerify(app, verify);
    LudoCli::TournamentCommandOptions tournament;
    addTournament(app, tournament);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as a ParseError. exit() prints the help or the error
        // message and returns the matching code, which is 0 for help.
        return app.exit(e);
    }

    if (app.got_subcommand("connect")) {
        // count() tells a missing --for from one that was typed, whatever its value. `--autoplay
        // --for 30` keeps 30, `--autoplay` alone gets 600, and without --autoplay the struct's own
        // default stays.
        if (connect.autoplay && app.get_subcommand("connect")->count("--for") == 0)
            connect.forSeconds = 600;
        // Walks the flat list two at a time: four strings give i = 0 and i = 2, so two requests in
        // the order typed. Writing i + 1 < size() also avoids the unsigned wrap that size() - 1
        // would give on an empty list.
        for (std::size_t i = 0; i + 1 < sends.size(); i += 2) {
            connect.requests.push_back({sends[i], sends[i + 1]});
        }
        return static_cast<int>(LudoCli::runConnect(connect));
    }
    if (app.got_subcommand("api"))
        return static_cast<int>(LudoCli::runApi(api, std::cout, std::cerr));
    if (app.got_subcommand("simulate")) return static_cast<int>(LudoCli::runSimulate(simulate));
    // runVerify already returns the exit code as an int, so it needs no cast.
    if (app.got_subcommand("verify")) return LudoCli::runVerify(verify);
    if (app.got_subcommand("tournament"))
        return static_cast<int>(LudoCli::runTournament(tournament, std::cout, std::cerr));
    // The parser has made sure that a subcommand was given, so this is reached only if one is
    // registered above but has no branch here.
    return static_cast<int>(LudoCli::ConnectExit::Usage);
}
