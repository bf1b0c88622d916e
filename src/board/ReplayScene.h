#pragma once
// Builds the replay scene: a board in `BoardMode::Replay`, the replay
// controls (board/replay.json) on top and the `ReplayView` over the match
// chosen in the history. The replay board keeps its settings (room, the
// colour at the bottom, the player count) in a store of its own, so that
// nothing of a replay reaches the player's preferences. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "board/BoardContext.h"
#include "board/ReplayView.h"
#include "fairplay/MatchRecord.h"
#include "platform/scene/SceneManager.h"
#include "session/LocalStore.h"
#include "session/MatchHistory.h"

namespace LudoGame::board {

// Where a replay board's requests go: nowhere. A replay board makes none;
// one that did would be logged as the fault it is.
class ReplayRequests final : public BoardRequests {
  public:
    bool connected() const override { return false; }
    void playerUpdateRequest(const std::string&) override { refuse("PlayerUpdateRequest"); }
    void diceClickRequest(const std::string&) override { refuse("DiceClickRequest"); }
    void pinClickRequest(const std::string&, std::int32_t) override { refuse("PinClickRequest"); }
    void leaveRoom(const std::string&) override { refuse("_leave_room"); }
    void diceSeedRequest(const std::string&, const std::string&) override {
        refuse("DiceSeedRequest");
    }

  private:
    static void refuse(std::string_view request);
};

struct ReplaySetup {
    // A board context of the app: its loop, stage, hooks, geometry and
    // layouts; the store and the mode are the replay's own.
    std::function<BoardContext()> makeContext;
    MatchHistory& history;
    BoardRequests& requests;  // a `ReplayRequests` in the app
    ReplayView::Exits exits;
};

// Fails when the history has no match chosen.
platform::scene::SceneBuilder buildReplayScene(ReplaySetup setup);

// The replay board's settings for `record` as `viewer` sees it: their
// place's colour at the bottom (place 0's when they did not play), the
// player count, the room.
void prepareReplayStore(LocalStore& store, const fairplay::MatchRecord& record,
                        std::string_view viewer);

}  // namespace LudoGame::board
