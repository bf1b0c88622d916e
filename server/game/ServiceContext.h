#pragma once
// What most of the lobby's services work with: the accounts, the ledger
// (every balance change), messages to people by user id, and the answers
// to the request at hand. The lobby owns what it refers to.

#include "server/common/AccountStore.h"
#include "server/common/Ledger.h"
#include "server/game/Outbox.h"

namespace server::game {

struct ServiceContext {
    AccountStore& accounts;
    Ledger& ledger;
    UserOutbox& users;
    Replies replies;
};

}  // namespace server::game
