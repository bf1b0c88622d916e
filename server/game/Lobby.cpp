#include "server/game/Lobby.h"

#include <algorithm>
#include <charconv>

#include "platform/codec/Json.h"
#include "platform/core/Log.h"
#include "server/common/PasswordHash.h"
#include "server/common/Utf8.h"

namespace server::game {

namespace {

constexpr const char* kRoom = "ROOM_NAME";

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

Json status(bool ok, const std::string& message) {
    Json j = Json::object();
    j["status"] = ok;
    j["message"] = message;
    return j;
}

// A stored match that was still seating or counting down.
bool notStarted(const Json& snapshot) {
    if (!snapshot.is_object()) return false;
    const auto phase = snapshot.find("phase");
    if (phase == snapshot.end() || !phase->is_string()) return false;
    const auto& name = phase->get_ref<const std::string&>();
    return name == "PlayerWaiting" || name == "GameWaiting" || name == "Starting";
}

}  // namespace

// Typed reads of a request's parameters. A value of the wrong JSON type
// marks the request as broken; an absent key reads as empty or none.
class Lobby::Params {
  public:
    explicit Params(const Json& param) : param_(param) {}
    bool broken() const { return broken_; }

    std::string text(const char* key) {
        const auto it = param_.find(key);
        if (it == param_.end() || it->is_null()) return {};
        if (it->is_string()) return it->get<std::string>();
        if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
        broken_ = true;
        return {};
    }
    std::optional<std::int64_t> integer(const char* key) {
        const auto it = param_.find(key);
        if (it == param_.end() || it->is_null()) return std::nullopt;
        if (it->is_number_integer()) return it->get<std::int64_t>();
        if (it->is_number_float()) {
            const double d = it->get<double>();
            if (d >= -1e12 && d <= 1e12) return static_cast<std::int64_t>(d);
        } else if (it->is_string()) {
            const std::string s = it->get<std::string>();
            std::int64_t v = 0;
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec == std::errc{} && end == s.data() + s.size()) return v;
        }
        broken_ = true;
        return std::nullopt;
    }

  private:
    const Json& param_;
    bool broken_ = false;
};

Lobby::Lobby(const LobbySettings& settings, Database& db, LobbyOutbox& outbox, DiceSource& dice,
             const platform::Clock& clock, WallClock wallClock, Offload offload)
    : settings_(settings),
      db_(db),
      outbox_(outbox),
      dice_(dice),
      clock_(clock),
      wallClock_(std::move(wallClock)),
      offload_(std::move(offload)),
      accounts_(db, wallClock_, settings.passwordIterations),
      ledger_(db, wallClock_),
      games_(db, settings.cashGame ? GameType::CASH : GameType::FUN),
      emojis_(db),
      support_(db, wallClock_),
      openMatches_(db, wallClock_),
      bonus_(settings.bonusLadder) {
    bots_ = accounts_.ensureBots(settings_.botCount);
    staff_ = accounts_.ensureStaff("support", "Support");
    nextSupportPoll_ = clock_.now();
    restoreMatches();
}

Lobby::~Lobby() {
    saveChanged();
}

void Lobby::runOffThread(std::function<std::function<void()>()> work) {
    if (offload_) {
        offload_(std::move(work));
    } else {
        work()();
    }
}

Lobby::Session* Lobby::sessionOf(ConnectionId id) {
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : &it->second;
}

const std::map<std::string, std::pair<Lobby::Handler, bool>>& Lobby::handlers() {
    // command -> (handler, needs a signed-in user)
    static const std::map<std::string, std::pair<Handler, bool>> table = {
        {"_ping_pong", {&Lobby::onPing, false}},
        {"_login", {&Lobby::onLogin, false}},
        {"_register", {&Lobby::onRegister, false}},
        {"_logout", {&Lobby::onLogout, false}},
        {"_join_room", {&Lobby::onJoinRoom, true}},
        {"_leave_room", {&Lobby::onLeaveRoom, true}},
        {"GameListRequest", {&Lobby::onGameList, false}},
        {"JoinRoomRequest", {&Lobby::onJoinRoomRequest, true}},
        {"PlayerUpdateRequest", {&Lobby::onPlayerUpdate, true}},
        {"DiceClickRequest", {&Lobby::onDiceClick, true}},
        {"PinClickRequest", {&Lobby::onPinClick, true}},
        {"ChatRequest", {&Lobby::onChat, true}},
        {"PrivateCreateRequest", {&Lobby::onPrivateCreate, true}},
        {"PrivateJoinRequest", {&Lobby::onPrivateJoin, true}},
        {"PrivateUnJoinRequest", {&Lobby::onPrivateUnJoin, true}},
        {"PrivateStartRequest", {&Lobby::onPrivateStart, true}},
        {"BonusClaimRequest", {&Lobby::onBonusClaim, true}},
        {"ProfileUpdateRequest", {&Lobby::onProfileUpdate, true}},
        {"PasswordChangeRequest", {&Lobby::onPasswordChange, true}},
        {"SupportChatFetchRequest", {&Lobby::onSupportFetch, true}},
        {"SupportChatPushRequest", {&Lobby::onSupportPush, true}},
    };
    return table;
}

