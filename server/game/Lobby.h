#pragma once
// The protocol logic of the game server: sessions and logins, the lobby's
// requests (game list, join, private tables, chat, bonus, profile, password,
// support chat) and the matches they lead to.
//
// `Lobby` receives decoded requests per connection and answers through a
// `LobbyOutbox`; it owns the matches and is their `MatchHost` (fees, prizes
// and refunds through the ledger, then a fresh "PROFILE_EVENT"). A match has
// a row in `open_matches` from before its first fee until the transaction
// that settles it, so that a restart (see the constructor) goes on with the
// matches in play and gives back the fees of every other one. The snapshots
// of matches in play are written together, once per `tick` (and when the
// lobby goes), so a crash loses at most the last tick of play. Every
// request is checked against the sender's session and seat. A request that
// breaks the protocol (unknown command, wrong parameter types) drops the
// sender's connection and nothing else. Not thread-safe: the I/O thread owns
// it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/common/DailyBonus.h"
#include "server/common/Database.h"
#include "server/common/EmojiCatalog.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/common/MatchStore.h"
#include "server/common/SecureRandom.h"
#include "server/common/SupportChatStore.h"
#include "server/game/Connection.h"
#include "server/game/Envelope.h"
#include "server/game/Match.h"

namespace server::game {

struct LobbySettings {
    MatchSettings match;
    Millis privateCodeLifetime{600000};
    Millis supportPoll{2000};
    Money startChips = 100000;  // 1000 chips for a new account
    std::vector<Money> bonusLadder{10000, 20000, 30000, 40000, 50000, 75000, 100000};
    int botCount = 12;
    int passwordIterations = 120000;
    std::size_t maxChatLength = 200;
    // The deployment's currency, as the app's `cashGame`: only CASH games
    // are listed and joined when set, only FUN (chips) games otherwise.
    bool cashGame = false;
};

class LobbyOutbox {
  public:
    virtual ~LobbyOutbox() = default;
    virtual void send(ConnectionId id, const std::string& command, const Json& param) = 0;
    virtual void sendToMany(const std::vector<ConnectionId>& ids, const std::string& command,
                            const Json& param) = 0;
    virtual void drop(ConnectionId id) = 0;
};

// Runs `work` off the I/O thread, then the continuation it returns back on
// the I/O thread (password hashing is slow on purpose). Empty: inline.
using Offload = std::function<void(std::function<std::function<void()>()> work)>;

class Lobby final : public MatchHost {
  public:
    // Restores the matches that were in play when the server last stopped
    // (their people away until they log in again) and gives back every
    // entry fee of a stored match that cannot go on.
    Lobby(const LobbySettings& settings, Database& db, LobbyOutbox& outbox, DiceSource& dice,
          const platform::Clock& clock, WallClock wallClock, Offload offload = {});
    ~Lobby() override;

    void connected(ConnectionId id);
    void request(ConnectionId id, Request request);
    void disconnected(ConnectionId id);
    void tick();

    std::size_t matchCount() const { return matches_.size(); }
    std::size_t sessionCount() const { return sessions_.size(); }

    // MatchHost
    void sendToUser(std::int64_t userId, const std::string& command, const Json& param) override;
    void sendToUsers(const std::vector<std::int64_t>& userIds, const std::string& command,
                     const Json& param) override;
    std::vector<SeatPlayer> botsFor(Match& match, int count) override;
    void matchEnded(Match& match, const MatchOutcome& outcome) override;
    void seatReleased(Match& match, const SeatPlayer& player) override;
    void matchChanged(Match& match) override;

  private:
    struct Session {
        std::int64_t userId = 0;
        std::string token;
        std::string sessionId;
    };
    struct PrivateTable {
        std::string code;
        GameOffer game;
        std::int64_t host = 0;
        std::string hostUserName;
        std::vector<std::int64_t> members;
        platform::Seconds expires{};
    };
    class Params;

