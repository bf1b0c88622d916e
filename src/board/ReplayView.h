#pragma once
// The replay screen's controller: plays the record of a finished online
// match on the real board (a `BoardMode::Replay` board), as the game
// server's messages of that match (`replaySteps`), at the pace of the
// record's times. Play and pause, one step at a time, speed ×1, ×2 or ×4
// (the frame loop's time scale, so the board's own animations keep pace),
// the match clock, and the record's dice check beside it with its details.
// A step waits until the board's pin has finished walking, so nothing is
// dropped at any speed; a pause of the record longer than `kLongestWait`
// (a player's timer running out) is shortened to it. It never talks to a
// server: the record is all it needs. Back (its button or the back key)
// leaves for the list; "Again" at the end plays the record from the start.
//
// A component on the root of the replay controls (board/replay.json:
// "title", "subtitle", "clock", "fairDice", "backButton", "playButton",
// "stepButton", "speed1", "speed2", "speed4", each button with a
// "caption"), which the replay scene puts over the board. One at a time
// (`instance`). Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/ReplayScript.h"
#include "fairplay/DiceCheck.h"
#include "fairplay/MatchRecord.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class BoardView;

class ReplayView : public platform::ui::Component {
  public:
    static inline ReplayView* instance = nullptr;
    static constexpr double kLongestWait = 3.0;  // seconds of the record
    static constexpr int kSpeeds[] = {1, 2, 4};

    struct Exits {
        std::function<void()> toList;     // back to the recent-matches list
        std::function<void()> fromStart;  // the same record again
    };
    struct Match {
        fairplay::MatchRecord record;
        fairplay::DiceVerdict dice;  // the record's own check
        std::string title;           // what the match was, for the header
        std::string subtitle;
    };

    ReplayView(BoardView& board, Match match, Exits exits);
    ~ReplayView() override;

    void play();
    void pause();
    // The next step now; playing stops. A pin still walking finishes first.
    void step();
    // ×1, ×2 or ×4; any other factor is ignored.
    void setSpeed(int factor);

    bool playing() const { return playing_; }
    bool finished() const { return next_ >= steps_.size(); }
    int speed() const { return speed_; }
    std::size_t position() const { return next_; }
    std::size_t stepCount() const { return steps_.size(); }
    // Milliseconds of the record shown so far, and in all.
    std::int64_t shownMs() const { return shownMs_; }
    std::int64_t totalMs() const { return totalMs_; }

  protected:
    void awake() override;
    void start() override;
    void update(const platform::Time& time) override;
    void onDestroy() override;

  private:
    void deliver(const ReplayStep& step);
    void playPressed();
    void leave();
    void showState();
    double waitBefore(std::size_t index) const;

    platform::ui::Ref<BoardView> board_;
    Match match_;
    Exits exits_;
    std::vector<ReplayStep> steps_;
    std::size_t next_ = 0;
    bool playing_ = true;
    bool stepAsked_ = false;
    bool backHeld_ = false;
    int speed_ = 1;
    double wait_ = 0;  // seconds of the record before the next step
    std::int64_t shownMs_ = 0;
    std::int64_t totalMs_ = 0;

    platform::ui::InstanceSlot<ReplayView> slot_{this};
    platform::ui::Ref<platform::ui::Label> clock_;
    platform::ui::Ref<platform::ui::Label> playCaption_;
    platform::ui::Ref<platform::ui::Button> stepButton_;
    std::vector<platform::Subscription> controls_;
    std::vector<platform::Subscription> fairDiceTap_;
};

}  // namespace LudoGame
