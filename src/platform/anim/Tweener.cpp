/*
 * Implements how composite pieces share out a frame's time. Each child returns what it did not
 * use, and the parent passes that on, compares it or starts another round with it. A parent
 * returns zero while it is unfinished, which stops its own parent from moving on.
 */
#include "platform/anim/Tweener.h"

#include <algorithm>
#include <cmath>

namespace platform::anim {

Seconds CallbackTweener::step(Seconds dt) {
    if (!finished()) {
        // Flagged before the call, so stepping this piece again from inside the callback does not
        // call it twice.
        setFinished();
        if (call_) call_();
    }
    return dt;
}

SequenceTweener::SequenceTweener(std::vector<TweenerPtr> pieces) : pieces_(std::move(pieces)) {
    if (pieces_.empty()) setFinished();
}

// With two 0.1 s pieces and a 0.15 s step, the first returns 0.05 s and the second uses it up.
Seconds SequenceTweener::step(Seconds dt) {
    while (current_ < pieces_.size()) {
        dt = pieces_[current_]->step(dt);
        if (!pieces_[current_]->finished()) return Seconds(0);
        ++current_;
    }
    setFinished();
    return dt;
}

void SequenceTweener::rewind() {
    current_ = 0;
    for (auto& p : pieces_) p->reset();
    // reset has just cleared the flag, so an empty sequence has to set it again.
    if (pieces_.empty()) setFinished();
}

ParallelTweener::ParallelTweener(std::vector<TweenerPtr> pieces) : pieces_(std::move(pieces)) {
    if (pieces_.empty()) setFinished();
}

Seconds ParallelTweener::step(Seconds dt) {
    Seconds left = dt;
    bool all = true;
    for (auto& p : pieces_) {
        const Seconds rest = p->step(dt);
        if (p->finished()) {
            // The piece that ends last leaves the least time, hence the minimum. Pieces of 0.1 s
            // and 0.3 s, stepped twice by 0.2 s, return 0.2 s and 0.1 s the second time, so 0.1 s
            // is left.
            left = std::min(left, rest);
        } else {
            all = false;
        }
    }
    if (!all) return Seconds(0);
    setFinished();
    return left;
}

void ParallelTweener::rewind() {
    for (auto& p : pieces_) p->reset();
    if (pieces_.empty()) setFinished();
}

Seconds RepeatTweener::step(Seconds dt) {
    while (!finished()) {
        const Seconds before = dt;
        dt = piece_->step(dt);
        if (!piece_->finished()) return Seconds(0);
        ++round_;
        if (times_ != kForever && round_ >= times_) {
            setFinished();
            break;
        }
        // Reached only when another round follows, so a finished repeat leaves its piece finished.
        piece_->reset();
        // Endless rounds that take no time would spin: go on next frame.
        if (times_ == kForever && dt >= before) return Seconds(0);
    }
    return dt;
}

PunchTweener::PunchTweener(Getter get, Setter set, ui::Vec2 punch, Seconds duration, int vibrato,
                           float elasticity)
    : TimedTweener(duration),
      get_(std::move(get)),
      set_(std::move(set)),
      punch_(punch),
      vibrato_(std::max(1, vibrato)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}

void PunchTweener::apply(float progress) {
    if (progress >= 1.0f) {
        set_(start_);
        return;
    }
    const float wave = std::sin(progress * static_cast<float>(vibrato_) * 2 * 3.14159265358979f);
    // With vibrato 1 and elasticity 0.5, progress 0.25 gives 1 · 0.75 = 0.75 and progress 0.75
    // gives -0.5 · 0.25 = -0.125.
    const float swing = (wave >= 0 ? wave : wave * elasticity_) * (1 - progress);
    set_(start_ + punch_ * swing);
}

}  // namespace platform::anim