// ---- plumbing --------------------------------------------------------------

void Lobby::connected(ConnectionId id) {
    sessions_[id] = Session{};
    outbox_.send(id, "_connection", Json::object());
}

void Lobby::request(ConnectionId id, Request request) {
    auto session = sessions_.find(id);
    if (session == sessions_.end()) return;
    const auto& table = handlers();
    const auto handler = table.find(request.command);
    if (handler == table.end()) {
        platform::Log::warning("game server: unknown command, closing the connection");
        outbox_.drop(id);
        return;
    }
    if (handler->second.second && session->second.userId == 0) {
        refuse(id, request.command, "Please login first.");
        return;
    }
    Params params(request.param);
    (this->*handler->second.first)(id, session->second, params);
    if (params.broken()) {
        platform::Log::warning("game server: wrong parameter type in " + request.command);
        outbox_.drop(id);
    }
    sweep();
}

void Lobby::disconnected(ConnectionId id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    Session session = it->second;
    sessions_.erase(it);
    if (session.userId == 0) return;
    auto on = online_.find(session.userId);
    if (on != online_.end() && on->second == id) {
        online_.erase(on);
        if (Match* match = matchOf(session.userId)) match->setConnected(session.userId, false);
    }
    sweep();
}

void Lobby::reply(ConnectionId id, const std::string& command, Json param) {
    outbox_.send(id, command, param);
}

void Lobby::refuse(ConnectionId id, const std::string& command, const std::string& message) {
    reply(id, command, status(false, message));
}

void Lobby::sendToUser(std::int64_t userId, const std::string& command, const Json& param) {
    auto on = online_.find(userId);
    if (on != online_.end()) outbox_.send(on->second, command, param);
}

void Lobby::sendToUsers(const std::vector<std::int64_t>& userIds, const std::string& command,
                        const Json& param) {
    std::vector<ConnectionId> ids;
    ids.reserve(userIds.size());
    for (auto user : userIds) {
        auto on = online_.find(user);
        if (on != online_.end()) ids.push_back(on->second);
    }
    if (!ids.empty()) outbox_.sendToMany(ids, command, param);
}

void Lobby::sendProfile(std::int64_t userId) {
    auto on = online_.find(userId);
    if (on == online_.end()) return;
    auto session = sessions_.find(on->second);
    auto account = accounts_.byId(userId);
    if (session == sessions_.end() || !account) return;
    outbox_.send(on->second, "PROFILE_EVENT", userJson(*account, session->second.token));
}

void Lobby::sendBonus(ConnectionId id, const Account& account) {
    const auto state =
        bonus_.state(account.bonusDay, account.bonusLastClaim, DailyBonus::utcDay(wallClock_()));
    Json list = Json::array();
    for (const auto& step : bonus_.steps()) {
        Json b = Json::object();
        b["name"] = step.name;
        b["id"] = step.id;
        b["cash"] = moneyToFloat(step.cash);
        list.push_back(std::move(b));
    }
    Json j = Json::object();
    j["list"] = std::move(list);
    j["dailyBonus"] = state.due;
    j["day"] = state.day;
    reply(id, "DailyBonusEvent", std::move(j));
}

Match* Lobby::matchOf(std::int64_t userId) {
    auto room = userRoom_.find(userId);
    if (room == userRoom_.end()) return nullptr;
    auto match = matches_.find(room->second);
    return match == matches_.end() ? nullptr : match->second.get();
}

Match* Lobby::roomFor(std::int64_t userId, const std::string& roomName) {
    auto match = matches_.find(roomName);
    if (match == matches_.end() || !match->second->hasPerson(userId)) return nullptr;
    return match->second.get();
}

SeatPlayer Lobby::seatPlayerFor(const Account& a) const {
    return {a.id, a.userName, a.fullName, a.image, moneyToFloat(a.chips), a.bot, {}};
}

std::optional<std::string> Lobby::newRoomName(const GameOffer& game) {
    // The counter lives in the database: a name never comes back, neither as
    // a restored room nor as the reference of an earlier match's fees.
    for (;;) {
        auto number = openMatches_.nextRoomNumber();
        if (!number) {
            platform::Log::error("game server: no room number: " + number.error());
            return std::nullopt;
        }
        std::string name = "room-" + std::to_string(game.id) + "-" + std::to_string(*number);
        if (!matches_.count(name)) return name;
    }
}

bool Lobby::saveMatch(Match& match) {
    auto saved =
        openMatches_.save(match.roomName(), platform::codec::writeCompact(match.snapshot()));
    if (!saved)
        platform::Log::error("game server: match " + match.roomName() +
                             " not saved: " + saved.error());
    return saved.ok();
}

void Lobby::saveChanged() {
    if (unsaved_.empty()) return;
    Transaction tx(db_);
    for (const auto& name : unsaved_) {
        auto it = matches_.find(name);
        if (it != matches_.end() && !it->second->finished()) (void)saveMatch(*it->second);
    }
    unsaved_.clear();
    if (!tx.commit()) platform::Log::error("game server: matches in play not saved");
}

