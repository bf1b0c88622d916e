#include "platform/ui/Stage.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Carousel.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextMeasure.h"

namespace platform::ui {

Stage::Stage(FrameLoop& loop) : loop_(loop) {
    root_ = std::make_unique<Node>(Node::Key{}, *this, nullptr, "Canvas");
    updateSub_ = loop_.on(FramePhase::Update, [this](const Time& t) { runUpdate(t); });
    endSub_ = loop_.on(FramePhase::EndFrame, [this](const Time&) { runEndFrame(); });
}

Vec2 Stage::measureText(std::string_view text, const Label& label, float wrapWidth) const {
    return textMeasure_ ? textMeasure_->measure(text, label, wrapWidth)
                        : estimateText(text, label, wrapWidth);
}

Stage::~Stage() {
    updateSub_.reset();
    endSub_.reset();
    teardown(*root_);
    root_.reset();
}

void Stage::registerComponent(Component& component) {
    component.order_ = nextOrder_++;
    component.registered_ = true;
    ++componentCount_;
}

void Stage::unregisterComponent(Component& component) {
    if (!component.registered_) return;
    component.registered_ = false;
    --componentCount_;
    if (!component.listed_) return;
    component.listed_ = false;
    auto it = listedAt(component.order_);
    if (it != updates_.end() && it->component == &component) it->component = nullptr;
    prune_ = true;
}

// A component waiting for its start joins the list in its place by order;
// one hidden again before its start is dropped at the end of the frame
// unless it is shown again by then.
void Stage::refreshWaiting(Component& component) {
    if (!component.live_) {
        if (component.listed_) prune_ = true;
        return;
    }
    startsDue_ = true;
    if (component.listed_ || !component.registered_) return;
    auto it = listedAt(component.order_);
    updates_.insert(it, Listed{component.order_, &component});
    component.listed_ = true;
}

void Stage::queueDestroy(Node& node) {
    doomedNodes_.emplace_back(node);
}

void Stage::queueDestroy(Component& component) {
    doomedComponents_.emplace_back(component);
}

// Only components added before the phase began take part in it. Callbacks
// may add components (ordered last, so first seen next frame) and show ones
// waiting for their start, which join the list in their place by order: the
// walk goes on after the order it was at, so every entry is visited at most
// once, and one joining behind the walk waits for the next frame. Nothing
// leaves the list before the end of the frame.
void Stage::runUpdate(const Time& time) {
    const std::uint64_t limit = nextOrder_;
    if (std::exchange(startsDue_, false)) runStarts(limit);
    for (std::size_t i = 0; i < updates_.size() && updates_[i].order < limit;) {
        const std::uint64_t order = updates_[i].order;
        Component* c = updates_[i].component;
        if (c && c->live_ && c->started_ && c->everyFrame_ && !c->destroying()) c->update(time);
        i = nextListed(i, order);
    }
}

// A component that becomes live from here on sets startsDue_ again, and so
// does one passed over while being destroyed: its node may still be moved
// out of the doomed subtree before the end of the frame.
void Stage::runStarts(std::uint64_t limit) {
    for (std::size_t i = 0; i < updates_.size() && updates_[i].order < limit;) {
        const std::uint64_t order = updates_[i].order;
        Component* c = updates_[i].component;
        if (c && c->live_ && !c->started_) {
            if (c->destroying()) {
                startsDue_ = true;
            } else {
                c->started_ = true;
                if (!c->everyFrame_) prune_ = true;
                c->start();
            }
        }
        i = nextListed(i, order);
    }
}

// The first entry of `order` or later.
std::vector<Stage::Listed>::iterator Stage::listedAt(std::uint64_t order) {
    return std::lower_bound(
        updates_.begin(), updates_.end(), order,
        [](const Listed& entry, std::uint64_t value) { return entry.order < value; });
}

// The entry after the one of `order`, which was at `index` before the last
// callback (an entry joining in front of it moves it on).
std::size_t Stage::nextListed(std::size_t index, std::uint64_t order) {
    if (index < updates_.size() && updates_[index].order == order) return index + 1;
    return static_cast<std::size_t>(listedAt(order + 1) - updates_.begin());
}

void Stage::runEndFrame() {
    // Teardown callbacks may destroy more; keep going until nothing is left.
    std::size_t nodeIndex = 0;
    std::size_t componentIndex = 0;
    while (nodeIndex < doomedNodes_.size() || componentIndex < doomedComponents_.size()) {
        for (; componentIndex < doomedComponents_.size(); ++componentIndex) {
            Component* c = doomedComponents_[componentIndex].get();
            if (!c) continue;
            c->finish();
            unregisterComponent(*c);
            auto& list = c->node_->components_;
            std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
        }
        for (; nodeIndex < doomedNodes_.size(); ++nodeIndex) {
            Node* n = doomedNodes_[nodeIndex].get();
            if (!n || !n->parent_) continue;
            teardown(*n);
            std::unique_ptr<Node> owned = n->detach();
        }
    }
    if (!doomedNodes_.empty() || !doomedComponents_.empty()) markDrawChanged();
    doomedNodes_.clear();
    doomedComponents_.clear();
    if (prune_) pruneUpdates();
}

// Keeps the started components that update every frame and the ones still
// waiting for their start while live; the list keeps its order.
void Stage::pruneUpdates() {
    std::size_t kept = 0;
    for (const Listed& entry : updates_) {
        Component* c = entry.component;
        if (!c) continue;
        if (c->started_ ? c->everyFrame_ : c->live_) {
            updates_[kept++] = entry;
        } else {
            c->listed_ = false;
        }
    }
    updates_.erase(updates_.begin() + static_cast<std::ptrdiff_t>(kept), updates_.end());
    prune_ = false;
}

// Children first, so that a component's onDestroy still sees its parent whole.
void Stage::teardown(Node& node) {
    for (std::size_t i = 0; i < node.children_.size(); ++i) teardown(*node.children_[i]);
    for (std::size_t i = 0; i < node.components_.size(); ++i) node.components_[i]->finish();
}

namespace {

bool takesPointer(const Node& node) {
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        const Component* c = node.component(i);
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<const Selectable*>(c) || dynamic_cast<const ScrollView*>(c) ||
            dynamic_cast<const Carousel*>(c)) {
            return true;
        }
        if (auto* g = dynamic_cast<const Graphic*>(c); g && g->raycastTarget()) return true;
    }
    return false;
}

