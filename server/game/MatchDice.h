#pragma once
// The fair dice of one match: a server seed drawn when the match is made
// and shown only as its commitment, the table's seeds fixed when play
// starts, and every roll drawn since, by number. The rolls themselves come
// from the `DiceSource` (in production the derivation of fairplay/FairDice.h).
// What the players are shown of it (the commitment, the seeds with the
// rolls so far, the reveal at the end) is built here as protocol JSON.
// Not thread-safe: the match's thread owns it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fairplay/FairDice.h"
#include "platform/core/Result.h"
#include "server/common/SecureRandom.h"
#include "server/game/Wire.h"

namespace server::game {

class MatchDice {
  public:
    // A fresh server seed.
    MatchDice();

    const std::string& commitment() const { return commitment_; }
    const std::string& serverSeed() const { return serverSeed_; }
    bool fixed() const { return deriver_.has_value(); }
    const std::vector<fairplay::SeatSeed>& seeds() const { return seeds_; }
    // Fixes the table's seeds; once only.
    void fix(std::vector<fairplay::SeatSeed> seeds);
    // Draws the next roll (fixing the seeds as none, should that not have
    // happened yet) and returns its value.
    int next(DiceSource& source);
    // The number of rolls drawn so far; the last one's number is count() - 1.
    std::uint64_t count() const { return rolled_.size(); }
    const std::vector<std::uint8_t>& rolled() const { return rolled_; }

    // "DICE_SEEDS_EVENT": the commitment, the seeds and every roll so far.
    Json seedsJson(const std::string& room) const;
    // "DICE_REVEAL_EVENT": the server seed, the seeds and the number of rolls.
    Json revealJson(const std::string& room) const;

    Json snapshot() const;
    // From `snapshot()`; every field checked.
    static platform::Result<MatchDice> restore(const Json& snapshot);

  private:
    std::string serverSeed_;
    std::string commitment_;
    std::vector<fairplay::SeatSeed> seeds_;
    std::optional<fairplay::DiceDeriver> deriver_;
    std::vector<std::uint8_t> rolled_;
};

// Wire keys of the fair dice.
inline constexpr const char* kCommitment = "DICE_COMMITMENT";
inline constexpr const char* kSeeds = "DICE_SEEDS";

}  // namespace server::game
