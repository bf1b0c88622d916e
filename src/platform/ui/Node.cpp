/*
 * Keeps the UI tree consistent as nodes are added, moved, hidden and destroyed, and computes their
 * geometry. Each node caches whether it is effectively active or dying; `setActive`, `setParent`
 * and `destroy` push those states down the subtree through `refreshActive` and `refreshDying`.
 * Sizes and transforms are not cached: they are worked out by walking up to the root, which uses
 * the canvas size in place of a parent's.
 */
#include "platform/ui/Node.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/Stage.h"

namespace platform::ui {

Node::Node(Key, Stage& stage, Node* parent, std::string name)
    : stage_(&stage), parent_(parent), name_(std::move(name)), life_(std::make_shared<char>()) {
    // A child added under an inactive or dying parent starts in that state, since the refresh
    // methods only spread changes.
    activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    dying_ = parent && parent->dying_;
}

// Components go before the node's other members, each leaving the stage's
// update list; teardown (onDisable/onDestroy) has already run.
Node::~Node() {
    children_.clear();
    for (auto& c : components_) stage_->unregisterComponent(*c);
    components_.clear();
}

Node* Node::childNamed(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

Node& Node::addChild(std::string name) {
    // Children are held by pointer, so the returned reference survives growth of this vector.
    children_.push_back(std::make_unique<Node>(Key{}, *stage_, this, std::move(name)));
    drawChanged();
    return *children_.back();
}

void Node::drawChanged() {
    stage_->markDrawChanged();
}

bool Node::setParent(Node& parent) {
    return setParent(parent, parent.children_.size());
}

// Position, anchors and size delta stay as they are, so the node can land elsewhere on the canvas.
bool Node::setParent(Node& parent, std::size_t index) {
    if (!parent_ || parent.stage_ != stage_) {
        Log::warning("ui: setParent refused for " + fullName());
        return false;
    }
    for (const Node* n = &parent; n; n = n->parent_) {
        if (n == this) {
            Log::warning("ui: setParent into its own subtree refused for " + fullName());
            return false;
        }
    }
    std::unique_ptr<Node> self = detach();
    parent_ = &parent;
    // Clamped after the detach: moving to the end of the same parent of 3 passes 3, but only 2
    // siblings remain.
    index = std::min(index, parent.children_.size());
    parent.children_.insert(parent.children_.begin() + static_cast<std::ptrdiff_t>(index),
                            std::move(self));
    drawChanged();
    refreshDying(parent.dying_);
    refreshActive(parent.activeInHierarchy_);
    return true;
}

std::unique_ptr<Node> Node::detach() {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    return self;
}

std::size_t Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void Node::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const std::size_t from = siblingIndex();
    // The index is the final place: moving A to 2 in A, B, C, D erases it first, then inserts it
    // to give B, C, A, D.
    index = std::min(index, siblings.size() - 1);
    if (from == index) return;
    std::unique_ptr<Node> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    drawChanged();
}

void Node::setAsLastSibling() {
    if (parent_) setSiblingIndex(parent_->children_.size() - 1);
}

void Node::setAsFirstSibling() {
    setSiblingIndex(0);
}

std::string Node::fullName() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n->parent_; n = n->parent_) {
        chain.push_back(n);
        if (n->parent_->sceneContainer_) break;
    }
    if (chain.empty()) return name_;  // the root itself
    std::string name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!name.empty()) name += '/';
        name += (*it)->name_;
    }
    return name;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    drawChanged();
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Walks the subtree by index so that callbacks adding children or components
// cannot invalidate the walk; the components' own live flags make repeated
// notifications harmless.
void Node::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged effective state means nothing below changes: activating a child of a hidden
    // parent only stores its own flag.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Read afresh for each child, since a callback may have switched this node after `now` was
        // computed.
        children_[i]->refreshActive(activeInHierarchy_);
    }
}

void Node::destroy() {
    if (!parent_) {
        Log::warning("ui: the stage root cannot be destroyed");
        return;
    }
    if (destroyQueued_) return;
    // Must be set before `refreshDying`, which derives `dying_` from it.
    destroyQueued_ = true;
    drawChanged();
    refreshDying(parent_->dying_);
    stage_->queueDestroy(*this);
}

void Node::refreshDying(bool parentDying) {
    // A node destroyed itself stays dying even when moved under a living parent; one that was only
    // inside a dying subtree recovers.
    const bool now = destroyQueued_ || parentDying;
    if (now == dying_) return;
    dying_ = now;
    for (auto& child : children_) child->refreshDying(dying_);
}

void Node::attach(std::unique_ptr<Component> component, Updates updates) {
    Component& c = *component;
    // Set before `awake`, which may already use the node or add further components, as
    // `ListView::awake` does.
    c.node_ = this;
    c.dying_ = dying_;
    c.everyFrame_ = updates == Updates::EveryFrame;
    components_.push_back(std::move(component));
    drawChanged();
    stage_->registerComponent(c);
    c.awake();
    c.refreshLive();
}

Vec2 Node::size() const {
    const Vec2 parentSize = parent_ ? parent_->size() : Vec2{kCanvasWidth, kCanvasHeight};
    // A parent width of 400 with anchors 0.25 and 0.75 and a delta of 20 gives 200 + 20 = 220.
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void Node::setSize(Vec2 size) {
    const Vec2 parentSize = parent_ ? parent_->size() : Vec2{kCanvasWidth, kCanvasHeight};
    setSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

void Node::setOpacity(float opacity) {
    setDrawn(opacity_, std::clamp(opacity, 0.0f, 1.0f));
}

Rect Node::localRect() const {
    const Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Affine Node::localToParent() const {
    Vec2 origin{0, 0};
    Vec2 parentSize{kCanvasWidth, kCanvasHeight};
    if (parent_) {
        const Rect pr = parent_->localRect();
        // The parent's space has its pivot at the origin, so its corner is offset: with a width of
        // 400 and a pivot of 0.5 it lies at -200.
        origin = {pr.x, pr.y};
        parentSize = {pr.width, pr.height};
    }
    const Vec2 regionMin = origin + parentSize * anchorMin_;
    const Vec2 regionMax = origin + parentSize * anchorMax_;
    const Vec2 anchorPoint = regionMin + (regionMax - regionMin) * pivot_;
    // Applied right to left: scaling and rotation act around the local origin, which is the pivot,
    // before the move.
    return Affine::translation(anchorPoint + position_) * Affine::rotation(rotation_) *
           Affine::scaling(scale_);
}

Affine Node::localToCanvas() const {
    return parent_ ? parent_->localToCanvas() * localToParent() : localToParent();
}

bool Node::containsCanvasPoint(Vec2 point) const {
    Affine inverse;
    // A node scaled to zero has no inverse and contains no point.
    if (!localToCanvas().inverse(inverse)) return false;
    return localRect().contains(inverse.apply(point));
}

}  // namespace platform::ui
