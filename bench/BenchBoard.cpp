// A complete scripted online game driven through the board controller on a
// fake clock: four players, about 150 turns of turn notices, dice values,
// movable pins and move results (with captures and stacks), then the winner
// notice and the game exit. Each turn is followed by 1.5 s of 60 Hz frames
// so that every hop, run back and stack layout plays out. Reported: wall
// time per simulated game, and the most expensive single frame (a frame
// that raises a session event included) in microseconds: the median over
// games of each game's worst frame, and the worst frame of the whole run.
//
//   bench_board --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardScene.h"
#include "board/BoardView.h"
#include "net/VNObject.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/FrameLoop.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/LocalStore.h"
#include "session/ServerManager.h"

namespace {

using namespace LudoGame;
using nlohmann::json;

struct NoRequests final : BoardRequests {
    bool connected() const override { return true; }
    void playerUpdateRequest(const std::string&) override {}
    void diceClickRequest(const std::string&) override {}
    void pinClickRequest(const std::string&, std::int32_t) override {}
    void leaveRoom(const std::string&) override {}
    void diceSeedRequest(const std::string&, const std::string&) override {}
};

struct Step {
    ServerManager::ParamEvent* event;
    VNT::VNObject param;
    int framesAfter;
};

// Plays a simple two-player game by the usual rules and writes the
// server's messages for it.
std::vector<Step> scriptGame(int turns, int& captures, int& moves) {
    captures = moves = 0;
    struct Seat {
        std::string user;
        int pos;
        PinColor color;
        int firstId;
        std::array<int, 4> pins{-1, -1, -1, -1};
    };
    std::array<Seat, 4> seats{{{"me", 0, PinColor::RED, 1, {}},
                               {"left", 1, PinColor::GREEN, 5, {}},
                               {"opp", 2, PinColor::YELLOW, 9, {}},
                               {"right", 3, PinColor::BLUE, 13, {}}}};
    for (auto& s : seats) s.pins = {-1, -1, -1, -1};
    auto player = [&](const Seat& s, int dice) {
        json pins = json::array();
        for (int i = 0; i < 4; ++i) {
            const int p = s.pins[i];
            const bool movable = dice > 0 && ((p == -1 && dice == 6) || (p >= 0 && p + dice <= 56));
            pins.push_back({{"id", s.firstId + i}, {"currentPosition", p}, {"moveble", movable}});
        }
        return json{{"userName", s.user}, {"name", s.user}, {"pos", s.pos}, {"pins", pins}};
    };
    std::vector<Step> steps;
    auto add = [&](ServerManager::ParamEvent& e, const json& j, int frames) {
        steps.push_back({&e, VNT::VNObject(j.dump()), frames});
    };
    json update{
        {"roomStatus", true},
        {"PLAYER",
         {player(seats[0], 0), player(seats[1], 0), player(seats[2], 0), player(seats[3], 0)}},
        {"GAME", {{"gameSubType", 0}}}};
    add(ServerManager::UpdatePlayerEventer, update, 30);
    std::uint32_t rng = 12345;
    int turn = 0;
    for (int t = 0; t < turns; ++t) {
        Seat& s = seats[turn];

        rng = rng * 1103515245u + 12345u;
        // More sixes than a fair die, so that pins come out and meet.
        const int dice = (rng >> 16) % 8 < 2 ? 6 : 1 + static_cast<int>((rng >> 16) % 5);
        add(ServerManager::DiceTurnEventer,
            {{"PLAYER", player(s, 0)}, {"MAX_TIME", 30}, {"CURRENT_TIME", 0}, {"DICE", dice}}, 2);
        add(ServerManager::PinTrunEventer, {{"PLAYER", player(s, dice)}, {"DICE", dice}}, 40);
        // A pin that can capture, else a new pin out of the yard on a 6, else
        // the first movable pin.
        auto hits = [&](int to) {
            if (to > 50 || board::isSafeIndex(to)) return false;
            for (const Seat& other : seats) {
                if (&other == &s) continue;
                for (int p : other.pins) {
                    if (p >= 0 && board::cellOf(other.color, p) == board::cellOf(s.color, to)) {
                        return true;
                    }
                }
            }
            return false;
        };
        int chosen = -1;
        int bite = 0;
        for (int i = 0; i < 4; ++i) {
            const int p = s.pins[i];
            if (!((p == -1 && dice == 6) || (p >= 0 && p + dice <= 56))) continue;
            if (chosen < 0 || (p == -1 && s.pins[chosen] != -1)) chosen = i;
            if (p >= 0 && hits(p + dice)) {
                chosen = i;
                break;
            }
        }
        if (chosen >= 0) {
            const int from = s.pins[chosen];
            const int to = from == -1 ? 0 : from + dice;
            const int cell = board::cellOf(s.color, to);
            if (to <= 50 && !board::isSafeIndex(to)) {
                // A single pin of another player is captured; two or more protect each other.
                Seat* victim = nullptr;
                int found = -1, count = 0;
                for (Seat& other : seats) {
                    if (&other == &s) continue;
                    for (int i = 0; i < 4; ++i) {
                        if (other.pins[i] >= 0 &&
                            board::cellOf(other.color, other.pins[i]) == cell) {
                            victim = &other;
                            found = i;
                            ++count;
                        }
                    }
                }
                if (count == 1) {
                    ++captures;
                    bite = victim->firstId + found;
                    victim->pins[found] = -1;
                }
            }
            s.pins[chosen] = to;
            ++moves;
            add(ServerManager::pinClickEventer,
                {{"PLAYER", player(s, 0)},
                 {"status", true},
                 {"PIN_ID", s.firstId + chosen},
                 {"BYTE_PIN", bite},
                 {"PIN_POS", to},
                 {"DICE", from == -1 ? 1 : dice}},
                90);
        }
        if (dice != 6 && bite == 0) turn = (turn + 1) % 4;
    }
    add(ServerManager::WinnerEventer, json::object(), 2);
    add(ServerManager::GameExitEventer, {{"status", true}}, 90);
    return steps;
}

void BM_OnlineGame(benchmark::State& state) {
    const auto geometry = board::BoardGeometry::load(std::string(LUDO_SOURCE_DIR) +
                                                     "/assets/art/board/geometry.json");
    if (!geometry) {
        state.SkipWithError(geometry.error().c_str());
        return;
    }
    const int turns = static_cast<int>(state.range(0));
    double worstFrame = 0;
    std::vector<double> perGameWorst;
    long frames = 0;
    int captures = 0, moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto steps = scriptGame(turns, captures, moves);
        platform::FakeClock clock;
        platform::FrameLoop loop(clock);
        platform::ui::Stage stage(loop);
        platform::anim::TweenEngine tweens(loop, stage);
        auto prefs = platform::Preferences::inMemory();
        platform::MemoryCredentialStore credentials;
        LocalStore store(*prefs, credentials);
        store.set(Constants::PKeys::ONLINE_PLAYER, 1);
        store.set(Constants::LocalKeys::PlayerType, "4playerToggle");
        App app;
        App::instance = &app;
        Ludo::model::User me;
        me.userName = "me";
        app.setUser(me);
        NoRequests requests;
        BoardContext ctx{loop,
                         stage,
                         tweens,
                         store,
                         requests,
                         *geometry,
                         std::string(LUDO_SOURCE_DIR) + "/assets/layouts/board"};
        auto& root = stage.root().addChild("Board");
        auto built = board::buildBoard(root, ctx);
        if (!built) {
            state.SkipWithError(built.error().c_str());
            return;
        }
        loop.advanceFrames(1);
        state.ResumeTiming();

        double gameWorst = 0;
        for (auto& step : steps) {
            for (int f = 0; f < step.framesAfter; ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                if (f == 0) step.event->raise(step.param);
                loop.advanceFrames(1);
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
                gameWorst = std::max(gameWorst, us);
                ++frames;
            }
        }

        state.PauseTiming();
        perGameWorst.push_back(gameWorst);
        worstFrame = std::max(worstFrame, gameWorst);
        root.destroy();
        loop.advanceFrames(1);
        App::instance = nullptr;
        state.ResumeTiming();
    }
    // The worst frame of a typical game (the median over games), and the
    // worst of all, which also catches the machine's own stalls.
    std::sort(perGameWorst.begin(), perGameWorst.end());
    state.counters["max_frame_us"] =
        perGameWorst.empty() ? 0 : perGameWorst[perGameWorst.size() / 2];
    state.counters["max_frame_us_all"] = worstFrame;
    state.counters["frames_per_game"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["turns"] = turns;
    state.counters["moves"] = moves;
    state.counters["captures"] = captures;
}
BENCHMARK(BM_OnlineGame)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
