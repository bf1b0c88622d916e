#pragma once
// Chat in a room: a text (1 to `maxLength` bytes once trimmed) or an emoji
// of the `emojis` table, relayed to everyone seated who has not left. An
// emoji costs its stored price (COIN from chips, DIAMOND from diamonds)
// through the ledger, whatever the client says it costs. Not thread-safe:
// the I/O thread owns it.

#include <cstddef>

#include "server/common/EmojiCatalog.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

namespace server::game {

class ChatService {
  public:
    ChatService(ServiceContext context, MatchRegistry& matches, EmojiCatalog& emojis,
                std::size_t maxLength)
        : context_(context), matches_(matches), emojis_(emojis), maxLength_(maxLength) {}

    void onChat(ConnectionId id, Session& session, Params& p);

  private:
    ServiceContext context_;
    MatchRegistry& matches_;
    EmojiCatalog& emojis_;
    std::size_t maxLength_;
};

}  // namespace server::game
