#pragma once
// Private tables: a host opens one under a six-digit code, friends join by
// the code (up to the game's seats), and the host starts the match, which
// takes every member's fee at once (or none) and seats them all. A table
// closes when its code expires unstarted (`tick`) or its host leaves; a
// balance is checked at create and join and charged at start. Not
// thread-safe: the I/O thread owns it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/Sessions.h"

namespace server::game {

class PrivateTableService {
  public:
    // A code lives `codeLifetime` unless its table starts.
    PrivateTableService(MatchRegistry& matches, GameCatalog& games, AccountStore& accounts,
                        Ledger& ledger, UserOutbox& users, Replies replies,
                        const platform::Clock& clock, Millis codeLifetime)
        : matches_(matches),
          games_(games),
          accounts_(accounts),
          ledger_(ledger),
          users_(users),
          replies_(replies),
          clock_(clock),
          codeLifetime_(codeLifetime) {}

    void onCreate(ConnectionId id, Session& session, Params& p);
    void onJoin(ConnectionId id, Session& session, Params& p);
    void onUnJoin(ConnectionId id, Session& session, Params& p);
    void onStart(ConnectionId id, Session& session, Params& p);

    // Closes the tables whose code has expired.
    void tick();
    bool atTable(std::int64_t userId) const { return userTable_.count(userId) > 0; }

  private:
    struct Table {
        std::string code;
        GameOffer game;
        std::int64_t host = 0;
        std::string hostUserName;
        std::vector<std::int64_t> members;
        platform::Seconds expires{};
    };

    std::string newCode();
    // The refusal when the account cannot pay the table's fee.
    static std::optional<std::string> cannotPay(const Account& account, const GameOffer& game);
    // The answer to a create or join: the table and its game.
    static Json joined(const Table& table);
    void sendMembers(const Table& table);
    void close(const std::string& code, const std::string& message, std::int64_t except);
    void leave(std::int64_t userId);

    MatchRegistry& matches_;
    GameCatalog& games_;
    AccountStore& accounts_;
    Ledger& ledger_;
    UserOutbox& users_;
    Replies replies_;
    const platform::Clock& clock_;
    Millis codeLifetime_;

    std::map<std::string, Table> tables_;
    std::unordered_map<std::int64_t, std::string> userTable_;
};

}  // namespace server::game
