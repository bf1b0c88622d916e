#pragma once
// Runs tweens: each frame, in FramePhase::Tweens, every playing tween steps
// by the frame's game time (or real time, for tweens made for real time)
// multiplied by the engine's global speed.
//
// A tween is a tree of Tweener pieces with an optional target node. It ends
// when its pieces are finished, then calls its completion callback. It stops
// silently, without its callback, when it is killed (by its handle, by
// `kill(target)` or `killAll`) or when its target node is destroyed. Tweens
// started while tweens step begin on the next frame. A frame without tweens
// allocates nothing. Created with a Stage, the engine attaches itself to it
// (`stage.tweens()`) so that components can reach it. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Tweener.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Node.h"

namespace platform::ui {
class Stage;
}

namespace platform::anim {

class TweenEngine;

class TweenHandle {
  public:
    TweenHandle() = default;
    // Stops the tween; its completion callback never runs.
    void kill();
    // Playing: neither finished nor killed.
    bool playing() const;
    // Replaces the completion callback.
    TweenHandle& onComplete(std::function<void()> done);

  private:
    friend class TweenEngine;
    struct State;
    explicit TweenHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}
    std::weak_ptr<State> state_;
};

class TweenEngine {
  public:
    explicit TweenEngine(FrameLoop& loop);
    TweenEngine(FrameLoop& loop, ui::Stage& stage);
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Plays `root` for `target` (which may be null: a tween of no node).
    TweenHandle play(ui::Node* target, TweenerPtr root, TimeKind kind = TimeKind::Game);
    TweenHandle play(ui::Node& target, TweenerPtr root, TimeKind kind = TimeKind::Game) {
        return play(&target, std::move(root), kind);
    }
    // Kills every tween of `target`; returns how many.
    std::size_t kill(const ui::Node& target);
    // Kills every tween of `root` and of the nodes below it; returns how many.
    std::size_t killTree(const ui::Node& root);
    void killAll();
    bool isTweening(const ui::Node& target) const;
    std::size_t playingCount() const;

    // The global speed (1 normal, 0 paused); negative counts as 0.
    void setSpeed(double speed) { speed_ = speed < 0 ? 0 : speed; }
    double speed() const { return speed_; }

    // The frame loop calls this in FramePhase::Tweens.
    void step(const Time& time);

  private:
    FrameLoop& loop_;
    ui::Stage* stage_ = nullptr;
    ui::NodeRef stageRoot_;  // expires with the stage, whichever goes first
    std::vector<std::shared_ptr<TweenHandle::State>> tweens_;
    double speed_ = 1.0;
    Subscription phase_;
};

}  // namespace platform::anim
