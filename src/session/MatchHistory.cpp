/*
 * Fetches the recent matches, converts each into a record with its dice verdict, and remembers
 * which one was chosen. A successful reply goes through keep, which replaces the whole list before
 * done is called.
 */
#include "session/MatchHistory.h"

#include "platform/core/Log.h"

namespace LudoGame {

void MatchHistory::fetch(std::function<void(const platform::Status&)> done) {
    if (!fetch_) {
        if (done) done(platform::Error{"No web server to ask for the recent matches."});
        return;
    }
    fetch_([this, alive = std::weak_ptr<void>(alive_),
            done = std::move(done)](ApiManager::RecentMatches reply) {
        // Has to come before any use of this: the weak pointer expires with the history, and then
        // done is not called either.
        if (alive.expired()) return;
        if (!reply) {
            platform::Log::info("recent matches: " + reply.error());
            if (done) done(platform::Error{reply.error()});
            return;
        }
        keep(*reply);
        if (done) done(platform::success());
    });
}

void MatchHistory::keep(const std::vector<Ludo::model::RecentMatch>& matches) {
    matches_.clear();
    // The choice is an index into the old list and would point at a different match in the new
    // one.
    chosen_.reset();
    fetched_ = true;
    for (const auto& m : matches) {
        RecentMatch entry;
        entry.roomName = m.roomName;
        entry.endedAt = m.endedAt;
        auto record = fairplay::readRecord(m.record);
        if (record) {
            // The check reads the record, so it runs before the next line moves it away.
            entry.dice = fairplay::checkRecord(*record);
            entry.record = std::move(record).value();
        } else {
            entry.problem = record.error();
            platform::Log::warning("recent matches: the record of " + m.roomName +
                                   " does not read: " + record.error());
        }
        // A match that did not read is still listed, with its problem.
        matches_.push_back(std::move(entry));
    }
}

void MatchHistory::choose(std::size_t index) {
    chosen_.reset();
    if (index < matches_.size() && matches_[index].record) chosen_ = index;
}

const RecentMatch* MatchHistory::chosen() const {
    // The pointer goes into matches_, so it is valid only until the next keep.
    return chosen_ ? &matches_[*chosen_] : nullptr;
}

}  // namespace LudoGame
