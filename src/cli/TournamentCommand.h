#pragma once
// `ludo-cli tournament`: whole offline games on the rules engine between two
// computer levels (Tournament.h), seats alternating between them. Prints
// one JSON summary on stdout: each level's first places, their share with a
// 95 % confidence interval and the average place, the average number of
// rolls, and games that did not end or saw a choice the rules refused
// (both 0 unless something is broken). Errors go to stderr. A tool for
// measuring the levels; not a test.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace LudoCli {

struct TournamentCommandOptions {
    int seats = 2;  // 2 or 4
    std::string a = "hard";
    std::string b = "normal";
    int games = 1000;
    std::uint64_t seed = 1;
};

enum class TournamentExit : int { Ok = 0, Usage = 64, Broken = 70 };

TournamentExit runTournament(const TournamentCommandOptions& options, std::ostream& out,
                             std::ostream& err);

}  // namespace LudoCli
