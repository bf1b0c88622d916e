/*
 * Scores a table for each seat in two steps. `standings` adds up the worth of a seat's pins and
 * takes off what it may lose to attackers, using loop cells computed once so that pins of
 * different seats can be compared. `utilities` then turns those values into a lead over the other
 * teams, so its input must be the standings of the same table.
 */
#include "rules/Evaluation.h"

#include <bit>
#include <cstdint>

namespace LudoGame::rules {

namespace {

// The loop cell of every pin (-1 off the loop), worked out once per table.
struct Cells {
    std::array<std::array<int, kPins>, kSeats> of{};

    explicit Cells(const Table& table) {
        for (int s = 0; s < kSeats; ++s) {
            for (int p = 0; p < kPins; ++p) {
                of[s][p] = table.seats[s].inPlay
                               ? loopCell(table.seats[s].place, table.seats[s].pins[p])
                               : -1;
            }
        }
    }
};

// Pins of seats outside `team` standing on `cell`.
int pinsAgainst(const Table& table, const Cells& cells, int team, int cell) {
    int count = 0;
    for (int s = 0; s < kSeats; ++s) {
        if (table.seats[s].team == team) continue;
        for (int c : cells.of[s]) count += c == cell ? 1 : 0;
    }
    return count;
}

// The chance that `attacker` can land on `cell` with its next roll: one
// roll of the distance, or a 6 first (a pin 7 to 12 cells behind, or one
// coming out of the yard) and then the rest.
float hitChance(const Table& table, const Cells& cells, int attacker, int cell) {
    const TableSeat& a = table.seats[attacker];
    const bool loopsAgain = table.variant == Variant::Bite && !a.hasCaptured;
    std::uint32_t direct = 0;  // bit k: a roll of k hits
    std::uint32_t afterSix = 0;
    bool inYard = false;
    for (int p = 0; p < kPins; ++p) {
        const int q = a.pins[p];
        if (q == kYard) {
            inYard = true;
            continue;
        }
        const int from = cells.of[attacker][p];
        if (from < 0) continue;
        // Steps forward from the pin to the cell; adding kLoop keeps the remainder from going
        // negative. Zero means the pin is already there.
        const int k = (cell - from + kLoop) % kLoop;
        // A pin that would pass kLastCommon leaves the loop before reaching the cell, unless its
        // seat must still go round again for lack of a capture.
        if (k < 1 || k > 12 || (!loopsAgain && q + k > kLastCommon)) continue;
        if (k <= 6) {
            direct |= 1u << k;
        } else {
            afterSix |= 1u << (k - 6);
        }
    }
    if (inYard) {
        // The 6 that brings the pin out puts it on its start cell, so the distance is counted from
        // there.
        const int k = (cell - loopCell(a.place, kStart) + kLoop) % kLoop;
        if (k >= 1 && k <= 6) afterSix |= 1u << k;
    }
    float chance = static_cast<float>(std::popcount(direct)) / 6.0f;
    // Pins 3 and 9 cells behind give 1/6 + 1/36 = 7/36. Pins at the same distance share a bit and
    // count once. When a 6 hits directly, that roll is already counted, so the follow-ups are left
    // out.
    if ((direct & (1u << 6)) == 0) chance += static_cast<float>(std::popcount(afterSix)) / 36.0f;
    return chance;
}

}  // namespace

// A pin in the yard is worth nothing, and position 10 gives outOfYard + 11. The bonuses add up,
// they don't replace each other.
float pinWorth(const EvaluationWeights& weights, int position) {
    if (position < 0) return 0;
    float worth = weights.outOfYard + static_cast<float>(position + 1);
    if (position > kLastCommon) worth += weights.homeColumn;
    if (position == kHome) worth += weights.home;
    return worth;
}

SeatValues standings(const Table& table, int nextRoller, const EvaluationWeights& weights) {
    const Cells cells(table);
    std::array<bool, kSeats> attacking{};
    // Seats that are finished or not in play threaten nobody.
    for (int a = 0; a < kSeats; ++a) attacking[a] = table.seats[a].inPlay && !table.finished(a);
    SeatValues out{};
    for (int s = 0; s < kSeats; ++s) {
        const TableSeat& seat = table.seats[s];
        if (!seat.inPlay) continue;
        float value = 0;
        for (int position : seat.pins) value += pinWorth(weights, position);
        // A finished seat keeps its full pin worth plus the bonus and skips the penalties below.
        if (table.finished(s)) {
            out[s] = value + weights.finished;
            continue;
        }
        if (table.variant == Variant::Bite && !seat.hasCaptured) value -= weights.notCaptured;
        for (int p = 0; p < kPins; ++p) {
            const int position = seat.pins[p];
            const int cell = cells.of[s][p];
            if (cell < 0 || isSafe(position)) continue;
            float danger = 0;
            for (int a = 0; a < kSeats; ++a) {
                const int team = table.seats[a].team;
                if (!attacking[a] || team == seat.team) continue;
                // Only a lone pin counts as in danger. Pins of all seats outside the attacker's
                // team are counted, so a second one on the cell, whoever owns it, removes this
                // attacker's threat.
                if (pinsAgainst(table, cells, team, cell) != 1) continue;
                const float share = a == nextRoller ? weights.dangerNext : weights.dangerLater;
                danger += share * hitChance(table, cells, a, cell);
            }
            // The danger is a weighted sum over attackers and can pass 1; the cap keeps a pin from
            // costing more than its worth. A worth of 30 at danger 0.25 loses 7.5.
            value -= pinWorth(weights, position) * (danger < 1 ? danger : 1);
        }
        out[s] = value;
    }
    return out;
}

SeatValues utilities(const Table& table, const SeatValues& standing) {
    // Team totals, then each seat against the mean of the other teams.
    std::array<float, kSeats> teamTotal{};
    // Tells a team whose total is 0 from one that isn't playing, which must not pull the mean
    // down.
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
        // Team totals of 50, 30 and 10 give each seat of the first team 50 - 20 = 30. With no
        // other team nothing is subtracted, which also avoids dividing by zero.
        out[s] = teamTotal[seat.team & 3] - (count > 0 ? others / static_cast<float>(count) : 0);
    }
    return out;
}

}  // namespace LudoGame::rules
