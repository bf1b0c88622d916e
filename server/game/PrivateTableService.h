#pragma once
// Private tables: a host opens one under a code, friends join by the code
// (up to the game's seats), and the host starts the match, which takes
// every member's fee at once (or none) and seats them all. A table closes
// when its code expires unstarted (`tick`) or its host leaves; a balance is
// checked at create and join and charged at start.
//
// Codes are 8 characters of 32 (digits and capital letters without 0, 1, I
// and O; typed in any case): 2^40 codes, against wrong codes limited per
// account and per address with a growing wait, so that guessing the code of
// any open table is hopeless. Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Time.h"
#include "server/game/AttemptLimiter.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Params.h"
#include "server/game/RoomService.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

namespace server::game {

struct CodeLimits {
    AttemptLimits perAccount{10, Millis(1000), Millis(300000), Millis(900000)};
    AttemptLimits perAddress{30, Millis(1000), Millis(300000), Millis(900000)};
};

class PrivateTableService {
  public:
    // A code lives `codeLifetime` unless its table starts.
    PrivateTableService(ServiceContext context, RoomService& rooms, MatchRegistry& matches,
                        const platform::Clock& clock, Millis codeLifetime,
                        const CodeLimits& limits = {})
        : context_(context),
          rooms_(rooms),
          matches_(matches),
          clock_(clock),
          codeLifetime_(codeLifetime),
          wrongByAccount_(limits.perAccount, clock),
          wrongByAddress_(limits.perAddress, clock) {}

    static constexpr std::size_t kCodeLength = 8;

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

    // The table of the request's "CODE"; otherwise refused under `command`
    // (a wrong code counts against the sender's account and address).
    Table* named(ConnectionId id, const Session& session, Params& p, const std::string& command);
    std::string newCode();
    // The refusal when the account cannot pay the table's fee.
    static std::optional<std::string> cannotPay(const Account& account, const GameOffer& game);
    // The answer to a create or join: the table and its game.
    static Json joined(const Table& table);
    void sendMembers(const Table& table);
    void close(const std::string& code, const std::string& message, std::int64_t except);
    void leave(std::int64_t userId);

    ServiceContext context_;
    RoomService& rooms_;
    MatchRegistry& matches_;
    const platform::Clock& clock_;
    Millis codeLifetime_;
    AttemptLimiter wrongByAccount_;
    AttemptLimiter wrongByAddress_;

    std::map<std::string, Table> tables_;
    std::unordered_map<std::int64_t, std::string> userTable_;
};

}  // namespace server::game