void Lobby::restoreMatches() {
    for (const auto& row : openMatches_.all()) {
        auto parsed = platform::codec::parseJson(row.snapshot);
        if (parsed && notStarted(*parsed)) {
            // Still seating or counting down: nobody can be waiting for it now.
            callOffStored(row.roomName, "it had not started");
            continue;
        }
        auto match = parsed ? Match::restore(*parsed, settings_.match, *this, dice_, clock_)
                            : platform::Result<std::unique_ptr<Match>>(
                                  platform::Error{"unreadable snapshot: " + parsed.error()});
        if (match && (*match)->roomName() != row.roomName)
            match = platform::Error{"the snapshot names another room"};
        if (!match) {
            platform::Log::error("game server: match " + row.roomName +
                                 " cannot be restored: " + match.error());
            callOffStored(row.roomName, "it could not be restored");
            continue;
        }
        Match& restored = **match;
        for (auto user : restored.people()) {
            userRoom_[user] = restored.roomName();
            restored.setConnected(user, false);
        }
        platform::Log::info("game server: match " + row.roomName + " restored");
        matches_[row.roomName] = std::move(*match);
    }
}

void Lobby::callOffStored(const std::string& roomName, const std::string& why) {
    // The refunds and the removal of the row are one change: after a crash
    // in between, the next start finds the same fees unsettled, never
    // refunded already.
    Transaction tx(db_);
    const auto fees = ledger_.unsettledFees(roomName);
    for (const auto& fee : fees)
        if (!refundFee(fee, roomName)) return;  // all again at the next start
    if (!openMatches_.remove(roomName) || !tx.commit()) {
        platform::Log::error("game server: match " + roomName + " not called off");
        return;
    }
    platform::Log::info("game server: match " + roomName + " called off (" + why + "), " +
                        std::to_string(fees.size()) + " entry fees returned");
}

std::string Lobby::newTableCode() {
    for (;;) {
        std::string code = std::to_string(100000 + randomBelow(900000));
        if (!tables_.count(code)) return code;
    }
}

void Lobby::sweep() {
    if (!sweepDue_) return;
    sweepDue_ = false;
    for (auto it = matches_.begin(); it != matches_.end();) {
        Match& match = *it->second;
        if (!match.finished()) {
            ++it;
            continue;
        }
        for (auto u = userRoom_.begin(); u != userRoom_.end();) {
            if (u->second == it->first)
                u = userRoom_.erase(u);
            else
                ++u;
        }
        auto open = openRoom_.find(match.game().id);
        if (open != openRoom_.end() && open->second == it->first) openRoom_.erase(open);
        it = matches_.erase(it);
    }
}

void Lobby::tick() {
    const auto now = clock_.now();
    for (auto& [name, match] : matches_) match->tick();
    std::vector<std::string> expired;
    for (const auto& [code, table] : tables_)
        if (now >= table.expires) expired.push_back(code);
    for (const auto& code : expired) closeTable(code, "The table code has expired.", 0);
    if (now >= nextSupportPoll_) {
        nextSupportPoll_ =
            now + std::chrono::duration_cast<platform::Seconds>(settings_.supportPoll);
        pushSupportReplies();
    }
    saveChanged();
    sweep();
}

// ---- MatchHost ---------------------------------------------------------------

std::vector<SeatPlayer> Lobby::botsFor(Match& match, int count) {
    (void)match;
    std::vector<SeatPlayer> out;
    if (bots_.empty()) return out;
    // Distinct bots, starting at a random one.
    const auto start = randomBelow(static_cast<std::uint32_t>(bots_.size()));
    for (std::size_t i = 0; i < bots_.size() && static_cast<int>(out.size()) < count; ++i) {
        const Account& bot = bots_[(start + i) % bots_.size()];
        SeatPlayer p = seatPlayerFor(bot);
        p.chips = 5000;
        out.push_back(std::move(p));
    }
    return out;
}

void Lobby::matchEnded(Match& match, const MatchOutcome& outcome) {
    sweepDue_ = true;
    const GameOffer& game = match.game();
    // The prize or the refunds and the end of the stored match are one
    // change, so that a restart never pays or returns anything twice.
    unsaved_.erase(match.roomName());
    Transaction tx(db_);
    if (outcome.kind == MatchOutcome::Kind::Won && outcome.winnerUserId != 0 &&
        game.winAmount > 0) {
        const Wallet wallet = game.gameType == GameType::CASH ? Wallet::Cash : Wallet::Chips;
        auto paid =
            ledger_.change(outcome.winnerUserId, wallet, game.winAmount, "prize", match.roomName());
        if (!paid) platform::Log::error("game server: prize not paid: " + paid.error());
    }
    // A refund that fails keeps the stored match: the next start returns
    // whatever is still unsettled.
    bool settled = true;
    for (const auto& p : outcome.refunds) settled = refundFee(p.fee, match.roomName()) && settled;
    if (settled) {
        if (auto removed = openMatches_.remove(match.roomName()); !removed)
            platform::Log::error("game server: match " + match.roomName() +
                                 " still stored: " + removed.error());
    }
    if (!tx.commit())
        platform::Log::error("game server: end of match " + match.roomName() + " not stored");
    for (const auto& [user, room] : userRoom_)
        if (room == match.roomName()) sendProfile(user);
    if (outcome.kind == MatchOutcome::Kind::NoOpponent)
        for (const auto& p : outcome.refunds) sendProfile(p.userId);
}

