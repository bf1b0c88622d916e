#pragma once
// The games offered in the lobby (the `games` table): type (CASH or FUN),
// variant, entry fee, prize and seat count. A deployment plays for one
// currency: a catalogue made for it lists and finds only the games of that
// type, so a chips player is never offered (nor seated at) a cash game.
// `seedDefaults` fills an empty table with the standard offers. Not
// thread-safe: one owner thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

enum class GameType { CASH = 0, FUN = 1 };
enum class GameSubType { CLASSIC = 0, TURBO = 1, C1 = 2, C2 = 3, C3 = 4, BITE = 5, CLASSIC1 = 6 };

struct GameOffer {
    int id = 0;
    GameType gameType = GameType::FUN;
    std::string gameName;
    GameSubType gameSubType = GameSubType::CLASSIC;
    Money minAmount = 0;  // entry fee
    Money maxAmount = 0;  // entry fee as shown by the selection panel
    Money winAmount = 0;  // prize of the winner
    int minPlayer = 2;
    int maxPlayer = 2;
};

class GameCatalog {
  public:
    // Only the games of `currency`; every game without one (tools, tests).
    explicit GameCatalog(Database& db, std::optional<GameType> currency = std::nullopt)
        : db_(db), currency_(currency) {}

    // Turbo offers when `turbo`, every other variant otherwise: the classic
    // ones first, then bite (its own mode, told apart by `gameSubType`).
    // Within a seat count and a variant the fees go up.
    std::vector<GameOffer> list(bool turbo);
    std::optional<GameOffer> find(int id);
    // Adds the standard offers when the table is empty.
    void seedDefaults();

  private:
    std::string select() const;

    Database& db_;
    std::optional<GameType> currency_;
};

}  // namespace server
