/*
 * Applies rolls to the pins of the seats and picks the pin a bot moves. Where a pin may land and
 * which cells are safe comes from the shared table model, through `target`, `isSafe` and
 * `absoluteCell`; captures, extra turns and the score are worked out here. `applyMove` changes the
 * caller's seats, so the normal bot tries each pin on a copy, while the easy and hard levels get
 * the seats converted by `tableOf`. Nothing is kept between calls.
 */
#include "server/common/LudoRules.h"

#include "rules/EasyChoice.h"
#include "rules/Lookahead.h"

namespace server::rules {

Variant variantOf(GameSubType subType) {
    switch (subType) {
        case GameSubType::TURBO:
            return Variant::Turbo;
        case GameSubType::BITE:
            return Variant::Bite;
        default:
            return Variant::Classic;
    }
}

namespace shared = LudoGame::rules;

namespace {

shared::Variant sharedVariant(Variant variant) {
    switch (variant) {
        case Variant::Turbo:
            return shared::Variant::Turbo;
        case Variant::Bite:
            return shared::Variant::Bite;
        default:
            return shared::Variant::Classic;
    }
}

}  // namespace

// The cells and the targets are those of the shared table model, which the
// bots' levels plan over.
bool isSafe(int routeIndex) {
    return shared::isSafe(routeIndex);
}

int absoluteCell(int pos, int routeIndex) {
    return shared::loopCell(pos, routeIndex);
}

// The shared model reports a forbidden move as `kNoTarget`; it becomes an empty optional here, so
// callers can't mistake it for a position such as the yard's -1.
std::optional<int> target(Variant variant, int from, int dice, bool hasCaptured) {
    const int to = shared::target(sharedVariant(variant), from, dice, hasCaptured);
    return to == shared::kNoTarget ? std::nullopt : std::optional<int>(to);
}

// A seat that has left gets all false, so `anyMovable` says no and the normal bot returns -1 for
// it.
std::array<bool, 4> movablePins(Variant variant, const SeatState& seat, int dice) {
    std::array<bool, 4> out{};
    if (!seat.inPlay) return out;
    for (int i = 0; i < 4; ++i)
        out[i] = target(variant, seat.pins[i], dice, seat.hasCaptured).has_value();
    return out;
}

bool anyMovable(Variant variant, const SeatState& seat, int dice) {
    for (bool b : movablePins(variant, seat, dice))
        if (b) return true;
    return false;
}

int startPosition(Variant variant) {
    return variant == Variant::Turbo ? kStart : kYard;
}

// Everything that can refuse the move is checked before the first write, so an empty result means
// `seats` is unchanged.
std::optional<Move> applyMove(Variant variant, std::vector<SeatState>& seats, int seat, int pin,
                              int dice) {
    if (seat < 0 || seat >= static_cast<int>(seats.size()) || pin < 0 || pin > 3)
        return std::nullopt;
    SeatState& mover = seats[static_cast<std::size_t>(seat)];
    if (!mover.inPlay) return std::nullopt;
    const auto to = target(variant, mover.pins[pin], dice, mover.hasCaptured);
    if (!to) return std::nullopt;
    Move move{seat, pin, mover.pins[pin], *to};
    mover.pins[pin] = *to;
    move.reachedHome = *to == kHome;

    const int cell = absoluteCell(mover.pos, *to);
    // Off the loop the cell is -1, so pins in the home column or at home capture nothing. Testing
    // the mover's own route index is enough: the safe indices repeat every 13 cells, the distance
    // between two start cells, so a cell is safe for all seats or for none.
    if (cell >= 0 && !isSafe(*to)) {
        // Only a lone opponent pin is captured; two or more pins of other
        // seats on one cell stand together.
        int found = 0;
        for (int s = 0; s < static_cast<int>(seats.size()); ++s) {
            if (s == seat || !seats[s].inPlay) continue;
            for (int p = 0; p < 4; ++p) {
                if (absoluteCell(seats[s].pos, seats[s].pins[p]) == cell) {
                    ++found;
                    move.capturedSeat = s;
                    move.capturedPin = p;
                }
            }
        }
        // Each hit above overwrites the captured seat and pin, so they can be relied on only when
        // there was exactly one. With two or more they are cleared again, or the move would report
        // a capture and earn an extra turn for it.
        if (found == 1) {
            seats[move.capturedSeat].pins[move.capturedPin] =
                variant == Variant::Turbo ? kStart : kYard;
            mover.hasCaptured = true;
        } else {
            move.capturedSeat = move.capturedPin = -1;
        }
    }
    move.extraTurn = dice == 6 || move.capturedSeat >= 0 || move.reachedHome;
    return move;
}

bool allHome(const SeatState& seat) {
    for (int p : seat.pins)
        if (p != kHome) return false;
    return true;
}

// A yard pin counts as -1: pins at 56, 10, -1 and -1 give 112 + 10 - 2 = 120. Four pins in the
// yard sum to -4, which is raised to 0.
int score(const SeatState& seat) {
    int sum = 0;
    for (int p : seat.pins) sum += p == kHome ? 112 : p;
    return sum < 0 ? 0 : sum;
}

namespace {

// Whether an opponent pin stands 1..6 cells behind `cell` on the loop.
bool threatened(const std::vector<SeatState>& seats, int seat, int cell) {
    for (int s = 0; s < static_cast<int>(seats.size()); ++s) {
        if (s == seat || !seats[s].inPlay) continue;
        for (int p : seats[s].pins) {
            const int other = absoluteCell(seats[s].pos, p);
            if (other < 0) continue;
            // Adding 52 keeps the distance right across the end of the loop: from cell 50 to cell
            // 3 it is (3 - 50 + 52) % 52 = 5, within reach of one roll. Distance 0, the same cell,
            // is no threat.
            const int distance = (cell - other + 52) % 52;
            if (distance >= 1 && distance <= 6) return true;
        }
    }
    return false;
}

}  // namespace

// Scores each movable pin and keeps the highest; on a tie the lower pin number stays. `seat` must
// be a valid index, as it isn't checked here.
int chooseBotPin(Variant variant, const std::vector<SeatState>& seats, int seat, int dice) {
    const SeatState& me = seats[static_cast<std::size_t>(seat)];
    const auto movable = movablePins(variant, me, dice);
    int best = -1;
    int bestValue = 0;
    for (int p = 0; p < 4; ++p) {
        if (!movable[p]) continue;
        std::vector<SeatState> trial = seats;
        const auto move = applyMove(variant, trial, seat, p, dice);
        if (!move) continue;
        // Progress in cells, with the yard counted as 0. Leaving the yard for the start cell thus
        // scores 0 + 50 + 20 for the safe cell = 70.
        int value = move->to - std::max(move->from, 0);
        if (move->capturedSeat >= 0) value += 100;
        if (move->reachedHome) value += 80;
        if (move->from == kYard) value += 50;
        if (move->to > kLastCommon && move->from <= kLastCommon) value += 40;
        const int cell = absoluteCell(me.pos, move->to);
        if (cell >= 0) {
            if (isSafe(move->to))
                value += 20;
            else if (threatened(trial, seat, cell))
                value -= 30;
        }
        const int fromCell = absoluteCell(me.pos, move->from);
        // The escape bonus looks at the board before the move, since it asks whether the pin is in
        // danger where it stands now.
        if (fromCell >= 0 && !isSafe(move->from) && threatened(seats, seat, fromCell)) value += 25;
        // The `best < 0` test lets the first movable pin in even with a negative value, so -1 is
        // returned only when no pin can move.
        if (best < 0 || value > bestValue) {
            best = p;
            bestValue = value;
        }
    }
    return best;
}

shared::Table tableOf(Variant variant, const std::vector<SeatState>& seats) {
    shared::Table table;
    table.variant = sharedVariant(variant);
    for (std::size_t s = 0; s < seats.size() && s < shared::kSeats; ++s) {
        shared::TableSeat& seat = table.seats[s];
        // The mask keeps the place within 0..3. The team is the seat's index, so no two seats play
        // as partners.
        seat.place = static_cast<std::int8_t>(seats[s].pos & 3);
        seat.team = static_cast<std::int8_t>(s);
        seat.inPlay = seats[s].inPlay;
        seat.hasCaptured = seats[s].hasCaptured;
        for (int p = 0; p < 4; ++p) seat.pins[p] = static_cast<std::int8_t>(seats[s].pins[p]);
    }
    return table;
}

int chooseBotPin(shared::ComputerLevel level, Variant variant, const std::vector<SeatState>& seats,
                 int seat, int dice) {
    using shared::ComputerLevel;
    // Guards all levels at once: the normal choice indexes `seats` unchecked, and the table has
    // room for `kSeats` seats only.
    if (seat < 0 || seat >= static_cast<int>(seats.size()) || seat >= shared::kSeats) return -1;
    switch (level) {
        case ComputerLevel::Easy:
            return shared::easyChoice(tableOf(variant, seats), seat, dice);
        case ComputerLevel::Hard: {
            shared::Lookahead search;
            return search.choose(tableOf(variant, seats), seat, dice);
        }
        default:
            return chooseBotPin(variant, seats, seat, dice);
    }
}

}  // namespace server::rules
