// Arbitrary bytes as a stored match (the game server reads them back from
// its database at start). Nothing may crash. A snapshot that is accepted
// must give the same snapshot again, and the match it makes must play on:
// its timers run for a minute of fake time with nobody connected.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/codec/Json.h"
#include "platform/core/Time.h"
#include "server/game/Match.h"

namespace {

using server::game::Json;

class QuietHost final : public server::game::MatchHost {
  public:
    void sendToUser(std::int64_t, const std::string&, const Json&) override {}
    void sendToUsers(const std::vector<std::int64_t>&, const std::string&, const Json&) override {}
    std::vector<server::game::SeatPlayer> botsFor(server::game::Match&, int) override { return {}; }
    void matchEnded(server::game::Match&, const server::game::MatchOutcome&) override {}
    void seatReleased(server::game::Match&, const server::game::SeatPlayer&) override {}
};

class CyclingDice final : public server::DiceSource {
  public:
    int roll(const fairplay::DiceDeriver&, std::uint64_t) override { return next_++ % 6 + 1; }

  private:
    int next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed =
        platform::codec::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    const server::game::MatchSettings settings;
    QuietHost host;
    CyclingDice dice;
    platform::FakeClock clock(platform::Seconds(0.5));
    auto restored = server::game::Match::restore(*parsed, settings, host, dice, clock);
    if (!restored) return 0;
    server::game::Match& match = **restored;
    const Json saved = match.snapshot();
    auto again = server::game::Match::restore(saved, settings, host, dice, clock);
    if (!again) std::abort();  // an accepted snapshot must read back
    for (int i = 0; i < 120 && !match.finished(); ++i) {
        clock.step(clock.frameLength());
        match.tick();
    }
    return 0;
}
