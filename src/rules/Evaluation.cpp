#include "rules/Evaluation.h"

#include <bit>
#include <cstdint>

namespace LudoGame::rules {

namespace {

// Pins of seats outside `team` standing on `cell`.
int pinsAgainst(const Table& table, int team, int cell) {
    int count = 0;
    for (const TableSeat& seat : table.seats) {
        if (!seat.inPlay || seat.team == team) continue;
        for (int q : seat.pins) count += loopCell(seat.place, q) == cell ? 1 : 0;
    }
    return count;
}

// The chance that `attacker` can land on `cell` with its next roll: one
// roll of the distance, or a 6 first (a pin 7 to 12 cells behind, or one
// coming out of the yard) and then the rest.
float hitChance(const Table& table, int attacker, int cell) {
    const TableSeat& a = table.seats[attacker];
    const bool loopsAgain = table.variant == Variant::Bite && !a.hasCaptured;
    std::uint32_t direct = 0;  // bit k: a roll of k hits
    std::uint32_t afterSix = 0;
    bool inYard = false;
    for (int q : a.pins) {
        if (q == kYard) {
            inYard = true;
            continue;
        }
        const int from = loopCell(a.place, q);
        if (from < 0) continue;
        const int k = (cell - from + kLoop) % kLoop;
        if (k < 1 || k > 12 || (!loopsAgain && q + k > kLastCommon)) continue;
        if (k <= 6) {
            direct |= 1u << k;
        } else {
            afterSix |= 1u << (k - 6);
        }
    }
    if (inYard) {
        const int k = (cell - loopCell(a.place, kStart) + kLoop) % kLoop;
        if (k >= 1 && k <= 6) afterSix |= 1u << k;
    }
    float chance = static_cast<float>(std::popcount(direct)) / 6.0f;
    if ((direct & (1u << 6)) == 0) chance += static_cast<float>(std::popcount(afterSix)) / 36.0f;
    return chance;
}

}  // namespace

float pinWorth(const EvaluationWeights& weights, int position) {
    if (position < 0) return 0;
    float worth = weights.outOfYard + static_cast<float>(position + 1);
    if (position > kLastCommon) worth += weights.homeColumn;
    if (position == kHome) worth += weights.home;
    return worth;
}

SeatValues standings(const Table& table, int nextRoller, const EvaluationWeights& weights) {
    SeatValues out{};
    for (int s = 0; s < kSeats; ++s) {
        const TableSeat& seat = table.seats[s];
        if (!seat.inPlay) continue;
        float value = 0;
        for (int position : seat.pins) value += pinWorth(weights, position);
        if (table.finished(s)) {
            out[s] = value + weights.finished;
            continue;
        }
        if (table.variant == Variant::Bite && !seat.hasCaptured) value -= weights.notCaptured;
        for (int position : seat.pins) {
            const int cell = loopCell(seat.place, position);
            if (cell < 0 || isSafe(position)) continue;
            float danger = 0;
            for (int a = 0; a < kSeats; ++a) {
                const TableSeat& attacker = table.seats[a];
                if (!attacker.inPlay || attacker.team == seat.team || table.finished(a)) continue;
                if (pinsAgainst(table, attacker.team, cell) != 1) continue;
                const float share = a == nextRoller ? weights.dangerNext : weights.dangerLater;
                danger += share * hitChance(table, a, cell);
            }
            value -= pinWorth(weights, position) * (danger < 1 ? danger : 1);
        }
        out[s] = value;
    }
    return out;
}

SeatValues utilities(const Table& table, const SeatValues& standing) {
    // Team totals, then each seat against the mean of the other teams.
    std::array<float, kSeats> teamTotal{};
    std::array<bool, kSeats> teamSeen{};
    for (int s = 0; s < kSeats; ++s) {
        const TableSeat& seat = table.seats[s];
        if (!seat.inPlay) continue;
        teamTotal[seat.team & 3] += standing[s];
        teamSeen[seat.team & 3] = true;
    }
    SeatValues out{};
    for (int s = 0; s < kSeats; ++s) {
        const TableSeat& seat = table.seats[s];
        if (!seat.inPlay) continue;
        float others = 0;
        int count = 0;
        for (int t = 0; t < kSeats; ++t) {
            if (!teamSeen[t] || t == (seat.team & 3)) continue;
            others += teamTotal[t];
            ++count;
        }
        out[s] = teamTotal[seat.team & 3] - (count > 0 ? others / static_cast<float>(count) : 0);
    }
    return out;
}

}  // namespace LudoGame::rules
