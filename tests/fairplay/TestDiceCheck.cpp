// The check of what a person saw against the reveal: a clean match is
// verified, and each kind of tampering is named.

#include "fairplay/DiceCheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/codec/Hex.h"

namespace fairplay {
namespace {

// An honest match: the witness's rolls and the reveal come from the same server seed and seat
// seeds. Tests take a fresh one and spoil a single thing. The seeds are set by member
// initializers, so they are ready when the constructor derives from them.
struct Match {
    // 62 + 2 = 64 hex digits, which decode to the 32 bytes that the check asks for.
    std::string serverSeed = std::string(62, '7') + "01";
    std::vector<SeatSeed> seeds{{0, "mine"}, {2, "theirs"}};
    DiceWitness witness;
    DiceReveal reveal;

    Match() {
        const auto key = *platform::codec::hexToBytes(serverSeed);
        const DiceDeriver dice(key, tableText(seeds));
        witness.commitment(*commitmentOf(serverSeed));
        witness.ownSeed("mine");
        witness.seeds(seeds);
        // Rolls are numbered from 0, so 30 rolls end at number 29.
        for (std::uint64_t n = 0; n < 30; ++n) witness.roll(n, dice.roll(n));
        reveal = {*commitmentOf(serverSeed), serverSeed, seeds, 30};
    }
};

TEST(DiceCheck, WhatWasShownVerifiesAgainstAnHonestReveal) {
    Match m;
    const auto verdict = check(m.witness, m.reveal);
    EXPECT_TRUE(verdict.verified) << verdict.problem;
    EXPECT_EQ(verdict.rolls.size(), 30u);
    const auto lines = verdictLines(verdict);
    EXPECT_EQ(lines.front(), "Fair dice: verified");
    EXPECT_EQ(lines.size(), 3 + 2 + 1 + 30u);  // result, commitment, seed, seeds, rule, rolls
}

TEST(DiceCheck, EveryKindOfTamperingIsNamed) {
    struct Case {
        const char* what;
        std::function<void(Match&)> tamper;
        const char* problem;
    };
    // Each change is shaped to reach its own problem. `1 + v % 6` gives another valid face: 3
    // becomes 4 and 6 becomes 1. Swapping one digit for '8' keeps the seed valid hex, so only the
    // commitment fails. A count of 29 leaves roll 29 shown but outside the match.
    const Case cases[] = {
        {"a shown roll changed",
         [](Match& m) { m.witness.roll(3, 1 + m.witness.rolls().at(3) % 6); },
         "Roll 3 was shown as"},
        {"another server seed", [](Match& m) { m.reveal.serverSeed[0] = '8'; },
         "does not match the commitment"},
        {"a seed that is not hex", [](Match& m) { m.reveal.serverSeed = "zz"; }, "not 32 bytes"},
        {"another commitment", [](Match& m) { m.reveal.commitment[5] ^= 1; }, "another commitment"},
        {"the commitment changed while playing",
         [](Match& m) { m.witness.commitment(std::string(64, '0')); }, "changed its commitment"},
        {"a seed changed", [](Match& m) { m.reveal.seeds[1].seed = "other"; }, "seeds differ"},
        {"the own seed left out",
         [](Match& m) {
             // The witness is rebuilt without the seat seeds it saw. Otherwise the shortened list
             // in the reveal could be reported as differing seeds before the missing own seed is
             // noticed.
             m.witness = {};
             Match fresh;
             m.witness.commitment(fresh.witness.commitment());
             m.witness.ownSeed("mine");
             m.reveal.seeds = {{2, "theirs"}};
         },
         "Your seed is not"},
        {"more rolls shown than the match had", [](Match& m) { m.reveal.rollCount = 29; },
         "had only 29 rolls"},
        {"no commitment seen", [](Match& m) { m.witness = {}; }, "No commitment"},
    };
    for (const auto& c : cases) {
        // A new match for each case keeps one change from leaking into the next.
        Match m;
        c.tamper(m);
        const auto verdict = check(m.witness, m.reveal);
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(verdict.verified);
        EXPECT_NE(verdict.problem.find(c.problem), std::string::npos) << verdict.problem;
        EXPECT_EQ(verdictLines(verdict).front(), "Fair dice: NOT verified");
    }
}

TEST(DiceCheck, ARollThatDoesNotDeriveIsNamedWithBothValues) {
    Match m;
    // This witness holds a single roll and no own seed, so the check must accept a partial view
    // and fail on the roll alone.
    DiceWitness w;
    w.commitment(m.witness.commitment());
    w.seeds(m.seeds);
    const int real = m.witness.rolls().at(7);
    // Always a different face from the real one: a real 4 is shown as 5, and the problem must read
    // "Roll 7 was shown as 5 but derives to 4."
    w.roll(7, real % 6 + 1);
    const auto verdict = check(w, m.reveal);
    EXPECT_FALSE(verdict.verified);
    EXPECT_EQ(verdict.problem, "Roll 7 was shown as " + std::to_string(real % 6 + 1) +
                                   " but derives to " + std::to_string(real) + ".");
}

}  // namespace
}  // namespace fairplay