// The topmost node under `point` that takes the pointer: later siblings and
// children before their parent.
const Node* topmostAt(const Node& node, Vec2 point) {
    if (!node.activeInHierarchy() || node.destroying()) return nullptr;
    const bool inside = node.containsCanvasPoint(point);
    if (!node.clipChildren() || inside) {
        for (std::size_t i = node.childCount(); i-- > 0;) {
            if (const Node* hit = topmostAt(*node.child(i), point)) return hit;
        }
    }
    return inside && takesPointer(node) ? &node : nullptr;
}

}  // namespace

const Node* Stage::topmostAt(Vec2 point) const {
    return platform::ui::topmostAt(*root_, point);
}

Selectable* Stage::hitTest(Vec2 point) const {
    const Node* hit = topmostAt(point);
    if (!hit) return nullptr;
    auto* target = hit->getComponentInParent<Selectable>();
    return target && target->acceptsInput() ? target : nullptr;
}

void Stage::pointerDown(Vec2 point) {
    if (Selectable* old = pressed_.get()) old->setPressed(false);
    Selectable* target = hitTest(point);
    pressed_ = Ref<Selectable>(target);
    if (target) target->setPressed(true);
    if (focus_.get() && focus_.get() != target) setFocus(nullptr);
}

void Stage::pointerUp(Vec2 point) {
    Selectable* down = pressed_.get();
    pressed_ = Ref<Selectable>();
    if (!down) return;
    down->setPressed(false);
    if (hitTest(point) != down) return;
    clicking_ = true;
    down->click();
    clicking_ = false;
}

void Stage::pointerCancel() {
    if (Selectable* down = pressed_.get()) down->setPressed(false);
    pressed_ = Ref<Selectable>();
}

// The nearest scroll view or carousel at or above the hit node takes it.
void Stage::scroll(Vec2 point, Vec2 delta) {
    for (const Node* n = topmostAt(point); n; n = n->parent()) {
        if (auto* view = n->getComponent<ScrollView>(); view && view->isActiveAndEnabled()) {
            view->scrollBy(delta);
            return;
        }
        if (auto* carousel = n->getComponent<Carousel>();
            carousel && carousel->isActiveAndEnabled()) {
            carousel->dragByCanvas(delta);
            dragged_ = Ref<Carousel>(carousel);
            return;
        }
    }
}

void Stage::endDrag() {
    Carousel* carousel = dragged_.get();
    dragged_ = Ref<Carousel>();
    if (carousel && carousel->isActiveAndEnabled()) carousel->endDrag();
}

InputField* Stage::focused() const {
    return focus_.get();
}

void Stage::setFocus(InputField* field) {
    InputField* old = focus_.get();
    if (old == field) return;
    focus_ = Ref<InputField>(field);
    markDrawChanged();  // the caret moves
    if (old) old->onEndEdit.raise(old->text());
}

void Stage::textInput(std::string_view text) {
    if (InputField* field = focus_.get(); field && field->acceptsInput()) field->type(text);
}

void Stage::backspace() {
    if (InputField* field = focus_.get(); field && field->acceptsInput()) field->deleteBackward();
}

}  // namespace platform::ui
