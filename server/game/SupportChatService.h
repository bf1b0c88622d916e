#pragma once
// The support chat: a player's conversation with the support staff (fetch,
// which marks it read, and a new message), and the staff's replies, which
// another process writes into the same database: `tick` looks for them every
// `poll` and pushes each to its player when online (otherwise the next
// fetch shows it). Not thread-safe: the I/O thread owns it.

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/common/SupportChatStore.h"
#include "server/game/MatchSettings.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/Sessions.h"

namespace server::game {

class SupportChatService {
  public:
    // `staff` is the account the replies come from.
    SupportChatService(SupportChatStore& store, AccountStore& accounts, UserOutbox& users,
                       Replies replies, Account staff, const platform::Clock& clock, Millis poll)
        : store_(store),
          accounts_(accounts),
          users_(users),
          replies_(replies),
          staff_(std::move(staff)),
          clock_(clock),
          poll_(poll),
          nextPoll_(clock.now()) {}

    void onFetch(ConnectionId id, Session& session, Params& p);
    void onPush(ConnectionId id, Session& session, Params& p);
    void tick();

  private:
    // The `ChatModel` record of a message in `user`'s conversation.
    Json chatModel(const SupportMessage& m, const Account& user) const;

    SupportChatStore& store_;
    AccountStore& accounts_;
    UserOutbox& users_;
    Replies replies_;
    Account staff_;
    const platform::Clock& clock_;
    Millis poll_;
    platform::Seconds nextPoll_;
};

}  // namespace server::game