    using Handler = void (Lobby::*)(ConnectionId, Session&, Params&);
    static const std::map<std::string, std::pair<Handler, bool>>& handlers();

    void reply(ConnectionId id, const std::string& command, Json param);
    void refuse(ConnectionId id, const std::string& command, const std::string& message);
    void sendProfile(std::int64_t userId);
    void sendBonus(ConnectionId id, const Account& account);
    void signIn(ConnectionId id, Session& session, const Account& account, std::string token,
                const std::string& command);
    void signOut(Session& session);
    void runOffThread(std::function<std::function<void()>()> work);
    Session* sessionOf(ConnectionId id);
    Match* matchOf(std::int64_t userId);
    Match* roomFor(std::int64_t userId, const std::string& roomName);
    SeatPlayer seatPlayerFor(const Account& account) const;
    std::optional<std::string> newRoomName(const GameOffer& game);
    bool saveMatch(Match& match);
    void saveChanged();
    bool refundFee(const FeeCharge& fee, const std::string& roomName);
    void restoreMatches();
    void callOffStored(const std::string& roomName, const std::string& why);
    std::string newTableCode();
    Json privatePlayers(const PrivateTable& table);
    void sendTableList(const PrivateTable& table);
    void closeTable(const std::string& code, const std::string& message, std::int64_t except);
    void leaveTable(std::int64_t userId);
    void sweep();
    void pushSupportReplies();
    Json chatModel(const SupportMessage& m, const Account& user);

    void onPing(ConnectionId, Session&, Params&);
    void onLogin(ConnectionId, Session&, Params&);
    void onRegister(ConnectionId, Session&, Params&);
    void onLogout(ConnectionId, Session&, Params&);
    void onJoinRoom(ConnectionId, Session&, Params&);
    void onLeaveRoom(ConnectionId, Session&, Params&);
    void onGameList(ConnectionId, Session&, Params&);
    void onJoinRoomRequest(ConnectionId, Session&, Params&);
    void onPlayerUpdate(ConnectionId, Session&, Params&);
    void onDiceClick(ConnectionId, Session&, Params&);
    void onPinClick(ConnectionId, Session&, Params&);
    void onChat(ConnectionId, Session&, Params&);
    void onPrivateCreate(ConnectionId, Session&, Params&);
    void onPrivateJoin(ConnectionId, Session&, Params&);
    void onPrivateUnJoin(ConnectionId, Session&, Params&);
    void onPrivateStart(ConnectionId, Session&, Params&);
    void onBonusClaim(ConnectionId, Session&, Params&);
    void onProfileUpdate(ConnectionId, Session&, Params&);
    void onPasswordChange(ConnectionId, Session&, Params&);
    void onSupportFetch(ConnectionId, Session&, Params&);
    void onSupportPush(ConnectionId, Session&, Params&);

    LobbySettings settings_;
    Database& db_;
    LobbyOutbox& outbox_;
    DiceSource& dice_;
    const platform::Clock& clock_;
    WallClock wallClock_;
    Offload offload_;
    AccountStore accounts_;
    Ledger ledger_;
    GameCatalog games_;
    EmojiCatalog emojis_;
    SupportChatStore support_;
    MatchStore openMatches_;
    DailyBonus bonus_;
    std::vector<Account> bots_;
    Account staff_;

    std::unordered_map<ConnectionId, Session> sessions_;
    std::unordered_map<std::int64_t, ConnectionId> online_;
    std::map<std::string, std::unique_ptr<Match>> matches_;
    std::set<std::string> unsaved_;                  // matches in play changed since the last save
    std::unordered_map<int, std::string> openRoom_;  // game id -> room still seating
    std::unordered_map<std::int64_t, std::string> userRoom_;
    std::map<std::string, PrivateTable> tables_;
    std::unordered_map<std::int64_t, std::string> userTable_;
    bool sweepDue_ = false;  // a match has ended since the last sweep
    platform::Seconds nextSupportPoll_{};
};

}  // namespace server::game
