/*
 * Builds pieces without touching the node's properties: values are read and written only once a
 * piece is stepped. Node properties go through member function pointers, while punches and image
 * fills go through closures; both look up a weak reference on every access. The caller owns the
 * returned piece until it hands it to the engine or to a composite piece.
 */
#include "platform/anim/Tweens.h"

namespace platform::anim {

namespace {

using ui::Node;
using ui::NodeRef;
using ui::Vec2;

// A property of a node through the node's own getter and setter; it
// writes nothing once the node is gone.
template <class V>
class NodeTweener final : public TimedTweener {
  public:
    using Getter = V (Node::*)() const;
    using Setter = void (Node::*)(V);

    NodeTweener(Node& node, Getter get, Setter set, V to, Seconds duration, Ease curve)
        : TimedTweener(duration), node_(node), get_(get), set_(set), to_(to), curve_(curve) {}
    // Passes the concrete type to advance, so begin and apply are called as this class defines
    // them.
    Seconds step(Seconds dt) override { return advance(*this, dt); }

  protected:
    // Runs again for every round of a repeat. A lone move from 0 to 100 therefore goes from 100 to
    // 100 in its second round, unless something put the node back in between.
    void begin() override {
        Node* n = node_.get();
        from_ = n ? (n->*get_)() : V{};
    }
    void apply(float progress) override {
        if (Node* n = node_.get()) (n->*set_)(lerp(from_, to_, ease(curve_, progress)));
    }

  private:
    // begin and apply are protected here, yet advance calls them from the base class.
    friend class TimedTweener;
    NodeRef node_;
    Getter get_;
    Setter set_;
    V from_{};
    V to_;
    Ease curve_;
};

TweenerPtr nodeVec2(Node& node, Vec2 (Node::*get)() const, void (Node::*set)(Vec2), Vec2 to,
                    Seconds duration, Ease curve) {
    return std::make_unique<NodeTweener<Vec2>>(node, get, set, to, duration, curve);
}

TweenerPtr nodeFloat(Node& node, float (Node::*get)() const, void (Node::*set)(float), float to,
                     Seconds duration, Ease curve) {
    return std::make_unique<NodeTweener<float>>(node, get, set, to, duration, curve);
}

TweenerPtr nodePunch(Node& node, Vec2 (Node::*get)() const, void (Node::*set)(Vec2), Vec2 punch,
                     Seconds duration, int vibrato, float elasticity) {
    // Both closures copy this weak reference, so neither keeps a raw node pointer between steps.
    NodeRef ref(node);
    return std::make_unique<PunchTweener>(
        [ref, get] {
            Node* n = ref.get();
            return n ? (n->*get)() : Vec2{};
        },
        [ref, set](Vec2 v) {
            if (Node* n = ref.get()) (n->*set)(v);
        },
        punch, duration, vibrato, elasticity);
}

}  // namespace

TweenerPtr moveTo(Node& node, Vec2 position, Seconds duration, Ease curve) {
    return nodeVec2(node, &Node::position, &Node::setPosition, position, duration, curve);
}

TweenerPtr scaleTo(Node& node, Vec2 scale, Seconds duration, Ease curve) {
    return nodeVec2(node, &Node::scale, static_cast<void (Node::*)(Vec2)>(&Node::setScale), scale,
                    duration, curve);
}

TweenerPtr scaleTo(Node& node, float scale, Seconds duration, Ease curve) {
    // Both axes get the same target, but each starts from its own current value, so an uneven
    // scale evens out along the way.
    return scaleTo(node, Vec2{scale, scale}, duration, curve);
}

TweenerPtr fadeTo(Node& node, float opacity, Seconds duration, Ease curve) {
    return nodeFloat(node, &Node::opacity, &Node::setOpacity, opacity, duration, curve);
}

TweenerPtr rotateTo(Node& node, float degrees, Seconds duration, Ease curve) {
    // Plain interpolation: 350 to 10 turns back through 180 instead of crossing 360.
    return nodeFloat(node, &Node::rotation, &Node::setRotation, degrees, duration, curve);
}

TweenerPtr fillTo(ui::Image& image, float amount, Seconds duration, Ease curve) {
    // The fill amount belongs to Image, so it cannot use the Node member pointers above and takes
    // the closure route.
    ui::Ref<ui::Image> ref(image);
    return tweenValue(
        [ref] {
            ui::Image* i = ref.get();
            return i ? i->fillAmount() : 0.0f;
        },
        [ref](float v) {
            if (ui::Image* i = ref.get()) i->setFillAmount(v);
        },
        amount, duration, curve);
}

TweenerPtr punchScale(Node& node, Vec2 punch, Seconds duration, int vibrato, float elasticity) {
    return nodePunch(node, &Node::scale, static_cast<void (Node::*)(Vec2)>(&Node::setScale), punch,
                     duration, vibrato, elasticity);
}

TweenerPtr punchPosition(Node& node, Vec2 punch, Seconds duration, int vibrato, float elasticity) {
    // Each step writes start plus offset, so position changes made elsewhere during the shake are
    // overwritten.
    return nodePunch(node, &Node::position, &Node::setPosition, punch, duration, vibrato,
                     elasticity);
}

TweenerPtr tweenValue(std::function<float()> get, std::function<void(float)> set, float to,
                      Seconds duration, Ease curve) {
    // No liveness check is added here: the two functions must cope themselves with whatever they
    // capture being gone.
    return std::make_unique<PropertyTweener<float>>(std::move(get), std::move(set), to, duration,
                                                    curve);
}

TweenerPtr delay(Seconds duration) {
    // A zero or negative duration finishes on its first step and hands on the whole dt.
    return std::make_unique<IntervalTweener>(duration);
}

TweenerPtr call(std::function<void()> callback) {
    return std::make_unique<CallbackTweener>(std::move(callback));
}

TweenerPtr repeat(TweenerPtr piece, int times) {
    // The piece must not be null. A count of 0 still plays one round, while -1 equals kForever.
    return std::make_unique<RepeatTweener>(std::move(piece), times);
}

TweenerPtr repeatForever(TweenerPtr piece) {
    // Never finishes, so a completion callback on it never runs and later pieces of a sequence are
    // not reached.
    return std::make_unique<RepeatTweener>(std::move(piece), RepeatTweener::kForever);
}

}  // namespace platform::anim