bool Lobby::refundFee(const FeeCharge& fee, const std::string& roomName) {
    auto refunded = ledger_.refund(fee, roomName);
    if (!refunded)
        platform::Log::error("game server: entry fee of match " + roomName +
                             " not returned: " + refunded.error());
    return refunded.ok();
}

void Lobby::matchChanged(Match& match) {
    unsaved_.insert(match.roomName());
}

void Lobby::seatReleased(Match& match, const SeatPlayer& player) {
    (void)refundFee(player.fee, match.roomName());
    userRoom_.erase(player.userId);
    sendProfile(player.userId);
}

// ---- accounts ------------------------------------------------------------------

void Lobby::onPing(ConnectionId id, Session&, Params&) {
    reply(id, "_ping_pong", Json::object());
}

void Lobby::signIn(ConnectionId id, Session& session, const Account& account, std::string token,
                   const std::string& command) {
    if (session.userId != 0 && session.userId != account.id) signOut(session);
    auto other = online_.find(account.id);
    if (other != online_.end() && other->second != id) {
        // One live session per user: the newer login takes over.
        Json j = status(true,
                        "You have been logged out because your account was opened on "
                        "another device.");
        j["reason"] = "";
        outbox_.send(other->second, "_logout", j);
        auto old = sessions_.find(other->second);
        if (old != sessions_.end()) old->second = Session{};
    }
    session.userId = account.id;
    session.token = std::move(token);
    session.sessionId = randomHex(16);
    online_[account.id] = id;

    Json j = userJson(account, "");
    j["status"] = true;
    j["message"] = command == "_register" ? "Registration successful." : "Login successful.";
    j["SESSION_ID"] = session.sessionId;
    reply(id, command, std::move(j));
    reply(id, "PROFILE_EVENT", userJson(account, session.token));

    Json rooms = Json::array();
    if (Match* match = matchOf(account.id); match && match->canReturn(account.id)) {
        match->setConnected(account.id, true);
        rooms.push_back(match->roomName());
    }
    Json reconnect = Json::object();
    reconnect["rooms"] = std::move(rooms);
    reply(id, "ReconnectGameEvent", std::move(reconnect));
    sendBonus(id, account);
}

void Lobby::signOut(Session& session) {
    if (session.userId == 0) return;
    auto on = online_.find(session.userId);
    if (on != online_.end()) {
        online_.erase(on);
        if (Match* match = matchOf(session.userId)) match->setConnected(session.userId, false);
    }
    session = Session{};
}

void Lobby::onLogin(ConnectionId id, Session& session, Params& p) {
    const std::string lobby = p.text("LOBBY_NAME");
    const std::string userName = p.text("USERNAME");
    const std::string password = p.text("PASSWORD");
    if (p.broken()) return;
    if (!lobby.empty() && lobby != "LUDO_LOBBY") {
        refuse(id, "_login_error", "Unknown lobby.");
        return;
    }
    if (password.empty()) {
        auto account = accounts_.loginByToken(userName);
        if (!account) {
            refuse(id, "_login_error", account.error());
            return;
        }
        signIn(id, session, *account, userName, "_login");
        return;
    }
    auto record = accounts_.passwordRecord(trimmed(userName));
    runOffThread([this, id, record, password]() -> std::function<void()> {
        const bool verified = verifyPassword(password, record.hash);
        return [this, id, record, verified] {
            Session* session = sessionOf(id);
            if (!session) return;  // the client left meanwhile
            auto account = accounts_.finishLogin(record, verified);
            if (!account) {
                refuse(id, "_login_error", account.error());
                return;
            }
            signIn(id, *session, *account, accounts_.issueToken(account->id), "_login");
            sweep();
        };
    });
}

void Lobby::onRegister(ConnectionId id, Session&, Params& p) {
    NewAccount input;
    input.email = p.text("email");
    const std::string userName = p.text("USERNAME");
    if (input.email.empty()) input.email = userName;
    input.password = p.text("PASSWORD");
    input.fullName = p.text("fullName");
    input.deviceId = p.text("deviceId");
    input.refferId = p.text("refferId");
    input.agentId = p.text("agentId");
    if (p.broken()) return;
    auto checked = accounts_.checkNew(input);
    if (!checked) {
        refuse(id, "_register_error", checked.error());
        return;
    }
    const int iterations = accounts_.passwordIterations();
    runOffThread([this, id, checked = *checked, iterations]() -> std::function<void()> {
        std::string hash = hashPassword(checked.password, iterations);
        return [this, id, checked, hash] {
            Session* session = sessionOf(id);
            if (!session) return;
            auto account = accounts_.insertNew(checked, hash);
            if (!account) {
                refuse(id, "_register_error", account.error());
                return;
            }
            if (settings_.startChips > 0)
                (void)ledger_.change(account->id, Wallet::Chips, settings_.startChips,
                                     "welcome chips", "");
            auto fresh = accounts_.byId(account->id);
            signIn(id, *session, fresh ? *fresh : *account, accounts_.issueToken(account->id),
                   "_register");
            sweep();
        };
    });
}

