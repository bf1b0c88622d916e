#pragma once
// The lobby's services without sockets: a private in-memory database with
// the standard games and emojis, the stores, the sessions, a match registry
// and an outbox that records what each connection was sent. Time is a
// `FakeClock` for the matches and tables and a settable wall clock for the
// stores; nothing sleeps.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "server/TestDatabases.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/common/MatchStore.h"
#include "server/common/SecureRandom.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

namespace server::game::test {

struct Sent {
    ConnectionId to = 0;
    std::string command;
    Json param;
};

class RecordingOutbox final : public ConnectionOutbox {
  public:
    void send(ConnectionId id, const std::string& command, const Json& param) override {
        sent.push_back({id, command, param});
    }
    void sendToMany(const std::vector<ConnectionId>& ids, const std::string& command,
                    const Json& param) override {
        for (auto id : ids) send(id, command, param);
    }
    void drop(ConnectionId id) override { dropped.push_back(id); }
    void signedIn(ConnectionId id) override { trusted.insert(id); }
    void signedOut(ConnectionId id) override { trusted.erase(id); }

    // What `id` was sent as `command`, oldest first.
    std::vector<Json> to(ConnectionId id, const std::string& command) const;
    // The last of those; null when there is none.
    Json last(ConnectionId id, const std::string& command) const;

    std::vector<Sent> sent;
    std::vector<ConnectionId> dropped;
    std::set<ConnectionId> trusted;  // signed in, as the connections were told
};

class ServiceFixture : public ::testing::Test {
  protected:
    ServiceFixture();
    void SetUp() override;

    ServiceContext context() { return {accounts, ledger, sessions, Replies(outbox)}; }
    // A person signed in on connection `id` from `address`, with `chips`;
    // their user id.
    std::int64_t person(ConnectionId id, const std::string& email, double chips = 1000,
                        const std::string& address = "");
    Money chipsOf(std::int64_t userId);
    // A standard classic offer of `type` for `players`, with an entry fee.
    GameOffer game(GameType type, int players);

    // Runs a handler as the router does, for the session of connection `id`.
    template <class Service>
    void call(Service& service, void (Service::*handler)(ConnectionId, Session&, Params&),
              ConnectionId id, const Json& param = Json::object()) {
        Session* session = sessions.find(id);
        ASSERT_TRUE(session) << "no connection " << id;
        Params params(param);
        (service.*handler)(id, *session, params);
        EXPECT_FALSE(params.broken());
    }

    std::unique_ptr<server::test::TestDatabase> storage;
    std::unique_ptr<Database> db;
    std::int64_t nowMs = 1'766'400'000'000;  // a UTC midnight
    WallClock wall = [this] { return nowMs; };
    platform::FakeClock clock;
    AccountStore accounts;
    Ledger ledger;
    GameCatalog games;
    MatchStore matchStore;
    MatchRecordStore recordStore;
    FairDice dice;
    RecordingOutbox outbox;
    Sessions sessions;
    MatchRegistry matches;
};

}  // namespace server::game::test
