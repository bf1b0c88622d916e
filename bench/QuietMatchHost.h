#pragma once
// A match host for the benchmarks that sends nothing and seats no bots.

#include "server/game/Match.h"

namespace bench {

class QuietMatchHost : public server::game::MatchHost {
  public:
    using Json = server::game::Json;
    void sendToUser(std::int64_t, const std::string&, const Json&) override {}
    void sendToUsers(const std::vector<std::int64_t>&, const std::string&, const Json&) override {}
    std::vector<server::game::SeatPlayer> botsFor(server::game::Match&, int) override { return {}; }
    bool matchEnded(server::game::Match&, const server::game::MatchOutcome&) override {
        return true;
    }
    void seatReleased(server::game::Match&, const server::game::SeatPlayer&) override {}
};

}  // namespace bench
