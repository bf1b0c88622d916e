/*
 * Checks after a match that the dice shown were the ones fixed by the server's commitment. During
 * play `DiceWitness` records the commitment, the seeds and the rolls as they were shown, and notes
 * the first contradiction. `check` then compares that record with the server's reveal and derives
 * each recorded roll again, and `verdictLines` puts the result into text that a player can follow
 * and recompute.
 */
#include "fairplay/DiceCheck.h"

#include <algorithm>

#include "platform/codec/Hex.h"

namespace fairplay {

// The first conflict is kept; later ones do not replace it.
void DiceWitness::fault(std::string what) {
    if (!conflict_) conflict_ = std::move(what);
}

void DiceWitness::commitment(const std::string& commitment) {
    // An empty string means that no commitment has been recorded yet. Hearing the same one again
    // is no conflict.
    if (commitment_.empty())
        commitment_ = commitment;
    else if (commitment != commitment_)
        fault("The server changed its commitment during the match.");
}

void DiceWitness::seeds(const std::vector<SeatSeed>& seeds) {
    if (!seeds_)
        seeds_ = seeds;
    else if (*seeds_ != seeds)
        fault("The server changed the table's seeds during the match.");
}

void DiceWitness::roll(std::uint64_t index, int value) {
    // `emplace` leaves an existing entry alone, so the value shown first stays on record. Roll 3
    // shown as 4 and later as 6 is a fault, while 4 shown twice is not.
    auto [it, added] = rolls_.emplace(index, value);
    if (!added && it->second != value)
        fault("Roll " + std::to_string(index) + " was shown as " + std::to_string(it->second) +
              " and later as " + std::to_string(value) + ".");
}

namespace {

// Works on its own copy, so the caller's order is untouched; seeds of equal place keep their
// order.
std::vector<SeatSeed> byPlace(std::vector<SeatSeed> seeds) {
    std::stable_sort(seeds.begin(), seeds.end(),
                     [](const SeatSeed& a, const SeatSeed& b) { return a.pos < b.pos; });
    return seeds;
}

// Returns the first problem found, or an empty string. The order matters: the seed is tested
// against the commitment before any roll is derived from it. A return before the loop leaves
// `verdict.rolls` empty.
std::string firstProblem(const DiceWitness& witness, const DiceReveal& reveal,
                         DiceVerdict& verdict) {
    if (witness.conflict()) return *witness.conflict();
    if (reveal.commitment != witness.commitment())
        return "The reveal names another commitment than the one shown before the match.";
    const auto commitment = commitmentOf(reveal.serverSeed);
    if (!commitment) return "The revealed server seed is not 32 bytes of hex.";
    if (*commitment != witness.commitment())
        return "The revealed server seed does not match the commitment.";
    for (const auto& s : reveal.seeds)
        if (!validPlayerSeed(s.seed)) return "The reveal holds a seed that is not valid.";
    // Both sides are sorted by place, so a different sending order alone is no difference.
    if (witness.seeds() && byPlace(*witness.seeds()) != byPlace(reveal.seeds))
        return "The revealed seeds differ from those shown when play started.";
    if (witness.ownSeed()) {
        const bool mine =
            std::any_of(reveal.seeds.begin(), reveal.seeds.end(),
                        [&](const SeatSeed& s) { return s.seed == *witness.ownSeed(); });
        if (!mine) return "Your seed is not among the table's seeds.";
    }
    // The dereference below relies on `commitmentOf` having refused a seed that is not proper hex.
    const auto key = platform::codec::hexToBytes(reveal.serverSeed);
    const DiceDeriver dice(*key, tableText(reveal.seeds));
    std::string problem;
    for (const auto& [index, shown] : witness.rolls()) {
        RollLine line{index, shown, dice.derive(index)};
        // Indexes count from 0: with a `rollCount` of 10 the last valid one is 9. The loop goes on
        // after a problem, so that the verdict lists each recorded roll, but only the first
        // problem is kept.
        if (problem.empty() && index >= reveal.rollCount)
            problem = "Roll " + std::to_string(index) + " was shown, but the match had only " +
                      std::to_string(reveal.rollCount) + " rolls.";
        if (problem.empty() && line.derived.value != shown)
            problem = "Roll " + std::to_string(index) + " was shown as " + std::to_string(shown) +
                      " but derives to " + std::to_string(line.derived.value) + ".";
        verdict.rolls.push_back(std::move(line));
    }
    return problem;
}

}  // namespace

DiceVerdict check(const DiceWitness& witness, const DiceReveal& reveal) {
    DiceVerdict verdict;
    verdict.commitment = witness.commitment();
    verdict.serverSeed = reveal.serverSeed;
    verdict.seeds = byPlace(reveal.seeds);
    // Without a commitment seen beforehand there is nothing to hold the reveal against, so the
    // verdict stays unverified.
    if (!witness.seen()) {
        verdict.problem = "No commitment was shown before the match.";
        return verdict;
    }
    verdict.problem = firstProblem(witness, reveal, verdict);
    // An empty problem text is what counts as verified, so each failing check must return some
    // text.
    verdict.verified = verdict.problem.empty();
    return verdict;
}

std::vector<std::string> verdictLines(const DiceVerdict& verdict) {
    std::vector<std::string> lines;
    lines.push_back(verdict.verified ? "Fair dice: verified" : "Fair dice: NOT verified");
    if (!verdict.verified) lines.push_back(verdict.problem);
    lines.push_back("Commitment: " + verdict.commitment);
    lines.push_back("Server seed: " + verdict.serverSeed);
    if (verdict.seeds.empty()) lines.push_back("Seeds: none sent");
    for (const auto& s : verdict.seeds)
        lines.push_back("Seed of place " + std::to_string(s.pos) + ": " + s.seed);
    // Bytes from 252 up are passed over because 252 is 42 times 6: the bytes 0 to 251 give each
    // face equally often. A byte of 200 leaves 2 when divided by 6 and so gives a 3.
    lines.push_back("Roll n = HMAC-SHA256(server seed, \"" + tableText(verdict.seeds) +
                    "|n|k\"), first byte below 252 of block k: 1 + byte mod 6");
    for (const auto& r : verdict.rolls) {
        const auto& d = r.derived;
        std::string line = "Roll " + std::to_string(r.index) + ": " + std::to_string(r.shown);
        // A matching roll reads like "Roll 3: 4 = 4 (block 0, byte 0 = 27)", as 27 mod 6 is 3; a
        // mismatch has "!=" in place of "=".
        line += d.value == r.shown ? " = " : " != ";
        line += std::to_string(d.value) + " (block " + std::to_string(d.block) + ", byte " +
                std::to_string(d.byteIndex) + " = " + std::to_string(d.byte) + ")";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace fairplay
