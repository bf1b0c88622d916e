/*
 * Reads playable offers from the `games` table and gives an empty table its first rows. `list` and
 * `find` both extend the query text built by `select`, so the active filter and the currency
 * filter apply to either, and `read` turns each row into a `GameOffer`. A query that cannot be
 * prepared gives the same empty answer as one without rows.
 */
#include "server/common/GameCatalog.h"

namespace server {
namespace {

// `read` takes these columns by position, so a change of order here needs the same change there.
// The text ends inside the WHERE clause, which lets callers add conditions with AND.
constexpr const char* kSelect =
    "SELECT id, game_type, game_name, game_sub_type, min_amount, max_amount, win_amount, "
    "min_player, max_player FROM games WHERE active = 1 ";

GameOffer read(const Statement& st) {
    GameOffer g;
    g.id = static_cast<int>(st.int64(0));
    g.gameType = static_cast<GameType>(st.int64(1));
    g.gameName = st.text(2);
    g.gameSubType = static_cast<GameSubType>(st.int64(3));
    g.minAmount = st.int64(4);
    g.maxAmount = st.int64(5);
    g.winAmount = st.int64(6);
    g.minPlayer = static_cast<int>(st.int64(7));
    g.maxPlayer = static_cast<int>(st.int64(8));
    return g;
}

}  // namespace

// The trailing space matters because callers append straight to the result. A catalogue made for
// CASH adds "AND game_type = 0 ".
std::string GameCatalog::select() const {
    std::string sql = kSelect;
    if (currency_) sql += "AND game_type = " + std::to_string(static_cast<int>(*currency_)) + " ";
    return sql;
}

std::vector<GameOffer> GameCatalog::list(bool turbo) {
    std::vector<GameOffer> games;
    const std::string bite = std::to_string(static_cast<int>(GameSubType::BITE));
    // Seat count sorts first. The comparison with BITE gives 0 or 1, so bite comes last within a
    // seat count; `game_type DESC` puts FUN (1) before CASH (0), and `id` settles equal fees.
    auto st = db_.prepare(
        select() + (turbo ? "AND game_sub_type = 1 " : "AND game_sub_type <> 1 ") +
        "ORDER BY max_player, game_sub_type = " + bite + ", game_type DESC, min_amount, id");
    if (!st) return games;
    while (st->step() == Statement::Step::Row) games.push_back(read(*st));
    st->reset();
    return games;
}

// An inactive game, or one of another currency, is not found even when its id exists.
std::optional<GameOffer> GameCatalog::find(int id) {
    auto st = db_.prepare(select() + "AND id = ?");
    if (!st) return std::nullopt;
    st->bind(1, id);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    auto game = read(*st);
    st->reset();
    return game;
}

void GameCatalog::seedDefaults() {
    auto count = db_.prepare("SELECT COUNT(*) FROM games");
    // One row of any kind, inactive ones included, stops the seeding, and so does a count that
    // fails.
    if (!count || count->step() != Statement::Step::Row || count->int64(0) > 0) return;
    count->reset();
    struct Seed {
        GameType type;
        const char* name;
        GameSubType sub;
        double fee;
        double prize;
        int players;
    };
    // Each prize is 90% of the fees of a full table: 2 players at 100 pay 200 and the winner gets
    // 180; 4 players pay 400 for 360.
    const Seed seeds[] = {
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 100, 180, 2},
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 500, 900, 2},
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 1000, 1800, 2},
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 5000, 9000, 2},
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 100, 360, 4},
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 500, 1800, 4},
        {GameType::FUN, "Classic", GameSubType::CLASSIC, 1000, 3600, 4},
        {GameType::CASH, "Classic Cash", GameSubType::CLASSIC, 10, 18, 2},
        {GameType::CASH, "Classic Cash", GameSubType::CLASSIC, 50, 90, 2},
        {GameType::CASH, "Classic Cash", GameSubType::CLASSIC, 10, 36, 4},
        {GameType::FUN, "Bite", GameSubType::BITE, 200, 360, 2},
        {GameType::FUN, "Bite", GameSubType::BITE, 200, 720, 4},
        {GameType::FUN, "Turbo", GameSubType::TURBO, 100, 180, 2},
        {GameType::FUN, "Turbo", GameSubType::TURBO, 500, 900, 2},
        {GameType::FUN, "Turbo", GameSubType::TURBO, 100, 360, 4},
        {GameType::CASH, "Turbo Cash", GameSubType::TURBO, 10, 18, 2},
    };
    // `id` and `active` are not named, so the table's own defaults fill them.
    auto st = db_.prepare(
        "INSERT INTO games (game_type, game_name, game_sub_type, min_amount, max_amount, "
        "win_amount, min_player, max_player) VALUES (?,?,?,?,?,?,?,?)");
    if (!st) return;
    for (const auto& s : seeds) {
        const Money fee = moneyFromUnits(s.fee);
        st->bind(1, static_cast<int>(s.type)).bind(2, s.name).bind(3, static_cast<int>(s.sub));
        // The single seed fee fills both the minimum and the maximum amount.
        st->bind(4, fee).bind(5, fee).bind(6, moneyFromUnits(s.prize));
        st->bind(7, 2).bind(8, s.players);
        (void)st->run();
    }
}

}  // namespace server
