#pragma once
// Chat in a room: a text (1 to `maxLength` bytes once trimmed) or an emoji
// of the `emojis` table, relayed to everyone seated who has not left. An
// emoji costs its stored price (COIN from chips, DIAMOND from diamonds)
// through the ledger, whatever the client says it costs. Not thread-safe:
// the I/O thread owns it.

#include <cstddef>

#include "server/common/AccountStore.h"
#include "server/common/EmojiCatalog.h"
#include "server/common/Ledger.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/Sessions.h"

namespace server::game {

class ChatService {
  public:
    ChatService(MatchRegistry& matches, AccountStore& accounts, EmojiCatalog& emojis,
                Ledger& ledger, UserOutbox& users, Replies replies, std::size_t maxLength)
        : matches_(matches),
          accounts_(accounts),
          emojis_(emojis),
          ledger_(ledger),
          users_(users),
          replies_(replies),
          maxLength_(maxLength) {}

    void onChat(ConnectionId id, Session& session, Params& p);

  private:
    MatchRegistry& matches_;
    AccountStore& accounts_;
    EmojiCatalog& emojis_;
    Ledger& ledger_;
    UserOutbox& users_;
    Replies replies_;
    std::size_t maxLength_;
};

}  // namespace server::game
