#pragma once
// The protocol logic of the game server, put together: the stores, the
// sessions, one service per concern (accounts, rooms and their matches,
// private tables, chat, the daily bonus, the support chat, the profiles
// after the web server's changes) and the
// `CommandRouter` that hands each request to its service.
//
// `Lobby` receives decoded requests per connection and answers through a
// `ConnectionOutbox`. At construction it restores the matches that were in
// play when the server last stopped (their people away until they log in
// again) and gives back every entry fee of a stored match that cannot go
// on. Every request is checked against the sender's session and seat; one
// that breaks the protocol drops the sender's connection and nothing else.
// Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <vector>

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/common/DailyBonus.h"
#include "server/common/Database.h"
#include "server/common/EmojiCatalog.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/common/MatchStore.h"
#include "server/common/ProfileNotices.h"
#include "server/common/SecureRandom.h"
#include "server/common/SupportChatStore.h"
#include "server/game/AccountService.h"
#include "server/game/BonusService.h"
#include "server/game/ChatService.h"
#include "server/game/CommandRouter.h"
#include "server/game/Envelope.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Outbox.h"
#include "server/game/PrivateTableService.h"
#include "server/game/ProfileRefresh.h"
#include "server/game/RoomService.h"
#include "server/game/SessionRevocation.h"
#include "server/game/Sessions.h"
#include "server/game/SupportChatService.h"

namespace server::game {

struct LobbySettings {
    // This process among several over one database (unique per
    // deployment); empty: the only game server.
    std::string serverId;
    MatchSettings match;
    Millis privateCodeLifetime{600000};
    Millis supportPoll{2000};
    // How often the web server's profile notices are looked for.
    Millis profilePoll{500};
    Money startChips = 100000;  // 1000 chips for a new account
    std::vector<std::string> avatars = AccountRules{}.avatars;
    SignInLimits signIn;
    CodeLimits codes;
    std::vector<Money> bonusLadder = kStandardBonusLadder;
    int botCount = 12;
    int passwordIterations = 120000;
    ChatLimits chat;
    // The deployment's currency, as the app's `cashGame`: only CASH games
    // are listed and joined when set, only FUN (chips) games otherwise.
    bool cashGame = false;
};

class Lobby final : private SignInFollowUp {
  public:
    Lobby(const LobbySettings& settings, Database& db, ConnectionOutbox& outbox, DiceSource& dice,
          const platform::Clock& clock, WallClock wallClock, Offload offload = {});

    // Whether a new connection is greeted with `_connection`: over TCP it
    // is; the app's WebSocket transport makes that notice itself when the
    // socket opens, and a second one would log it in twice.
    enum class Greeting { Send, None };
    // `address` names where the connection comes from, as the limits count.
    void connected(ConnectionId id, std::string address, Greeting greeting = Greeting::Send);
    void request(ConnectionId id, const Request& request);
    void disconnected(ConnectionId id);
    void tick();

  private:
    // SignInFollowUp
    void signedIn(ConnectionId id, const Account& account) override;
    void signedOut(std::int64_t userId) override;

    ServiceContext context();
    void addRoutes();

    ConnectionOutbox& outbox_;
    AccountStore accounts_;
    Ledger ledger_;
    GameCatalog games_;
    EmojiCatalog emojis_;
    SupportChatStore supportStore_;
    MatchStore matchStore_;
    MatchRecordStore recordStore_;
    DailyBonus bonus_;
    Sessions sessions_;
    MatchRegistry matches_;
    SupportChatService support_;
    ProfileNotices profileNotices_;
    ProfileRefresh profileRefresh_;
    SessionRevocation revocation_;
    AccountService accountService_;
    RoomService rooms_;
    PrivateTableService tables_;
    ChatService chat_;
    BonusService bonusService_;
    CommandRouter router_;
};

}  // namespace server::game
