/*
 * Keeps the open tables in two maps that must change together: tables_ by code, and userTable_
 * from each member to the code of the one table they are at. Create and join check the balance,
 * take the user out of any former table, and send the new member list to everyone there. Start
 * creates a match room, charges the members one by one, and only when all have paid removes the
 * table and seats them. If a charge fails, the room is undone and the table stays open. Join and
 * start find their table through `named`, which also counts wrong codes.
 */
#include "server/game/PrivateTableService.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/core/Log.h"

namespace server::game {

namespace {

// The table and its members, as every member's list shows it.
Json tableJson(const std::string& code, const std::string& host) {
    Json j = status(true, "");
    j["CODE"] = code;
    j["createdBy"] = host;
    j["roomCategory"] = static_cast<int>(RoomCategory::privates);
    return j;
}

// Easy to read out and type: no 0 and O, no 1 and I.
constexpr std::string_view kCodeSymbols = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// The number of possible codes rests on this: 32 symbols give 5 bits each, so 8 of them give 40
// bits.
static_assert(kCodeSymbols.size() == 32);

// Brings typed text to the form of the keys in tables_, which hold capitals and digits only, so
// that a plain lookup matches.
std::string typedCode(std::string_view text) {
    std::string code = trimmed(std::string(text));
    // toupper is undefined for negative values, which a plain char may hold for non-ASCII text,
    // hence the cast to unsigned char.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

}  // namespace

// Draws until the code is not in use. Only open tables are compared, so the code of a closed table
// may come up again.
std::string PrivateTableService::newCode() {
    for (;;) {
        std::string code;
        for (std::size_t i = 0; i < kCodeLength; ++i)
            code.push_back(
                kCodeSymbols[randomBelow(static_cast<std::uint32_t>(kCodeSymbols.size()))]);
        if (!tables_.count(code)) return code;
    }
}

// Returns the refusal text, or nothing when the account can pay. Cash games count deposit and cash
// together, other games count chips, and a balance equal to minAmount is enough.
std::optional<std::string> PrivateTableService::cannotPay(const Account& account,
                                                          const GameOffer& game) {
    const bool cash = game.gameType == GameType::CASH;
    const Money balance = cash ? account.deposit + account.cash : account.chips;
    if (balance >= game.minAmount) return std::nullopt;
    return cash ? "You do not have enough balance for this table."
                : "You do not have enough chips for this table.";
}

Json PrivateTableService::joined(const Table& table) {
    Json j = tableJson(table.code, table.hostUserName);
    Json summary = Json::object();
    summary["gameType"] = static_cast<int>(table.game.gameType);
    summary["minAmount"] = moneyToFloat(table.game.minAmount);
    j["GAME"] = std::move(summary);
    return j;
}

void PrivateTableService::sendMembers(const Table& table) {
    Json list = Json::array();
    for (auto member : table.members) {
        auto a = context_.accounts.byId(member);
        // A member whose account is not found is left out of the list but stays at the table.
        if (!a) continue;
        Json p = Json::object();
        p["image"] = a->image;
        p["fullName"] = a->fullName;
        p["userName"] = a->userName;
        list.push_back(std::move(p));
    }
    Json j = tableJson(table.code, table.hostUserName);
    j["PLAYER"] = std::move(list);
    for (auto member : table.members)
        context_.users.sendToUser(member, "PrivatePlayerListEvent", j);
}

// Removes the table and every member's entry in userTable_, then tells the members except
// `except`. leave() passes the host's id there, as the host asked for the closing.
void PrivateTableService::close(const std::string& code, const std::string& message,
                                std::int64_t except) {
    auto it = tables_.find(code);
    if (it == tables_.end()) return;
    // A copy, because the erase on the next step destroys the stored table while its members are
    // still needed.
    const Table table = it->second;
    tables_.erase(it);
    Json j = status(true, message);
    j["CODE"] = code;
    for (auto member : table.members) {
        userTable_.erase(member);
        if (member != except) context_.users.sendToUser(member, "CodeExpired", j);
    }
}

// Does nothing for a user at no table, so create and join can call it freely. A host's leaving
// closes the table for everybody; another member's leaving sends the shortened list to those who
// remain.
void PrivateTableService::leave(std::int64_t userId) {
    auto at = userTable_.find(userId);
    if (at == userTable_.end()) return;
    // Copied because close() erases the userTable_ entry that holds this string.
    const std::string code = at->second;
    auto it = tables_.find(code);
    if (it == tables_.end()) {
        userTable_.erase(at);
        return;
    }
    if (it->second.host == userId) {
        close(code, "The host closed the table.", userId);
        return;
    }
    auto& members = it->second.members;
    members.erase(std::remove(members.begin(), members.end(), userId), members.end());
    userTable_.erase(userId);
    sendMembers(it->second);
}

void PrivateTableService::tick() {
    const auto now = clock_.now();
    // Codes are gathered first, since close() erases from tables_ and would invalidate the
    // iterator of a loop running over it.
    std::vector<std::string> expired;
    for (const auto& [code, table] : tables_)
        if (now >= table.expires) expired.push_back(code);
    for (const auto& code : expired) close(code, "The table code has expired.", 0);
}

void PrivateTableService::onCreate(ConnectionId id, Session& session, Params& p) {
    const auto game = rooms_.chosenGame(id, session, p, "PrivateCreateRequest");
    if (!game) return;
    auto account = context_.accounts.byId(session.userId);
    if (!account) return;
    if (auto refusal = cannotPay(*account, *game)) {
        context_.replies.refuse(id, "PrivateCreateRequest", *refusal);
        return;
    }
    // Comes after the balance check, so a refused request leaves the user at the former table. If
    // the user hosted that table, it closes here.
    leave(session.userId);
    Table table;
    table.code = newCode();
    table.game = *game;
    table.host = account->id;
    table.hostUserName = account->userName;
    table.members = {account->id};
    table.expires = clock_.now() + std::chrono::duration_cast<platform::Seconds>(codeLifetime_);
    tables_[table.code] = table;
    userTable_[account->id] = table.code;
    context_.replies.reply(id, "PrivateCreateRequest", joined(table));
    sendMembers(table);
}

// The pointer returned leads into tables_ and holds until that table is erased; other inserts and
// erases in the map do not disturb it. Null means the request is over and the caller just returns.
PrivateTableService::Table* PrivateTableService::named(ConnectionId id, const Session& session,
                                                       Params& p, const std::string& command) {
    const std::string code = typedCode(p.text("CODE"));
    if (p.broken()) return nullptr;
    const std::string account = std::to_string(session.userId);
    // The longer of the two waits applies: 2 seconds for the account and 5 for the address make 5.
    // It is checked before the lookup, so during a wait even a right code is refused, and the
    // refused try is not counted.
    if (const Millis wait =
            std::max(wrongByAccount_.wait(account), wrongByAddress_.wait(session.address));
        wait.count() > 0) {
        context_.replies.refuse(
            id, command, "Too many wrong codes. Please try again in " + waitText(wait) + ".");
        return nullptr;
    }
    auto it = tables_.find(code);
    if (it == tables_.end()) {
        wrongByAccount_.count(account);
        wrongByAddress_.count(session.address);
        context_.replies.refuse(id, command, "Invalid code.");
        return nullptr;
    }
    return &it->second;
}

void PrivateTableService::onJoin(ConnectionId id, Session& session, Params& p) {
    Table* named = this->named(id, session, p, "PrivateJoinRequest");
    if (!named) return;
    Table& table = *named;
    // Someone already at the table skips the checks and is not added twice; they get the answer
    // again, and the list goes out once more.
    const bool member = std::find(table.members.begin(), table.members.end(), session.userId) !=
                        table.members.end();
    if (!member) {
        if (matches_.playing(session.userId)) {
            context_.replies.refuse(id, "PrivateJoinRequest", "You are already playing a game.");
            return;
        }
        // With maxPlayer 4, a fifth member is refused here.
        if (static_cast<int>(table.members.size()) >= table.game.maxPlayer) {
            context_.replies.refuse(id, "PrivateJoinRequest", "The table is full.");
            return;
        }
        auto account = context_.accounts.byId(session.userId);
        if (!account) return;
        if (auto refusal = cannotPay(*account, table.game)) {
            context_.replies.refuse(id, "PrivateJoinRequest", *refusal);
            return;
        }
        // `table` stays valid through this call. Only a table the user is a member of can close
        // here, and they have not yet joined this one.
        leave(session.userId);
        table.members.push_back(session.userId);
        userTable_[session.userId] = table.code;
    }
    context_.replies.reply(id, "PrivateJoinRequest", joined(table));
    sendMembers(table);
}

void PrivateTableService::onUnJoin(ConnectionId id, Session& session, Params& p) {
    const std::string code = typedCode(p.text("CODE"));
    if (p.broken()) return;
    auto at = userTable_.find(session.userId);
    // The code must name the user's own table, so a late request for a former table does not take
    // them out of the present one.
    if (at == userTable_.end() || at->second != code) {
        context_.replies.refuse(id, "PrivateUnJoinRequest", "You are not at this table.");
        return;
    }
    leave(session.userId);
    context_.replies.reply(id, "PrivateUnJoinRequest", status(true, "You left the table."));
}

void PrivateTableService::onStart(ConnectionId id, Session& session, Params& p) {
    const Table* named = this->named(id, session, p, "PrivateStartRequest");
    if (!named) return;
    // A copy, because the stored table is erased below while its code, host name and members are
    // still read.
    const Table table = *named;
    const std::string& code = table.code;
    if (table.host != session.userId) {
        context_.replies.refuse(id, "PrivateStartRequest", "Only the host can start the game.");
        return;
    }
    if (table.members.size() < 2) {
        context_.replies.refuse(id, "PrivateStartRequest", "Wait for at least one more player.");
        return;
    }
    const bool cash = table.game.gameType == GameType::CASH;
    auto match = matches_.create(table.game, RoomCategory::privates, table.hostUserName);
    if (!match) {
        context_.replies.refuse(id, "PrivateStartRequest",
                                "The game could not be started, please try again.");
        return;
    }
    // Taken before the match is moved into the registry; the fees, the seats and the messages all
    // use this name.
    const std::string name = match->roomName();
    std::vector<SeatPlayer> players;
    for (auto member : table.members) {
        auto account = context_.accounts.byId(member);
        auto fee = account ? context_.ledger.chargeFee(member, cash, table.game.minAmount, name)
                           : platform::Result<FeeCharge>(platform::Error{"gone"});
        if (!fee) {
            // The fees taken so far go back with the stored room, in one change.
            if (!matches_.undo(*match, players))
                platform::Log::error("game server: table " + code + " not undone");
            context_.replies.refuse(id, "PrivateStartRequest",
                                    (account ? account->fullName : std::string("A player")) +
                                        " does not have enough balance for this table.");
            return;
        }
        SeatPlayer seat = seatPlayerFor(*account);
        seat.fee = *fee;
        players.push_back(std::move(seat));
    }
    // Erased directly and not through close(), which would send the members "CodeExpired" for a
    // table that has started.
    tables_.erase(code);
    for (auto member : table.members) userTable_.erase(member);
    Match& room = matches_.add(std::move(match), false);
    context_.replies.reply(id, "PrivateStartRequest", status(true, ""));
    Json seated = status(true, "");
    seated[kRoom] = name;
    seated["roomCategory"] = static_cast<int>(RoomCategory::privates);
    seated["createdBy"] = table.hostUserName;
    // Each member is seated in the registry and told the room's name before startWith begins the
    // match.
    for (auto member : table.members) {
        matches_.seat(member, name);
        context_.users.sendToUser(member, "JoinRoomRequest", seated);
        context_.users.sendProfile(member);
    }
    // The seats follow the order of joining, with the host first.
    room.startWith(std::move(players));
}

}  // namespace server::game
