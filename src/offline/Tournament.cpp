/*
 * Pits two computer levels against each other on the bare rules engine and sums up who wins.
 * playWholeGame drives one LocalGame through turn, roll, choice and move until it ends, fails or
 * hits the roll limit. Tournament::playGame sets up the dice and the seating for a game index and
 * adds the outcome to running totals, which summaryJson turns into shares and averages. The
 * seating is computed from the index, so playing and scoring must use the same index.
 */
#include "offline/Tournament.h"

#include <algorithm>
#include <cmath>

#include "board/BoardModel.h"
#include "platform/codec/Json.h"

namespace LudoGame {

namespace {

// splitmix64: well spread seeds for the seats' dice streams.
std::uint64_t mix(std::uint64_t x) {
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on. Neighbouring inputs such
    // as 16 and 17 come out as widely different seeds.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Four decimals: enough for a share of 10,000 games.
double rounded(double x) {
    return std::round(x * 1e4) / 1e4;
}

}  // namespace

WholeGame playWholeGame(LocalGame& game, const std::array<RandomSource*, 4>& dice,
                        const std::array<ComputerPlayer*, 4>& players, std::int32_t rollLimit) {
    WholeGame out;
    // diceTurnControl runs before each check of the limit, also after a `continue`, so playerIndex
    // is settled before the next roll. Reaching the limit leaves `ended` false, which the
    // tournament counts as unfinished.
    for (game.diceTurnControl(); out.rolls < rollLimit; game.diceTurnControl()) {
        const int seat = game.playerIndex;
        // Guards the indexing of `dice` and `players`. The game then returns with neither flag
        // set.
        if (seat < 0 || seat > 3) return out;
        game.roll(*dice[seat]);
        ++out.rolls;
        const AfterRoll next = game.afterRoll();
        if (next == AfterRoll::Pass) {
            // A pass makes no move and skips moveFinished, so the flag is cleared here before the
            // next turn is settled.
            game.AgainDiceTrunOnReachDestination = 0;
            continue;
        }
        std::int32_t pin = game.pinIdForAutomaticMove;
        // For an automatic move the engine has already named the pin and the player is not asked.
        // Otherwise the player returns an index into the pins, which must be checked and turned
        // into a pin id.
        if (next != AfterRoll::AutomaticMove) {
            const auto choice = players[seat]->choose(game);
            const auto& pins = game.player(game.numberOfPlayer).pins;
            if (!choice || *choice < 0 || *choice >= static_cast<int>(pins.size())) {
                out.illegalChoice = true;
                return out;
            }
            pin = pins[*choice].id;
        }
        const auto move = game.pinClickRequestByLocalPlayer(pin);
        if (!move) {
            out.illegalChoice = true;
            return out;
        }
        const MoveOutcome end = game.moveFinished(pin);
        if (end.end == MoveEnd::GameOver) {
            out.ended = true;
            return out;
        }
        // No animation plays here, so a run back is reported as finished at once, before the next
        // turn is settled.
        if (end.end == MoveEnd::AwaitRunBack) game.runBackFinished(move->BYTE_PIN);
    }
    return out;
}

// For 50 out of 100, p is 0.5, the centre is 0.5 and the half width about 0.096, giving roughly
// 0.404 to 0.596. A total of zero or less keeps the count and leaves the share and both bounds at
// 0.
Share wilsonShare(int count, int total) {
    Share out;
    out.count = count;
    if (total <= 0) return out;
    constexpr double z = 1.959963984540054;  // two-sided 95 %
    const double n = total;
    const double p = count / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    out.share = p;
    // The formula stays within 0..1 by itself; the clamps catch rounding, as with a count of 0,
    // where centre and half are equal in exact arithmetic.
    out.low = std::max(0.0, centre - half);
    out.high = std::min(1.0, centre + half);
    return out;
}

Tournament::Tournament(TournamentOptions options)
    : options_(options), players_{makeComputerPlayer(options.a), makeComputerPlayer(options.b)} {}

int Tournament::levelOfSeat(int index, int seat) const {
    // a, b, a, b round the seats in play (a two-seat table uses 0 and 2),
    // swapped every other game.
    const int round = options_.seats == 2 ? seat / 2 : seat % 2;
    // With four seats, game 0 gives levels 0, 1, 0, 1 and game 1 gives 1, 0, 1, 0. With two, seat
    // 0 gets level 0 and seat 2 level 1 in game 0, swapped in game 1.
    return (round + index) % 2;
}

void Tournament::playGame(int index) {
    LocalGame game(LocalGameMode{options_.seats, LocalPlay::Single, LocalOpponent::People});
    // Integer division gives games 6 and 7 the same pair number. With seed 1 that is 4, so seat 2
    // draws from mix(18) in both, whichever level sits there.
    const std::uint64_t pair = options_.seed + static_cast<std::uint64_t>(index / 2);
    std::array<SeededRandom, 4> streams{
        SeededRandom(mix(pair * 4 + 0)), SeededRandom(mix(pair * 4 + 1)),
        SeededRandom(mix(pair * 4 + 2)), SeededRandom(mix(pair * 4 + 3))};
    std::array<RandomSource*, 4> dice{};
    std::array<ComputerPlayer*, 4> seats{};
    for (int k = 0; k < 4; ++k) {
        dice[k] = &streams[k];
        seats[k] = players_[levelOfSeat(index, k)].get();
    }
    const WholeGame played = playWholeGame(game, dice, seats);
    ++played_;
    rolls_ += played.rolls;
    if (played.illegalChoice) ++illegal_;
    if (!played.ended) ++unfinished_;
    for (int k = 0; k < 4; ++k) {
        if (!board::seatActive(options_.seats, k)) continue;
        const int level = levelOfSeat(index, k);
        const int place = game.player(k).winPos;
        if (place == 1) ++wins_[level];
        // A seat without a place counts as last, adding 4 at a four-seat table, so unfinished
        // games still weigh on the average.
        placeSum_[level] += place > 0 ? place : options_.seats;
    }
}

void Tournament::playAll() {
    for (int i = 0; i < options_.games; ++i) playGame(i);
}

std::string Tournament::summaryJson() const {
    using Json = platform::codec::Json;
    // Each level holds half the seats, so the average place divides by games times this number:
    // 100 four-seat games give 200 places per level.
    const int seatsPerLevel = options_.seats / 2;
    auto side = [&](int level) {
        const Share s = wilsonShare(wins_[level], played_);
        const double seatGames = static_cast<double>(played_) * seatsPerLevel;
        return Json{{"level", rules::levelName(level == 0 ? options_.a : options_.b)},
                    {"firstPlaces", s.count},
                    {"share", rounded(s.share)},
                    {"ci95", Json::array({rounded(s.low), rounded(s.high)})},
                    {"averagePlace", rounded(seatGames > 0 ? placeSum_[level] / seatGames : 0)}};
    };
    Json out = Json::object();
    out["seats"] = options_.seats;
    out["games"] = played_;
    out["seed"] = options_.seed;
    out["a"] = side(0);
    out["b"] = side(1);
    out["averageRolls"] = rounded(played_ > 0 ? static_cast<double>(rolls_) / played_ : 0);
    out["unfinished"] = unfinished_;
    out["illegalChoices"] = illegal_;
    return platform::codec::writeCompact(out);
}

}  // namespace LudoGame
