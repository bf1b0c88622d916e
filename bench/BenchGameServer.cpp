// Server-side cost of match play without the network: four players take
// their turns at once on a fake clock while every message is encoded into a
// frame as the server writes it. One iteration is one request of play (a
// roll or a move, with what it makes the server send), which is what the
// server does between reading a "DiceClickRequest" and writing the
// "PIN_TURN_EVENT".

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "platform/core/Time.h"
#include "server/game/Envelope.h"
#include "server/game/FrameCodec.h"
#include "server/game/Match.h"

namespace {

using namespace server;
using namespace server::game;

class EncodingHost : public MatchHost {
  public:
    explicit EncodingHost(CodecSettings codec) : codec_(std::move(codec)) {}
    void sendToUser(std::int64_t, const std::string& command, const Json& param) override {
        encode(command, param);
    }
    void sendToUsers(const std::vector<std::int64_t>&, const std::string& command,
                     const Json& param) override {
        encode(command, param);
        if (command == "DICE_TURN_EVENT") {
            turnUser = std::stoll(param["PLAYER"]["userName"].get<std::string>().substr(1));
            pin = 0;
        } else if (command == "PIN_TURN_EVENT") {
            for (const auto& p : param["PLAYER"]["pins"])
                if (p["moveble"].get<bool>() && pin == 0) pin = p["id"].get<int>();
        }
    }
    std::vector<SeatPlayer> botsFor(Match&, int count) override {
        std::vector<SeatPlayer> bots;
        for (int i = 0; i < count; ++i)
            bots.push_back({100 + i, "bot" + std::to_string(i), "Bot", "avatar1", 5000, true, {}});
        return bots;
    }
    bool matchEnded(Match&, const MatchOutcome&) override {
        ++ended;
        return true;
    }
    void seatReleased(Match&, const SeatPlayer&) override {}

    std::int64_t turnUser = 0;
    int pin = 0;
    std::size_t bytes = 0;
    std::size_t messages = 0;
    int ended = 0;

  private:
    void encode(const std::string& command, const Json& param) {
        const auto frame = FrameCodec::frame(codec_.encode(messageText(command, param)));
        bytes += frame.size();
        ++messages;
    }
    FrameCodec codec_;
};

void playSteps(benchmark::State& state, CodecSettings codec) {
    MatchSettings settings;
    settings.playerWait = settings.gameWait = settings.initDelay = Millis(0);
    settings.moveDelay = settings.noMoveDelay = Millis(0);
    settings.botDelayMin = settings.botDelayMax = Millis(1);
    GameOffer game;
    game.id = 1;
    game.gameName = "Classic";
    game.maxPlayer = 4;
    EncodingHost host(codec);
    FairDice dice;
    platform::FakeClock clock;
    std::unique_ptr<Match> match;
    auto fresh = [&] {
        match = std::make_unique<Match>("room", game, RoomCategory::normal, "", settings, host,
                                        dice, clock);
        for (int i = 1; i <= 4; ++i) {
            std::string name(1, 'p');
            name += std::to_string(i);
            match->addPlayer({i, name, "Player", "avatar1", 5000, false, {}});
        }
        for (int i = 0; i < 3; ++i) {
            clock.step(platform::Seconds(0.01));
            match->tick();  // countdown, start-up, first turn
        }
    };
    fresh();
    for (auto _ : state) {
        // The player whose turn it is rolls, or moves the first movable pin.
        if (host.pin != 0) {
            const int pin = std::exchange(host.pin, 0);
            match->pinClick(host.turnUser, pin);
        } else {
            match->diceClick(host.turnUser);
        }
        clock.step(platform::Seconds(0.001));
        match->tick();  // zero delays: passes and the next turn
        if (match->finished()) {
            state.PauseTiming();
            fresh();
            state.ResumeTiming();
        }
    }
    state.counters["msgs/step"] =
        benchmark::Counter(static_cast<double>(host.messages), benchmark::Counter::kAvgIterations);
    state.counters["bytes/step"] =
        benchmark::Counter(static_cast<double>(host.bytes), benchmark::Counter::kAvgIterations);
    state.counters["matches"] = host.ended;
}

void BM_MatchStepPlain(benchmark::State& state) {
    playSteps(state, {});
}
void BM_MatchStepGzipAes(benchmark::State& state) {
    playSteps(state, {true, true, "bench-key"});
}

BENCHMARK(BM_MatchStepPlain);
BENCHMARK(BM_MatchStepGzipAes);

}  // namespace

BENCHMARK_MAIN();
