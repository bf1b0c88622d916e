/*
 * Sorts indices into the player list rather than the players, so each row can point back to its
 * record. Both functions rank by status first, then by place number, and then by score online or
 * by pin progress offline. The sorts are stable, which is what keeps equal players in the list's
 * order.
 */
#include "board/ResultOrder.h"

#include <algorithm>
#include <limits>

#include "board/BoardModel.h"

namespace LudoGame::board {

namespace {

using Ludo::model::Player;
using Status = Player::Status;

// A winner without a place number comes after the numbered ones.
int winOrder(const Player& p) {
    // The largest int stands in for a missing number, so 0 sorts after 1, 2 and 3.
    return p.winPos > 0 ? p.winPos : std::numeric_limits<int>::max();
}

int progress(const Player& p) {
    std::vector<std::int32_t> positions;
    for (const auto& pin : p.pins) positions.push_back(pin.currentPosition);
    return turboScore(positions);
}

}  // namespace

std::vector<ResultRow> onlineResultOrder(const std::vector<Player>& players) {
    // Lower groups come first; only 0 and 1 can get a place.
    auto group = [](const Player& p) {
        switch (p.status) {
            case Status::WINNER:
                return 0;
            case Status::ACTIVE:
            case Status::LOSS:
                return 1;
            case Status::LEAVE:
            case Status::DISCONNECT:
                return 2;
            default:
                return 3;
        }
    };
    std::vector<std::size_t> order(players.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Player& x = players[a];
        const Player& y = players[b];
        if (group(x) != group(y)) return group(x) < group(y);
        if (group(x) == 0) return winOrder(x) < winOrder(y);
        if (group(x) == 1) return x.score > y.score;
        // Those who left, and any other status, compare as equal and so keep the list's order.
        return false;
    });
    // Places are known once somebody has won; a player removed while the
    // others play on sees the order so far without them.
    const bool decided = std::any_of(players.begin(), players.end(),
                                     [](const Player& p) { return p.status == Status::WINNER; });
    std::vector<ResultRow> rows;
    int place = 0;
    for (std::size_t i : order) {
        // `place` grows only on rows that get one. With a winner at index 2, scores 40 and 55 at 0
        // and 1, and a leaver at 3, the rows are 2, 1, 0, 3 with places 1, 2, 3, 0.
        rows.push_back({i, decided && group(players[i]) <= 1 ? ++place : 0});
    }
    return rows;
}

std::vector<ResultRow> offlineResultOrder(const std::vector<Player>& players,
                                          const std::vector<std::size_t>& seats, bool teamUp) {
    auto finished = [&](std::size_t i) { return players[i].status == Status::WINNER; };
    std::vector<std::size_t> order;
    for (std::size_t i : seats) {
        // A seat beyond the player list is dropped, so the comparisons below can index freely.
        if (i < players.size()) order.push_back(i);
    }
    std::vector<ResultRow> rows;
    if (teamUp) {
        // Partners are seats 0 and 2, and 1 and 3.
        const bool firstPairWon = finished(0) && finished(2);
        for (std::size_t i : firstPairWon ? std::vector<std::size_t>{0, 2, 1, 3}
                                          : std::vector<std::size_t>{1, 3, 0, 2}) {
            // Even seats get place 1 when the first pair won, odd seats when it did not; the other
            // pair gets 2.
            if (i < players.size()) rows.push_back({i, (i % 2 == 0) == firstPairWon ? 1 : 2});
        }
        return rows;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (finished(a) != finished(b)) return finished(a);
        if (finished(a)) return winOrder(players[a]) < winOrder(players[b]);
        return progress(players[a]) > progress(players[b]);
    });
    int place = 0;
    for (std::size_t i : order) rows.push_back({i, ++place});
    return rows;
}

}  // namespace LudoGame::board