void Lobby::onLogout(ConnectionId id, Session& session, Params&) {
    if (session.userId != 0) {
        accounts_.revokeToken(session.token);
        signOut(session);
    }
    Json j = status(true, "You have been logged out.");
    j["reason"] = "";
    reply(id, "_logout", std::move(j));
}

void Lobby::onProfileUpdate(ConnectionId id, Session& session, Params& p) {
    const std::string name = p.text("fullName");
    const std::string image = p.text("IMAGE");
    if (p.broken()) return;
    auto done = accounts_.updateProfile(session.userId, name, image);
    reply(id, "ProfileUpdateRequest",
          status(done.ok(), done ? "Profile updated successfully." : done.error()));
    if (done) sendProfile(session.userId);
}

void Lobby::onPasswordChange(ConnectionId id, Session& session, Params& p) {
    const std::string oldPassword = p.text("old_password");
    const std::string newPassword = p.text("new_password");
    if (p.broken()) return;
    if (auto st = AccountStore::checkNewPassword(newPassword); !st) {
        refuse(id, "PasswordChangeRequest", st.error());
        return;
    }
    const std::int64_t user = session.userId;
    const std::string stored = accounts_.passwordHashOf(user);
    const int iterations = accounts_.passwordIterations();
    runOffThread([=, this]() -> std::function<void()> {
        const bool verified = verifyPassword(oldPassword, stored);
        std::string hash = verified ? hashPassword(newPassword, iterations) : std::string();
        return [this, id, user, verified, hash] {
            Session* session = sessionOf(id);
            if (!session || session->userId != user) return;
            if (!verified) {
                refuse(id, "PasswordChangeRequest", "The old password is not correct.");
                return;
            }
            if (auto st = accounts_.setPasswordHash(user, hash); !st) {
                refuse(id, "PasswordChangeRequest", st.error());
                return;
            }
            accounts_.revokeOtherTokens(user, session->token);
            reply(id, "PasswordChangeRequest", status(true, "Password changed successfully."));
        };
    });
}

void Lobby::onBonusClaim(ConnectionId id, Session& session, Params& p) {
    const auto claimed = p.integer("id");
    if (p.broken()) return;
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    const auto today = DailyBonus::utcDay(wallClock_());
    const auto state = bonus_.state(account->bonusDay, account->bonusLastClaim, today);
    if (!state.due) {
        refuse(id, "BonusClaimRequest", "You have already claimed today's bonus.");
        return;
    }
    const BonusStep& step = bonus_.stepFor(state.day);
    if (!claimed || *claimed != step.id) {
        refuse(id, "BonusClaimRequest", "This bonus cannot be claimed today.");
        return;
    }
    auto paid = ledger_.change(session.userId, Wallet::Chips, step.cash, "daily bonus",
                               "day " + std::to_string(state.day));
    if (!paid || !accounts_.setBonusState(session.userId, state.day, today)) {
        refuse(id, "BonusClaimRequest", "The bonus could not be paid, please try again.");
        return;
    }
    reply(id, "BonusClaimRequest",
          status(true, "You received " + std::to_string(step.cash / 100) + " chips."));
    sendProfile(session.userId);
    if (auto fresh = accounts_.byId(session.userId)) sendBonus(id, *fresh);
}

// ---- lobby and rooms -----------------------------------------------------------

void Lobby::onGameList(ConnectionId id, Session&, Params& p) {
    const auto subType = p.integer("GAME_SUB_TYPE");
    if (p.broken()) return;
    const bool turbo = subType && *subType == static_cast<int>(GameSubType::TURBO);
    Json list = Json::array();
    for (const auto& game : games_.list(turbo)) list.push_back(gameJson(game));
    Json j = Json::object();
    j["status"] = true;
    j["GAME"] = std::move(list);
    reply(id, "GameListRequest", std::move(j));
}

void Lobby::onJoinRoom(ConnectionId id, Session&, Params&) {
    refuse(id, "_join_room", "Please choose a game from the lobby.");
}

