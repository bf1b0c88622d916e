/*
 * Keeps each tween as a shared state record that the engine owns and handles only watch weakly.
 * play appends a record, the kill methods merely flag records as over, and step advances the live
 * ones and is the one place that erases. That split lets callbacks start or kill tweens while the
 * list is being walked.
 */
#include "platform/anim/TweenEngine.h"

#include <algorithm>

#include "platform/ui/Stage.h"

namespace platform::anim {

struct TweenHandle::State {
    TweenerPtr root;
    ui::NodeRef target;
    bool hasTarget = false;
    TimeKind kind = TimeKind::Game;
    std::function<void()> done;
    bool over = false;  // finished or killed
};

void TweenHandle::kill() {
    if (auto s = state_.lock()) {
        s->over = true;
        s->done = nullptr;
    }
}

bool TweenHandle::playing() const {
    auto s = state_.lock();
    return s && !s->over;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> done) {
    // Ignored once the tween is over, so a callback set too late is dropped, not run.
    if (auto s = state_.lock(); s && !s->over) s->done = std::move(done);
    return *this;
}

TweenEngine::TweenEngine(FrameLoop& loop) : loop_(loop) {
    phase_ = loop_.on(FramePhase::Tweens, [this](const Time& t) { step(t); });
}

TweenEngine::TweenEngine(FrameLoop& loop, ui::Stage& stage) : TweenEngine(loop) {
    stage_ = &stage;
    stageRoot_ = ui::NodeRef(stage.root());
    stage.attachTweens(this);
}

TweenEngine::~TweenEngine() {
    // The root reference is checked first because stage_ may dangle once the stage is gone; it is
    // also empty for an engine made without a stage. The second test leaves another engine
    // attached to the stage in place.
    if (stageRoot_.get() && stage_->tweens() == this) stage_->attachTweens(nullptr);
}

TweenHandle TweenEngine::play(ui::Node* target, TweenerPtr root, TimeKind kind) {
    auto state = std::make_shared<TweenHandle::State>();
    state->root = std::move(root);
    state->target = ui::NodeRef(target);
    state->hasTarget = target != nullptr;
    state->kind = kind;
    // A null root is born over, so step never dereferences it and the next step removes it.
    state->over = !state->root;
    tweens_.push_back(state);
    return TweenHandle(state);
}

std::size_t TweenEngine::kill(const ui::Node& target) {
    std::size_t n = 0;
    for (auto& t : tweens_) {
        if (!t->over && t->hasTarget && t->target.address() == &target) {
            t->over = true;
            t->done = nullptr;
            ++n;
        }
    }
    return n;
}

std::size_t TweenEngine::killTree(const ui::Node& root) {
    std::size_t n = 0;
    for (auto& t : tweens_) {
        if (t->over || !t->hasTarget) continue;
        // Climbs from the target towards the top; reaching null means the target is gone or lies
        // outside the subtree.
        const ui::Node* node = t->target.get();
        while (node && node != &root) node = node->parent();
        if (!node) continue;
        t->over = true;
        t->done = nullptr;
        ++n;
    }
    return n;
}

void TweenEngine::killAll() {
    for (auto& t : tweens_) {
        t->over = true;
        t->done = nullptr;
    }
}

bool TweenEngine::isTweening(const ui::Node& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->over && t->hasTarget && t->target.address() == &target && t->target.get();
    });
}

std::size_t TweenEngine::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->over; }));
}

// By index: callbacks may start tweens (appended, stepped from next frame)
// or kill any tween (flagged, removed after the loop). A callback may make
// the vector reallocate, but no state leaves it before the loop ends, so a
// plain pointer to the one being stepped stays good.
void TweenEngine::step(const Time& time) {
    if (tweens_.empty()) return;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenHandle::State* t = tweens_[i].get();
        if (t->over) continue;
        if (t->hasTarget) {
            ui::Node* target = t->target.get();
            if (!target || target->destroying()) {
                t->over = true;
                t->done = nullptr;
                continue;
            }
        }
        // At speed 0.5, a 0.016 s frame gives the pieces 0.008 s.
        const Seconds dt =
            (t->kind == TimeKind::Game ? time.deltaTime : time.unscaledDeltaTime) * speed_;
        t->root->step(dt);
        // Stepping can run callbacks that kill this very tween, so the flag is read again before
        // completing.
        if (!t->over && t->root->finished()) {
            t->over = true;
            // Moved to a local first, so a kill from inside the callback clears an empty member
            // and not the function being run.
            if (auto done = std::move(t->done)) done();
        }
    }
    std::erase_if(tweens_, [](const auto& t) { return t->over; });
}

}  // namespace platform::anim
