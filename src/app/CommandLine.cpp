/*
 * Declares the options on a CLI11 parser, most of them bound straight to the fields of the result,
 * and turns the arguments into AppOptions. The --play group, --server and --ca-file go to locals
 * first and are folded into the options only once parsing has succeeded. Help and bad input both
 * leave the parser as exceptions, which end up here as an exit code and a text.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <map>
#include <string>

namespace app {

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    AppOptions& o = result.options;
    CLI::App cli{"Ludo Tavolin: the Ludo game client", "ludo-tavolin"};
    cli.add_flag("--headless", o.headless,
                 "no window: SDL's dummy video and audio drivers, drawing in software");
    cli.add_flag("--gpu", o.gpu, "draw with the GPU (default: in software, which needs no driver)");
    cli.add_flag("--mute", o.mute, "open no audio device");
    // The handle is kept so that --after can name this option in needs(): --after without
    // --screenshot is then a parse error.
    auto* shot = cli.add_option("--screenshot", o.screenshot,
                                "save the frame shown --after seconds as a PNG FILE, then quit");
    cli.add_option("--after", o.after, "seconds after start for --screenshot (default 1)")
        ->check(CLI::Range(0.0, 3600.0))
        ->needs(shot);
    cli.add_option("--quit-after", o.quitAfter, "quit SECONDS after start")
        ->check(CLI::Range(0.0, 86400.0));
    cli.add_flag("--stats", o.stats,
                 "print the time to the first frame, frame-time percentiles and peak memory at "
                 "exit");
    cli.add_option("--data-dir", o.dataDir, "the data folder (preferences, caches)");
    cli.add_option("--content-dir", o.contentDir, "the built-in content folder (index.json)");
    cli.add_option("--settings", o.settingsFile,
                   "the settings FILE (JSON; default settings.json in the data folder)");
    cli.add_option("--set", o.sets,
                   "override a setting: name=value (repeatable); the settings are listed in "
                   "src/app/README.md, each also read from a variable LUDO_NAME (caFile: "
                   "LUDO_CA_FILE)");
    std::string server;
    cli.add_option("--server", server,
                   "use the web server at URL (ending in /) instead of the embedded backend");
    std::string caFile;
    cli.add_option("--ca-file", caFile,
                   "also trust the certificates of this PEM FILE for HTTPS: a web server with a "
                   "certificate of its own (self-signed) is refused without it (the caFile "
                   "setting)");
    // Zero is within the range because it stands for an automatic size, the same as leaving the
    // option out.
    cli.add_option("--width", o.width, "window width in points")->check(CLI::Range(0, 16384));
    cli.add_option("--height", o.height, "window height in points")->check(CLI::Range(0, 16384));
    using LudoGame::OfflinePlay;
    using LudoGame::PinColor;
    // Kept apart from the options because `o.play` must stay empty unless --play itself was given;
    // the bindings below write into this object, which has to live until parse() returns.
    OfflinePlay play;
    // The transformer swaps the typed word for its enum value before conversion, ignoring case, so
    // "Pass-And-Play" becomes People.
    auto* playOption =
        cli.add_option("--play", play.opponents,
                       "open a game straight away, through the lobby's own set-up: against the "
                       "computer, or pass-and-play on this device")
            ->transform(CLI::CheckedTransformer(
                std::map<std::string, OfflinePlay::Opponents>{
                    {"computer", OfflinePlay::Opponents::Computer},
                    {"pass-and-play", OfflinePlay::Opponents::People}},
                CLI::ignore_case))
            ->option_text("computer|pass-and-play");
    // With --players 5 the range check fails, and --players 3 without --play fails on needs(), so
    // neither reaches the lobby.
    cli.add_option("--players", play.players, "seats in the --play game: 2, 3 or 4 (default 2)")
        ->check(CLI::Range(2, 4))
        ->needs(playOption)
        ->option_text("N");
    cli.add_option("--colour", play.colour,
                   "your colour in the --play game: red, green, yellow or blue (default red)")
        ->transform(
            CLI::CheckedTransformer(std::map<std::string, PinColor>{{"red", PinColor::RED},
                                                                    {"green", PinColor::GREEN},
                                                                    {"yellow", PinColor::YELLOW},
                                                                    {"blue", PinColor::BLUE}},
                                    CLI::ignore_case))
        ->needs(playOption)
        ->option_text("red|green|yellow|blue");
    // The name has no dashes, which makes this a positional argument: a bare link on the command
    // line lands here.
    cli.add_option("link", o.link,
                   "an app link to open: ludotavolin://join?code=CODE (a private table) or "
                   "ludotavolin://refer?code=ID (a friend's referral); the desktop passes links "
                   "of the scheme this way")
        ->option_text("URL");
    try {
        cli.parse(argc, argv);
        // The count tells a given --play from the defaults already sitting in `play`.
        if (playOption->count() > 0) o.play = play;
        // One flag becomes three settings, since the new address has to come with the local and
        // embedded modes turned off. They are appended after the player's own --set entries, and a
        // new setting of this kind belongs here too.
        if (!server.empty()) {
            o.sets.push_back("apiBaseUrl=" + server);
            o.sets.push_back("isLocal=false");
            o.sets.push_back("embeddedBackend=false");
        }
        if (!caFile.empty()) o.sets.push_back("caFile=" + caFile);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as an exception with code 0, hence the choice between the help text
        // and the error's own words. The options may be only partly filled by then, so a caller
        // must look at `exitCode` before using them.
        result.exitCode = e.get_exit_code();
        result.message = e.get_exit_code() == 0 ? cli.help() : std::string(e.what());
    }
    return result;
}

}  // namespace app
