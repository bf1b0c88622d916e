#pragma once
// The player's recent online matches as last fetched from the web server,
// each read into its match record with the record's own dice check, and
// the one chosen for a replay. The recent-matches list fetches and
// chooses; the replay screen plays the chosen record. The records stay here
// for the rest of the run, so a replay and the way back to the list need no
// server. Not the screens. One per run, made by the app's wiring over
// `ApiManager::getRecentMatches`. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fairplay/DiceCheck.h"
#include "fairplay/MatchRecord.h"
#include "platform/core/Result.h"
#include "session/ApiManager.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

struct RecentMatch {
    std::string roomName;
    std::int64_t endedAt = 0;
    std::optional<fairplay::MatchRecord> record;  // none: its text did not read
    std::string problem;                          // why it did not
    fairplay::DiceVerdict dice;                   // the record's own check
};

class MatchHistory {
  public:
    // Asks for the list and hands the answer on (`ApiManager::getRecentMatches`).
    using Fetch = std::function<void(std::function<void(ApiManager::RecentMatches)>)>;

    explicit MatchHistory(Fetch fetch) : fetch_(std::move(fetch)) {}
    MatchHistory(const MatchHistory&) = delete;
    MatchHistory& operator=(const MatchHistory&) = delete;

    // Asks the web server for the list again; `done` gets success or the
    // problem for the player. A failed fetch keeps the list as it was.
    void fetch(std::function<void(const platform::Status&)> done);
    // The list as the web server sent it, read into records.
    void keep(const std::vector<Ludo::model::RecentMatch>& matches);

    const std::vector<RecentMatch>& matches() const { return matches_; }
    bool fetched() const { return fetched_; }

    // The match to replay; an index out of range, or one whose record did
    // not read, chooses none.
    void choose(std::size_t index);
    const RecentMatch* chosen() const;
    std::optional<std::size_t> chosenIndex() const { return chosen_; }
    void clearChoice() { chosen_.reset(); }

  private:
    Fetch fetch_;
    std::vector<RecentMatch> matches_;
    bool fetched_ = false;
    std::optional<std::size_t> chosen_;
    // Replies that arrive after the history is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace LudoGame