void Lobby::onJoinRoomRequest(ConnectionId id, Session& session, Params& p) {
    const auto gameId = p.integer("GAME_ID");
    (void)p.text("JOIN_TYPE");
    if (p.broken()) return;
    const auto game = gameId ? games_.find(static_cast<int>(*gameId)) : std::nullopt;
    if (!game) {
        refuse(id, "JoinRoomRequest", "This game is not available.");
        return;
    }
    if (Match* current = matchOf(session.userId); current && current->canReturn(session.userId)) {
        refuse(id, "JoinRoomRequest", "You are already playing a game.");
        return;
    }
    if (userTable_.count(session.userId)) {
        refuse(id, "JoinRoomRequest", "Please leave your private table first.");
        return;
    }
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    const bool cash = game->gameType == GameType::CASH;
    Match* match = nullptr;
    auto open = openRoom_.find(game->id);
    if (open != openRoom_.end()) {
        auto it = matches_.find(open->second);
        if (it != matches_.end() && it->second->acceptsPlayers()) match = it->second.get();
    }
    // A new room is stored before the fee is taken: every fee belongs to a
    // stored match, which a restart either goes on with or gives back.
    std::unique_ptr<Match> created;
    if (!match) {
        const auto name = newRoomName(*game);
        if (name)
            created = std::make_unique<Match>(*name, *game, RoomCategory::normal, "",
                                              settings_.match, *this, dice_, clock_);
        if (!created || !saveMatch(*created)) {
            refuse(id, "JoinRoomRequest", "The game could not be started, please try again.");
            return;
        }
        match = created.get();
    }
    auto fee = ledger_.chargeFee(account->id, cash, game->minAmount, match->roomName());
    if (!fee) {
        if (created) (void)openMatches_.remove(created->roomName());
        refuse(id, "JoinRoomRequest",
               cash ? "You do not have enough balance to join this game."
                    : "You do not have enough chips to join this game.");
        return;
    }
    if (created) {
        openRoom_[game->id] = created->roomName();
        matches_[created->roomName()] = std::move(created);
    }
    Json j = status(true, "");
    j[kRoom] = match->roomName();
    j["roomCategory"] = static_cast<int>(RoomCategory::normal);
    j["createdBy"] = "";
    reply(id, "JoinRoomRequest", std::move(j));
    userRoom_[session.userId] = match->roomName();
    SeatPlayer seat = seatPlayerFor(*account);
    seat.chips = moneyToFloat(account->chips - (cash ? 0 : game->minAmount));
    seat.fee = *fee;
    sendProfile(session.userId);
    match->addPlayer(std::move(seat));
}

void Lobby::onLeaveRoom(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    if (p.broken()) return;
    Match* match = roomFor(session.userId, room);
    if (!match) match = matchOf(session.userId);
    if (!match || match->finished()) {
        Json j = status(false, "You are not in this room.");
        j[kRoom] = room;
        reply(id, "_leave_room", std::move(j));
        return;
    }
    const std::int64_t user = session.userId;
    match->leave(user);
    userRoom_.erase(user);
}

void Lobby::onPlayerUpdate(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    if (p.broken()) return;
    Match* match = roomFor(session.userId, room);
    if (!match || !match->canReturn(session.userId)) {
        Json j = status(true, "Game does not exist.\n OR Game has been finished.");
        j[kRoom] = room;
        reply(id, "GAME_EXIT", std::move(j));
        return;
    }
    match->setConnected(session.userId, true);
    match->playerUpdate(session.userId);
}

void Lobby::onDiceClick(ConnectionId, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    if (p.broken()) return;
    if (Match* match = roomFor(session.userId, room)) (void)match->diceClick(session.userId);
}

void Lobby::onPinClick(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    const auto pin = p.integer("PIN_ID");
    if (p.broken()) return;
    Match* match = roomFor(session.userId, room);
    if (!match || !pin || *pin < 0 || *pin > 64) {
        Json j = status(false, "You are not playing in this room.");
        j["PIN_ID"] = pin.value_or(0);
        j[kRoom] = room;
        reply(id, "PinClickRequest", std::move(j));
        return;
    }
    (void)match->pinClick(session.userId, static_cast<int>(*pin));
}

void Lobby::onChat(ConnectionId id, Session& session, Params& p) {
    const std::string to = p.text("to");
    const auto type = p.integer("type");
    const std::string message = p.text("MESSAGE");
    const std::string room = p.text(kRoom);
    (void)p.text("payType");
    if (p.broken()) return;
    Match* match = roomFor(session.userId, room);
    if (!match) {
        refuse(id, "ChatRequest", "You are not in this room.");
        return;
    }
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    const int kind = static_cast<int>(type.value_or(0));
    const std::string text = trimmed(message);
    if (kind == 0) {
        if (text.empty() || text.size() > settings_.maxChatLength) {
            refuse(id, "ChatRequest", "The message cannot be sent.");
            return;
        }
    } else if (kind == 1) {
        const auto emoji = emojis_.find(text);
        if (!emoji) {
            refuse(id, "ChatRequest", "This emoji is not available.");
            return;
        }
        if (emoji->amount > 0 &&
            (emoji->payType == PayType::COIN || emoji->payType == PayType::DIAMOND)) {
            const Wallet wallet = emoji->payType == PayType::COIN ? Wallet::Chips : Wallet::Diamond;
            if (!ledger_.change(account->id, wallet, -emoji->amount, "emoji", emoji->prefabId)) {
                refuse(id, "ChatRequest",
                       emoji->payType == PayType::COIN ? "You do not have enough chips."
                                                       : "You do not have enough diamonds.");
                return;
            }
            sendProfile(account->id);
        }
    } else {
        refuse(id, "ChatRequest", "The message cannot be sent.");
        return;
    }
    Json j = Json::object();
    j["MESSAGE"] = text;
    j["from"] = account->userName;
    j["to"] = utf8Prefix(to, 100);
    j["type"] = kind;
    j[kRoom] = match->roomName();
    match->broadcast("ChatRequest", j);
}

// ---- private tables ------------------------------------------------------------

