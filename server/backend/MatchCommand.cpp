/*
 * Two commands over an open database: one prints a tab-separated line for each recent match, the
 * other writes out one match's stored record. Both return 0 on success, or 1 with a message on
 * `err`.
 */
#include "server/backend/MatchCommand.h"

#include "fairplay/MatchRecord.h"
#include "server/common/AccountStore.h"
#include "server/common/MatchRecordStore.h"
#include "server/common/SupportChatStore.h"

namespace server::backend {

namespace {

std::string summary(const StoredRecord& stored) {
    auto record = fairplay::readRecord(stored.record);
    // The error becomes the line's text, so one bad record does not end the listing.
    if (!record) return "unreadable record: " + record.error();
    std::string line = record->game.gameType + " game " + std::to_string(record->game.id) + ", ";
    for (std::size_t i = 0; i < record->seats.size(); ++i) {
        const auto& s = record->seats[i];
        if (i) line += ", ";
        line += s.userName + (s.bot ? " (bot)" : "");
        if (s.winPos == 1) line += " won";
    }
    // The dice are checked anew from the record at each listing.
    const auto verdict = fairplay::checkRecord(*record);
    line += verdict.verified ? "; dice verified" : "; dice NOT verified: " + verdict.problem;
    return line;
}

}  // namespace

int listMatches(Database& db, const std::string& userName, int limit, std::ostream& out,
                std::ostream& err) {
    // Stays unset for an empty user name, so the query gets no account to filter by.
    std::optional<std::int64_t> user;
    if (!userName.empty()) {
        AccountStore accounts(db, systemWallClock(), 1);
        auto account = accounts.byUserName(userName);
        if (!account) {
            err << "no such user: " << userName << "\n";
            return 1;
        }
        user = account->id;
    }
    MatchRecordStore records(db, systemWallClock());
    for (const auto& r : records.recent(user, limit))
        out << r.roomName << "\t" << isoTime(r.endedAt) << "\t" << summary(r) << "\n";
    return 0;
}

int exportMatch(Database& db, const std::string& room, std::ostream& out, std::ostream& err) {
    MatchRecordStore records(db, systemWallClock());
    auto record = records.find(room);
    if (!record) {
        err << "no record of a match " << room << "\n";
        return 1;
    }
    // Written exactly as stored, with no newline added.
    out << record->record;
    return 0;
}

}  // namespace server::backend
