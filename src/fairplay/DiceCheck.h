#pragma once
// Checks the dice one person saw against the server's reveal at the end.
//
// A `DiceWitness` keeps what the person was shown during the match: the
// commitment, the seed they sent, the table's seeds once play started and
// every roll with its number. `check` then tells whether the revealed
// server seed matches the commitment, the seeds match, the person's own
// seed is among them and every roll derives from them; the first fault
// found is named. Plain data, no I/O; one thread at a time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fairplay/FairDice.h"

namespace fairplay {

class DiceWitness {
  public:
    // The first commitment shown is kept; a different one later is a fault.
    void commitment(const std::string& commitment);
    void ownSeed(const std::string& seed) { ownSeed_ = seed; }
    // The table's seeds as shown when play started (or again after a
    // reconnection); a different list later is a fault.
    void seeds(const std::vector<SeatSeed>& seeds);
    // A roll shown with its number; another value for the same number is a fault.
    void roll(std::uint64_t index, int value);

    bool seen() const { return !commitment_.empty(); }
    const std::string& commitment() const { return commitment_; }
    const std::optional<std::string>& ownSeed() const { return ownSeed_; }
    const std::optional<std::vector<SeatSeed>>& seeds() const { return seeds_; }
    const std::map<std::uint64_t, int>& rolls() const { return rolls_; }
    // The first contradiction among the things shown, if any.
    const std::optional<std::string>& conflict() const { return conflict_; }

  private:
    void fault(std::string what);

    std::string commitment_;
    std::optional<std::string> ownSeed_;
    std::optional<std::vector<SeatSeed>> seeds_;
    std::map<std::uint64_t, int> rolls_;
    std::optional<std::string> conflict_;
};

// The server's reveal at the end of a match.
struct DiceReveal {
    std::string commitment;
    std::string serverSeed;  // hex
    std::vector<SeatSeed> seeds;
    std::uint64_t rollCount = 0;
};

// One roll as shown and as derived.
struct RollLine {
    std::uint64_t index = 0;
    int shown = 0;
    RollDerivation derived;
};

struct DiceVerdict {
    bool verified = false;
    std::string problem;  // empty when verified
    std::string commitment;
    std::string serverSeed;
    std::vector<SeatSeed> seeds;
    std::vector<RollLine> rolls;
};

DiceVerdict check(const DiceWitness& witness, const DiceReveal& reveal);

// The verdict as lines of text for a details view or a terminal: the
// result, the commitment, the seeds and each roll with its derivation.
std::vector<std::string> verdictLines(const DiceVerdict& verdict);

}  // namespace fairplay
