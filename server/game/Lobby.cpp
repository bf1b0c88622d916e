/*
 * Builds the stores and services of the protocol, routes each command to one of them, and passes
 * connection events and ticks on. A request finds its session, goes through the router to a
 * service, and is followed by a sweep of the matches. Sign-ins and sign-outs come back from the
 * services through `signedIn` and `signedOut`, which tie the account to its seat, chat and bonus.
 * The services share the same stores, `sessions_` and `matches_`, so the order in which the
 * members are declared is part of the design.
 */
#include "server/game/Lobby.h"

namespace server::game {

// Members are built in the order the header declares them, whatever the order written here. Stores
// come first, then `sessions_` and `matches_`, then the services that take them. The lambda given
// to `rooms_` reaches `tables_`, which is built later because it needs `rooms_` itself, so the
// lambda must not be called while `rooms_` is being constructed.
Lobby::Lobby(const LobbySettings& settings, Database& db, ConnectionOutbox& outbox,
             DiceSource& dice, const platform::Clock& clock, WallClock wallClock, Offload offload)
    : outbox_(outbox),
      accounts_(db, wallClock, settings.passwordIterations),
      ledger_(db, wallClock),
      games_(db, settings.cashGame ? GameType::CASH : GameType::FUN),
      emojis_(db),
      supportStore_(db, wallClock),
      matchStore_(db, wallClock, settings.serverId),
      recordStore_(db, wallClock),
      bonus_(settings.bonusLadder),
      sessions_(outbox, accounts_),
      matches_(settings.match, db, ledger_, matchStore_, recordStore_, sessions_, dice, clock,
               accounts_.ensureBots(settings.botCount)),
      support_(supportStore_, accounts_, sessions_, Replies(outbox),
               accounts_.ensureStaff("support", "Support"), clock, settings.supportPoll),
      profileNotices_(db, wallClock),
      profileRefresh_(profileNotices_, sessions_, clock, settings.profilePoll),
      revocation_(accounts_, sessions_, clock, wallClock, settings.supportPoll,
                  [this](std::int64_t user) { signedOut(user); }),
      accountService_(context(), db, sessions_, *this,
                      AccountRules{settings.startChips, settings.avatars, settings.signIn}, clock,
                      std::move(offload)),
      rooms_(context(), matches_, games_,
             [this](std::int64_t user) { return tables_.atTable(user); }),
      tables_(context(), rooms_, matches_, clock, settings.privateCodeLifetime, settings.codes),
      chat_(context(), matches_, emojis_, clock, settings.chat),
      bonusService_(context(), bonus_, wallClock),
      router_(outbox) {
    // Both steps wait for the constructor's body, when every member they may reach exists.
    addRoutes();
    matches_.restore();
}

// Called from member initialisers, so the three stores and `outbox_` used here must be declared
// before any service that takes a context.
ServiceContext Lobby::context() {
    return {accounts_, ledger_, sessions_, Replies(outbox_)};
}

void Lobby::addRoutes() {
    using R = CommandRouter;
    // The access level goes to the router with each command. Those open to anyone are what a
    // client needs before it has an account: the ping, signing in or out, registering and the list
    // of games. Handlers that act for a user are registered as `signedIn`.
    const auto anyone = Access::Anyone;
    const auto signedIn = Access::SignedIn;
    router_.add("_ping_pong", anyone, R::to(accountService_, &AccountService::onPing));
    router_.add("_login", anyone, R::to(accountService_, &AccountService::onLogin));
    router_.add("_register", anyone, R::to(accountService_, &AccountService::onRegister));
    router_.add("_logout", anyone, R::to(accountService_, &AccountService::onLogout));
    router_.add("ProfileUpdateRequest", signedIn,
                R::to(accountService_, &AccountService::onProfileUpdate));
    router_.add("PasswordChangeRequest", signedIn,
                R::to(accountService_, &AccountService::onPasswordChange));

    router_.add("GameListRequest", anyone, R::to(rooms_, &RoomService::onGameList));
    router_.add("_join_room", signedIn, R::to(rooms_, &RoomService::onJoinRoom));
    router_.add("JoinRoomRequest", signedIn, R::to(rooms_, &RoomService::onJoinRoomRequest));
    router_.add("PlayerUpdateRequest", signedIn, R::to(rooms_, &RoomService::onPlayerUpdate));
    router_.add("DiceClickRequest", signedIn, R::to(rooms_, &RoomService::onDiceClick));
    router_.add("PinClickRequest", signedIn, R::to(rooms_, &RoomService::onPinClick));
    router_.add("DiceSeedRequest", signedIn, R::to(rooms_, &RoomService::onDiceSeed));
    router_.add("_leave_room", signedIn, R::to(rooms_, &RoomService::onLeaveRoom));

    router_.add("PrivateCreateRequest", signedIn, R::to(tables_, &PrivateTableService::onCreate));
    router_.add("PrivateJoinRequest", signedIn, R::to(tables_, &PrivateTableService::onJoin));
    router_.add("PrivateUnJoinRequest", signedIn, R::to(tables_, &PrivateTableService::onUnJoin));
    router_.add("PrivateStartRequest", signedIn, R::to(tables_, &PrivateTableService::onStart));

    router_.add("ChatRequest", signedIn, R::to(chat_, &ChatService::onChat));
    router_.add("BonusClaimRequest", signedIn, R::to(bonusService_, &BonusService::onClaim));
    router_.add("SupportChatFetchRequest", signedIn, R::to(support_, &SupportChatService::onFetch));
    router_.add("SupportChatPushRequest", signedIn, R::to(support_, &SupportChatService::onPush));
}

void Lobby::connected(ConnectionId id, std::string address, Greeting greeting) {
    // The session exists before the greeting goes out, so the client's answer will find it.
    sessions_.open(id, std::move(address));
    if (greeting == Greeting::Send) outbox_.send(id, "_connection", Json::object());
}

void Lobby::request(ConnectionId id, const Request& request) {
    Session* session = sessions_.find(id);
    // A request for a connection that has no session is dropped without an answer.
    if (!session) return;
    router_.dispatch(id, *session, request);
    // Swept after the handler has returned, because a request such as leaving a room can end a
    // match.
    matches_.sweep();
}

void Lobby::disconnected(ConnectionId id) {
    // A zero user id means there is nobody to mark away, as for a connection that closes before
    // signing in.
    if (const auto user = sessions_.close(id)) {
        rooms_.away(user);
        chat_.forget(user);
    }
    matches_.sweep();
}

void Lobby::tick() {
    // The timers run first, and the revocation check among them can sign people out and so touch
    // their matches. Saving after all of them stores those changes in the same tick, and the sweep
    // comes last.
    matches_.tick();
    tables_.tick();
    support_.tick();
    profileRefresh_.tick();
    revocation_.tick();
    matches_.saveChanged();
    matches_.sweep();
}

void Lobby::signedIn(ConnectionId id, const Account& account) {
    // The player is put back in touch with a match first, and the bonus state follows.
    rooms_.reconnect(id, account.id);
    bonusService_.sendState(id, account);
}

// Treats the user as `disconnected` does, but leaves the connection open. It is reached both from
// the account service and from the callback given to `revocation_`.
void Lobby::signedOut(std::int64_t userId) {
    rooms_.away(userId);
    chat_.forget(userId);
    // Sign-ins may finish off a request (after a password check), and a
    // seat given up there ends a waiting match.
    matches_.sweep();
}

}  // namespace server::game
