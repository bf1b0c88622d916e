#include "platform/anim/Tweener.h"

#include <algorithm>
#include <cmath>

namespace platform::anim {

Seconds TimedTweener::step(Seconds dt) {
    if (done_) return dt;
    if (!begun_) {
        begun_ = true;
        begin();
    }
    const Seconds remaining = duration_ - elapsed_;
    if (dt < remaining) {
        elapsed_ += dt;
        apply(static_cast<float>(elapsed_ / duration_));
        return Seconds(0);
    }
    elapsed_ = duration_;
    done_ = true;
    apply(1.0f);
    return dt - remaining;
}

Seconds CallbackTweener::step(Seconds dt) {
    if (!done_) {
        done_ = true;
        if (call_) call_();
    }
    return dt;
}

Seconds SequenceTweener::step(Seconds dt) {
    while (current_ < pieces_.size()) {
        dt = pieces_[current_]->step(dt);
        if (!pieces_[current_]->finished()) return Seconds(0);
        ++current_;
    }
    return dt;
}

void SequenceTweener::reset() {
    current_ = 0;
    for (auto& p : pieces_) p->reset();
}

Seconds ParallelTweener::step(Seconds dt) {
    Seconds left = dt;
    bool all = true;
    for (auto& p : pieces_) {
        const Seconds rest = p->step(dt);
        if (p->finished()) {
            left = std::min(left, rest);
        } else {
            all = false;
        }
    }
    return all ? left : Seconds(0);
}

bool ParallelTweener::finished() const {
    return std::all_of(pieces_.begin(), pieces_.end(), [](const auto& p) { return p->finished(); });
}

void ParallelTweener::reset() {
    for (auto& p : pieces_) p->reset();
}

Seconds RepeatTweener::step(Seconds dt) {
    while (!finished()) {
        const Seconds before = dt;
        dt = piece_->step(dt);
        if (!piece_->finished()) return Seconds(0);
        ++round_;
        if (finished()) break;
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
    const float swing = (wave >= 0 ? wave : wave * elasticity_) * (1 - progress);
    set_(start_ + punch_ * swing);
}

}  // namespace platform::anim