Json Lobby::privatePlayers(const PrivateTable& table) {
    Json list = Json::array();
    for (auto member : table.members) {
        auto a = accounts_.byId(member);
        if (!a) continue;
        Json p = Json::object();
        p["image"] = a->image;
        p["fullName"] = a->fullName;
        p["userName"] = a->userName;
        list.push_back(std::move(p));
    }
    return list;
}

void Lobby::sendTableList(const PrivateTable& table) {
    Json j = status(true, "");
    j["CODE"] = table.code;
    j["createdBy"] = table.hostUserName;
    j["roomCategory"] = static_cast<int>(RoomCategory::privates);
    j["PLAYER"] = privatePlayers(table);
    for (auto member : table.members) sendToUser(member, "PrivatePlayerListEvent", j);
}

void Lobby::closeTable(const std::string& code, const std::string& message, std::int64_t except) {
    auto it = tables_.find(code);
    if (it == tables_.end()) return;
    const PrivateTable table = it->second;
    tables_.erase(it);
    Json j = status(true, message);
    j["CODE"] = code;
    for (auto member : table.members) {
        userTable_.erase(member);
        if (member != except) sendToUser(member, "CodeExpired", j);
    }
}

void Lobby::leaveTable(std::int64_t userId) {
    auto at = userTable_.find(userId);
    if (at == userTable_.end()) return;
    const std::string code = at->second;
    auto it = tables_.find(code);
    if (it == tables_.end()) {
        userTable_.erase(at);
        return;
    }
    if (it->second.host == userId) {
        closeTable(code, "The host closed the table.", userId);
        return;
    }
    auto& members = it->second.members;
    members.erase(std::remove(members.begin(), members.end(), userId), members.end());
    userTable_.erase(userId);
    sendTableList(it->second);
}

void Lobby::onPrivateCreate(ConnectionId id, Session& session, Params& p) {
    const auto gameId = p.integer("GAME_ID");
    (void)p.text("JOIN_TYPE");
    if (p.broken()) return;
    const auto game = gameId ? games_.find(static_cast<int>(*gameId)) : std::nullopt;
    if (!game) {
        refuse(id, "PrivateCreateRequest", "This game is not available.");
        return;
    }
    if (Match* current = matchOf(session.userId); current && current->canReturn(session.userId)) {
        refuse(id, "PrivateCreateRequest", "You are already playing a game.");
        return;
    }
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    const bool cash = game->gameType == GameType::CASH;
    const Money balance = cash ? account->deposit + account->cash : account->chips;
    if (balance < game->minAmount) {
        refuse(id, "PrivateCreateRequest",
               cash ? "You do not have enough balance for this table."
                    : "You do not have enough chips for this table.");
        return;
    }
    leaveTable(session.userId);
    PrivateTable table;
    table.code = newTableCode();
    table.game = *game;
    table.host = account->id;
    table.hostUserName = account->userName;
    table.members = {account->id};
    table.expires =
        clock_.now() + std::chrono::duration_cast<platform::Seconds>(settings_.privateCodeLifetime);
    tables_[table.code] = table;
    userTable_[account->id] = table.code;
    Json j = status(true, "");
    j["CODE"] = table.code;
    j["createdBy"] = table.hostUserName;
    j["roomCategory"] = static_cast<int>(RoomCategory::privates);
    Json summary = Json::object();
    summary["gameType"] = static_cast<int>(game->gameType);
    summary["minAmount"] = moneyToFloat(game->minAmount);
    j["GAME"] = std::move(summary);
    reply(id, "PrivateCreateRequest", std::move(j));
    sendTableList(table);
}

void Lobby::onPrivateJoin(ConnectionId id, Session& session, Params& p) {
    const std::string code = trimmed(p.text("CODE"));
    if (p.broken()) return;
    auto it = tables_.find(code);
    if (it == tables_.end()) {
        refuse(id, "PrivateJoinRequest", "Invalid code.");
        return;
    }
    PrivateTable& table = it->second;
    const bool member = std::find(table.members.begin(), table.members.end(), session.userId) !=
                        table.members.end();
    if (!member) {
        if (Match* current = matchOf(session.userId);
            current && current->canReturn(session.userId)) {
            refuse(id, "PrivateJoinRequest", "You are already playing a game.");
            return;
        }
        if (static_cast<int>(table.members.size()) >= table.game.maxPlayer) {
            refuse(id, "PrivateJoinRequest", "The table is full.");
            return;
        }
        auto account = accounts_.byId(session.userId);
        if (!account) return;
        const bool cash = table.game.gameType == GameType::CASH;
        const Money balance = cash ? account->deposit + account->cash : account->chips;
        if (balance < table.game.minAmount) {
            refuse(id, "PrivateJoinRequest",
                   cash ? "You do not have enough balance for this table."
                        : "You do not have enough chips for this table.");
            return;
        }
        leaveTable(session.userId);
        table.members.push_back(session.userId);
        userTable_[session.userId] = code;
    }
    Json j = status(true, "");
    j["CODE"] = code;
    j["createdBy"] = table.hostUserName;
    j["roomCategory"] = static_cast<int>(RoomCategory::privates);
    Json summary = Json::object();
    summary["gameType"] = static_cast<int>(table.game.gameType);
    summary["minAmount"] = moneyToFloat(table.game.minAmount);
    j["GAME"] = std::move(summary);
    reply(id, "PrivateJoinRequest", std::move(j));
    sendTableList(table);
}

