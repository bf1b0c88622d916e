#pragma once
// The pieces tweens are built from. Each piece `step(dt)`s forward and
// returns the part of `dt` it did not use, so that a sequence hands the rest
// of a frame to its next piece and no time is lost between pieces (a piece
// that is already finished returns all of `dt`). `reset()` rewinds a piece
// for another round of a repeat. Whether a piece has finished is a flag the
// piece keeps as it steps, so asking costs no call.
//
//   PropertyTweener<V>  a value from its current (or a given) value to a
//                       target over a duration, through an easing curve
//   IntervalTweener     waits
//   CallbackTweener     calls a function once, taking no time
//   SequenceTweener     its pieces one after another
//   ParallelTweener     its pieces together; done when all are
//   RepeatTweener       its piece a number of times, or forever
//   PunchTweener        shakes a value around its start and returns to it
//
// Pieces own their children and hold only weak references to what they
// animate (see Tweens.h), never a dangling pointer. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/core/Time.h"
#include "platform/ui/Geometry.h"

namespace platform::anim {

class Tweener {
  public:
    virtual ~Tweener() = default;
    virtual Seconds step(Seconds dt) = 0;
    bool finished() const { return finished_; }
    void reset() {
        finished_ = false;
        rewind();
    }

  protected:
    // Back to the start of a round (`finished` is already false).
    virtual void rewind() = 0;
    void setFinished() { finished_ = true; }

  private:
    bool finished_ = false;
};

using TweenerPtr = std::unique_ptr<Tweener>;

inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline ui::Vec2 lerp(ui::Vec2 a, ui::Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// A piece with a length: tracks elapsed time and reports the leftover.
class TimedTweener : public Tweener {
  public:
    explicit TimedTweener(Seconds duration)
        : duration_(duration.count() > 0 ? duration : Seconds(0)) {}
    Seconds step(Seconds dt) override { return advance(*this, dt); }
    Seconds duration() const { return duration_; }

  protected:
    void rewind() override {
        elapsed_ = Seconds(0);
        begun_ = false;
    }
    // Called once before the first progress of a round.
    virtual void begin() {}
    // Linear progress 0..1 of the current round.
    virtual void apply(float progress) = 0;

    // The step of `piece` (this piece), calling its `begin` and `apply` as
    // its own type has them: a final type that steps through this makes no
    // virtual call for them (it must be a friend of TimedTweener's).
    template <class Piece>
    static Seconds advance(Piece& piece, Seconds dt) {
        TimedTweener& self = piece;
        if (self.finished()) return dt;
        if (!self.begun_) {
            self.begun_ = true;
            piece.begin();
        }
        const Seconds remaining = self.duration_ - self.elapsed_;
        if (dt < remaining) {
            self.elapsed_ += dt;
            piece.apply(static_cast<float>(self.elapsed_ / self.duration_));
            return Seconds(0);
        }
        self.elapsed_ = self.duration_;
        self.setFinished();
        piece.apply(1.0f);
        return dt - remaining;
    }

  private:
    Seconds duration_;
    Seconds elapsed_{0};
    bool begun_ = false;
};

template <class V>
class PropertyTweener final : public TimedTweener {
  public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(V)>;

    PropertyTweener(Getter get, Setter set, V to, Seconds duration, Ease curve)
        : TimedTweener(duration),
          get_(std::move(get)),
          set_(std::move(set)),
          to_(to),
          curve_(curve) {}
    // Starts from `from` instead of the value found when the piece begins.
    PropertyTweener& from(V from) {
        from_ = from;
        fixedFrom_ = true;
        return *this;
    }

  protected:
    void begin() override {
        if (!fixedFrom_) from_ = get_();
    }
    void apply(float progress) override { set_(lerp(from_, to_, ease(curve_, progress))); }

  private:
    Getter get_;
    Setter set_;
    V from_{};
    V to_;
    Ease curve_;
    bool fixedFrom_ = false;
};

class IntervalTweener final : public TimedTweener {
  public:
    using TimedTweener::TimedTweener;

  protected:
    void apply(float) override {}
};

class CallbackTweener final : public Tweener {
  public:
    explicit CallbackTweener(std::function<void()> call) : call_(std::move(call)) {}
    Seconds step(Seconds dt) override;

  protected:
    void rewind() override {}

  private:
    std::function<void()> call_;
};

class SequenceTweener final : public Tweener {
  public:
    explicit SequenceTweener(std::vector<TweenerPtr> pieces);
    Seconds step(Seconds dt) override;

  protected:
    void rewind() override;

  private:
    std::vector<TweenerPtr> pieces_;
    std::size_t current_ = 0;
};

class ParallelTweener final : public Tweener {
  public:
    explicit ParallelTweener(std::vector<TweenerPtr> pieces);
    Seconds step(Seconds dt) override;

  protected:
    void rewind() override;

  private:
    std::vector<TweenerPtr> pieces_;
};

class RepeatTweener final : public Tweener {
  public:
    static constexpr int kForever = -1;
    // `times` rounds (at least 1), or kForever.
    RepeatTweener(TweenerPtr piece, int times)
        : piece_(std::move(piece)), times_(times == kForever ? kForever : std::max(1, times)) {}
    Seconds step(Seconds dt) override;

  protected:
    void rewind() override {
        round_ = 0;
        piece_->reset();
    }

  private:
    TweenerPtr piece_;
    int times_;
    int round_ = 0;
};

// Value = start + punch · s(t): `vibrato` full oscillations over the
// duration, fading linearly to nothing; the swings to the opposite side of
// the punch are `elasticity` (0..1) of the swings along it. Ends exactly at
// the start value.
class PunchTweener final : public TimedTweener {
  public:
    using Getter = std::function<ui::Vec2()>;
    using Setter = std::function<void(ui::Vec2)>;
    PunchTweener(Getter get, Setter set, ui::Vec2 punch, Seconds duration, int vibrato,
                 float elasticity);

  protected:
    void begin() override { start_ = get_(); }
    void apply(float progress) override;

  private:
    Getter get_;
    Setter set_;
    ui::Vec2 punch_;
    ui::Vec2 start_;
    int vibrato_;
    float elasticity_;
};

}  // namespace platform::anim
