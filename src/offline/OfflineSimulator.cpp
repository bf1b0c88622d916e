/*
 * Plays complete offline games without a screen and totals their results. playGame builds a fresh
 * clock, loop, stage and store for one game, then steps frames until the engine reports the end or
 * the game time runs out. Engine events drive it: they count into the result and schedule the next
 * dice click or pin click through the same board calls a person's input would use.
 * SimulationSummary adds up the results handed to it and writes the totals as JSON.
 */
#include "offline/OfflineSimulator.h"

#include <algorithm>
#include <vector>

#include "board/EndScreens.h"
#include "offline/BotChoice.h"
#include "offline/LocalBoardRequests.h"
#include "offline/LocalBoardScene.h"
#include "platform/anim/TweenEngine.h"
#include "platform/codec/Json.h"
#include "platform/core/FrameLoop.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"
#include "session/LocalStore.h"

namespace LudoGame {

using namespace std::chrono_literals;

namespace {

// Seat counts other than 3 and 4 fall back to the two-player name.
const char* playerType(int seats) {
    switch (seats) {
        case 3:
            return "3playerToggle";
        case 4:
            return "4playerToggle";
        default:
            return "2playerToggle";
    }
}

}  // namespace

OfflineSimulator::OfflineSimulator(SimulationOptions options) : options_(std::move(options)) {}

platform::Result<GameResult> OfflineSimulator::playGame(std::uint64_t seed) {
    // A failed load leaves geometry_ empty, so the next game tries the file again.
    if (!geometry_) {
        auto geometry = board::BoardGeometry::load(options_.geometryFile);
        if (!geometry) return platform::Error{geometry.error()};
        geometry_ = std::move(geometry).value();
    }

    // The order of these locals matters: later ones hold references to earlier ones, and C++
    // destroys them in reverse, so the clock and the loop outlast the stage, tweens and store
    // built on them.
    platform::FakeClock clock(options_.frame);
    platform::FrameLoop loop(clock);
    platform::ui::Stage stage(loop);
    platform::anim::TweenEngine tweens(loop, stage);
    auto prefs = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store(*prefs, credentials);
    store.set(Constants::LocalKeys::PlayerType, playerType(options_.seats));
    store.set(Constants::PKeys::SINGLE_ORTEAM_UP,
              options_.play == LocalPlay::TeamUp ? "TeamUpplayerToggle" : "singlePlayerToggle");
    const bool computer = options_.opponent == LocalOpponent::Computer;
    // The flag reads the other way round from its name: 0 selects the computer opponent and 1
    // selects people.
    store.set(Constants::PKeys::COMPUTER_PLAYER, computer ? 0 : 1);
    LocalBoardRequests requests;
    BoardContext context{loop, stage, tweens, store, requests, *geometry_, options_.layoutFolder};
    context.mode = computer ? BoardMode::Computer : BoardMode::LocalPlayers;
    context.layouts = &layouts_;

    auto& root = stage.root().addChild("LocalPlayerBoard");
    auto built =
        offline::buildLocalBoard(root, context, requests, std::make_unique<SeededRandom>(seed));
    if (!built) return platform::Error{built.error()};
    LocalBoardView& engine = **built;
    BoardView& board = engine.board();

    GameResult result;
    bool ended = false;
    // Runs of 6s in each seat's own rolls (its bag keeps them below three).
    std::array<int, 4> sixRun{};
    // Files a finished run under its length: a run of 2 goes to sixRuns[1], a run of 5 is capped
    // to 3 and goes to sixRuns[2]. With no run open it adds nothing, so it can follow any roll
    // that is not a 6.
    auto closeRun = [&](int seat) {
        if (sixRun[seat] > 0) ++result.sixRuns[std::min(sixRun[seat], 3) - 1];
        sixRun[seat] = 0;
    };
    // Holds the simulated player's next step, either a dice click or a pin choice. It is kept
    // outside the callbacks so that it outlives them and can be cancelled before the board goes.
    platform::Timer act;
    std::vector<platform::Subscription> subs;
    subs.push_back(engine.turnStarted.subscribe([&](int seat) {
        ++result.turns;
        if (computer && seat != 0) return;  // the engine's computer player rolls
        act =
            loop.scheduler().after(1s, [&board, seat] { board.playerViews[seat]->OnDiceClick(); });
    }));
    subs.push_back(engine.tapAwaited.subscribe([&](int) {
        // The choice is made when the timer fires, from the game's state at that moment. It is an
        // index into the current player's pins, so it is turned into a pin id and then into the
        // view to click.
        act = loop.scheduler().after(0.2s, [&engine, &board] {
            const auto choice = botChoice(engine.game());
            if (!choice) return;
            const auto& pins = engine.game().player(engine.game().numberOfPlayer).pins;
            if (PinView* pin = board.findPin(pins[*choice].id)) board.pinClick(*pin);
        });
    }));
    // A run is kept per seat and ends only with that seat's own next roll other than 6, whatever
    // the others roll between. Seat 1 rolling 6, 6, 2 raises sixRun[1] to 2, then the 2 files one
    // run of length two. The mask keeps the index within 0..3.
    subs.push_back(engine.rolled.subscribe([&](int seat, int value) {
        ++result.rolls;
        if (value >= 1 && value <= 6) ++result.rollsPerValue[value - 1];
        if (value == 6) {
            ++sixRun[seat & 3];
        } else {
            closeRun(seat & 3);
        }
    }));
    subs.push_back(engine.captured.subscribe([&](int, int) { ++result.captures; }));
    subs.push_back(engine.gameEnded.subscribe([&] { ended = true; }));

    const auto start = loop.time().gameTime;
    // The limit counts game time from after the board is built, not real time. With the default
    // options, 14,400 s at 60 frames a second, it stops after about 864,000 frames.
    while (!ended && loop.time().gameTime - start < options_.gameTimeLimit) {
        loop.advanceFrames(1);
        ++result.frames;
    }
    // A game can end while a run is still open, for example on a winning 6, so the remaining runs
    // are filed here.
    for (int seat = 0; seat < 4; ++seat) closeRun(seat);
    result.finished = ended;
    result.gameSeconds = (loop.time().gameTime - start).count();
    if (auto* screen = CongratulationView::instance) {
        result.winnerScreenShown = screen->node().activeSelf();
    }
    for (int k = 0; k < 4; ++k) result.winPos[k] = engine.game().player(k).winPos;

    // The callbacks and the timer capture this function's locals by reference, so they are dropped
    // before the board is destroyed. The last frame then runs while the loop, stage and store
    // still exist.
    subs.clear();
    act.cancel();
    root.destroy();
    loop.advanceFrames(1);
    return result;
}

SimulationSummary::SimulationSummary(const SimulationOptions& options, std::uint64_t seed)
    : seats_(options.seats), teamUp_(options.play == LocalPlay::TeamUp), seed_(seed) {}

void SimulationSummary::add(const GameResult& game) {
    ++games_;
    if (!game.finished) ++unfinished_;
    if (game.winnerScreenShown) ++winnerScreens_;
    for (int k = 0; k < 4; ++k) {
        if (game.winPos[k] == 1) ++wins_[k];
        // Place 0, no place, is counted under its own key, so a seat's counts add up to the number
        // of games. Seats not in play are counted as well and left out by toJson.
        ++places_[k][game.winPos[k]];
    }
    turns_ += game.turns;
    rolls_ += game.rolls;
    gameSeconds_ += game.gameSeconds;
    for (int v = 0; v < 6; ++v) rollsPerValue_[v] += game.rollsPerValue[v];
    for (int r = 0; r < 3; ++r) sixRuns_[r] += game.sixRuns[r];
    captures_ += game.captures;
}

std::string SimulationSummary::toJson() const {
    using Json = platform::codec::Json;
    Json out = Json::object();
    out["seats"] = seats_;
    out["teamUp"] = teamUp_;
    out["seed"] = seed_;
    out["games"] = games_;
    out["unfinished"] = unfinished_;
    out["winnerScreens"] = winnerScreens_;
    Json wins = Json::array();
    for (int k = 0; k < 4; ++k) {
        if (board::seatActive(seats_, k)) wins.push_back(Json{{"seat", k}, {"wins", wins_[k]}});
    }
    out["winsPerSeat"] = wins;
    Json places = Json::array();
    for (int k = 0; k < 4; ++k) {
        if (!board::seatActive(seats_, k)) continue;
        Json perPlace = Json::object();
        for (const auto& [place, count] : places_[k]) {
            perPlace[place == 0 ? std::string("none") : std::to_string(place)] = count;
        }
        places.push_back(Json{{"seat", k}, {"places", perPlace}});
    }
    out["placesPerSeat"] = places;
    // With no games the divisor is 1, so the averages come out as 0 instead of NaN.
    const double n = games_ > 0 ? games_ : 1;
    out["averageTurns"] = turns_ / n;
    out["averageRolls"] = rolls_ / n;
    out["averageGameSeconds"] = gameSeconds_ / n;
    Json values = Json::object();
    for (int v = 0; v < 6; ++v) values[std::to_string(v + 1)] = rollsPerValue_[v];
    out["rollsPerValue"] = values;
    out["sixesInARow"] = Json{{"1", sixRuns_[0]}, {"2", sixRuns_[1]}, {"3+", sixRuns_[2]}};
    out["captures"] = captures_;
    return platform::codec::writeCompact(out);
}

}  // namespace LudoGame
