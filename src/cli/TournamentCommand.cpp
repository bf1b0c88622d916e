/*
 * Checks the level names and counts, plays the whole tournament and writes its summary, with the
 * streams passed in by the caller.
 */
#include "cli/TournamentCommand.h"

#include <ostream>

#include "offline/Tournament.h"

namespace LudoCli {

TournamentExit runTournament(const TournamentCommandOptions& options, std::ostream& out,
                             std::ostream& err) {
    const auto a = LudoGame::rules::levelNamed(options.a);
    const auto b = LudoGame::rules::levelNamed(options.b);
    // An unknown name yields no level, so this must come before a and b are dereferenced below.
    if (!a || !b) {
        err << "tournament: a level is easy, normal or hard\n";
        return TournamentExit::Usage;
    }
    if ((options.seats != 2 && options.seats != 4) || options.games < 1) {
        err << "tournament: --seats must be 2 or 4 and --games at least 1\n";
        return TournamentExit::Usage;
    }
    LudoGame::Tournament tournament(
        LudoGame::TournamentOptions{options.seats, *a, *b, options.games, options.seed});
    tournament.playAll();
    // Written before the check, so a broken run still shows its figures; a caller must look at the
    // exit code as well as the output.
    out << tournament.summaryJson() << "\n";
    if (tournament.unfinished() > 0 || tournament.illegalChoices() > 0) {
        err << "tournament: " << tournament.unfinished() << " games did not end, "
            << tournament.illegalChoices() << " choices were refused\n";
        return TournamentExit::Broken;
    }
    return TournamentExit::Ok;
}

}  // namespace LudoCli