void Lobby::onPrivateUnJoin(ConnectionId id, Session& session, Params& p) {
    const std::string code = trimmed(p.text("CODE"));
    if (p.broken()) return;
    auto at = userTable_.find(session.userId);
    if (at == userTable_.end() || at->second != code) {
        refuse(id, "PrivateUnJoinRequest", "You are not at this table.");
        return;
    }
    leaveTable(session.userId);
    reply(id, "PrivateUnJoinRequest", status(true, "You left the table."));
}

void Lobby::onPrivateStart(ConnectionId id, Session& session, Params& p) {
    const std::string code = trimmed(p.text("CODE"));
    if (p.broken()) return;
    auto it = tables_.find(code);
    if (it == tables_.end()) {
        refuse(id, "PrivateStartRequest", "Invalid code.");
        return;
    }
    const PrivateTable table = it->second;
    if (table.host != session.userId) {
        refuse(id, "PrivateStartRequest", "Only the host can start the game.");
        return;
    }
    if (table.members.size() < 2) {
        refuse(id, "PrivateStartRequest", "Wait for at least one more player.");
        return;
    }
    const bool cash = table.game.gameType == GameType::CASH;
    const auto roomName = newRoomName(table.game);
    std::unique_ptr<Match> match;
    if (roomName)
        match = std::make_unique<Match>(*roomName, table.game, RoomCategory::privates,
                                        table.hostUserName, settings_.match, *this, dice_, clock_);
    if (!match || !saveMatch(*match)) {
        refuse(id, "PrivateStartRequest", "The game could not be started, please try again.");
        return;
    }
    const std::string name = *roomName;
    std::vector<SeatPlayer> players;
    for (auto member : table.members) {
        auto account = accounts_.byId(member);
        auto fee = account ? ledger_.chargeFee(member, cash, table.game.minAmount, name)
                           : platform::Result<FeeCharge>(platform::Error{"gone"});
        if (!fee) {
            // The fees taken so far go back with the stored room, in one change.
            Transaction tx(db_);
            bool settled = true;
            for (const auto& charged : players) settled = refundFee(charged.fee, name) && settled;
            if (settled) (void)openMatches_.remove(name);
            if (!tx.commit()) platform::Log::error("game server: table " + code + " not undone");
            refuse(id, "PrivateStartRequest",
                   (account ? account->fullName : std::string("A player")) +
                       " does not have enough balance for this table.");
            return;
        }
        SeatPlayer seat = seatPlayerFor(*account);
        seat.fee = *fee;
        players.push_back(std::move(seat));
    }
    tables_.erase(code);
    for (auto member : table.members) userTable_.erase(member);
    Match& room = *match;
    matches_[name] = std::move(match);
    reply(id, "PrivateStartRequest", status(true, ""));
    Json joined = status(true, "");
    joined[kRoom] = name;
    joined["roomCategory"] = static_cast<int>(RoomCategory::privates);
    joined["createdBy"] = table.hostUserName;
    for (auto member : table.members) {
        userRoom_[member] = name;
        sendToUser(member, "JoinRoomRequest", joined);
        sendProfile(member);
    }
    room.startWith(std::move(players));
}

// ---- support chat --------------------------------------------------------------

Json Lobby::chatModel(const SupportMessage& m, const Account& user) {
    auto brief = [](const Account& a) {
        Json u = Json::object();
        u["id"] = a.id;
        u["userName"] = a.userName;
        u["fullName"] = a.fullName;
        u["image"] = a.image;
        return u;
    };
    Json j = Json::object();
    j["id"] = m.id;
    j["message"] = m.message;
    j["fromUser"] = m.fromSupport ? brief(staff_) : brief(user);
    j["toUser"] = m.fromSupport ? brief(user) : brief(staff_);
    j["isRead"] = m.isRead;
    j["support"] = m.fromSupport;
    j["createdAt"] = isoTime(m.createdAt);
    return j;
}

void Lobby::onSupportFetch(ConnectionId id, Session& session, Params&) {
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    Json list = Json::array();
    for (const auto& m : support_.conversation(session.userId))
        list.push_back(chatModel(m, *account));
    support_.markRead(session.userId);
    Json j = Json::object();
    j["status"] = true;
    j["DATA"] = std::move(list);
    reply(id, "SupportChatFetchRequest", std::move(j));
}

void Lobby::onSupportPush(ConnectionId id, Session& session, Params& p) {
    const std::string message = p.text("message");
    if (p.broken()) return;
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    auto stored = support_.add(session.userId, false, message);
    if (!stored) return;  // empty or too long: nothing to show
    reply(id, "SupportChatPushRequest", chatModel(*stored, *account));
}

void Lobby::pushSupportReplies() {
    for (const auto& m : support_.takeUndeliveredReplies()) {
        if (!online_.count(m.userId)) continue;  // fetched on the next opening
        if (auto account = accounts_.byId(m.userId))
            sendToUser(m.userId, "SupportChatPushRequest", chatModel(m, *account));
    }
}

}  // namespace server::game
