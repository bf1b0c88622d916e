#pragma once
// A node of the retained UI tree: a name, an active flag, a rectangle on the
// canvas, ordered children and components.
//
// Nodes are created by their parent (`addChild`) or by the Stage and owned by
// their parent; a node lives until `destroy()`, which takes effect at the end
// of the frame (the node and its subtree stop updating at once). Children are
// kept in draw order: a later sibling is drawn on top, `setAsLastSibling()`
// brings a node to the front among its siblings.
//
// Geometry follows the anchor model of common UI toolkits, on the canvas of
// Geometry.h (y down):
//   - `anchorMin`/`anchorMax` (0..1) mark a region of the parent's rectangle;
//   - the node's size is the region's size plus `sizeDelta` (so with equal
//     anchors `sizeDelta` is the size, with anchors (0,0)-(1,1) and a zero
//     delta the node fills its parent, which is the default);
//   - `pivot` (0..1 in the node's own rectangle) is the point placed at the
//     anchor region's matching point plus `position`, and the point scale
//     and rotation turn around.
// `opacity` multiplies down the tree when drawn.
//
// A node does not draw and knows no renderer; widgets are components that
// carry state for the renderer, which draws the active nodes that are not
// being destroyed, children after their parent, in child order. Every
// change to what is drawn (geometry, opacity, clipping, order, the active
// flag, children and components coming and going) moves the stage's
// `drawVersion`. Main thread only; not for use while another thread holds a
// pointer.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Ref.h"

namespace platform::ui {

class Stage;

class Node {
    struct Key {};  // only the tree creates nodes

  public:
    Node(Key, Stage& stage, Node* parent, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and tree ---
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Stage& stage() const { return *stage_; }
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // The first direct child with that name, or nullptr.
    Node* childNamed(std::string_view name) const;

    // A new last child (drawn on top of its siblings).
    Node& addChild(std::string name);
    // Moves this node (with its subtree) under `parent` as its last child, or
    // at `index`. Refused (false) for the stage root, for a parent inside this
    // node's own subtree, and for a parent of another stage.
    bool setParent(Node& parent);
    bool setParent(Node& parent, std::size_t index);

    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    void setAsLastSibling();
    void setAsFirstSibling();

    // Names from the top of the tree down to this node, joined by "/". The
    // top is the node below the stage root or below a scene container, so a
    // scene's nodes are named as in that scene alone ("Canvas/Top/coins").
    std::string fullName() const;
    // Marks a container that stands for a scene (the scene manager's roots):
    // full names of the nodes below it start below it.
    void setSceneContainer(bool on) { sceneContainer_ = on; }
    bool sceneContainer() const { return sceneContainer_; }

    // --- active state ---
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- destruction ---
    // Destroys the node and its subtree at the end of the frame (onDisable
    // and onDestroy of its components run then). The stage root refuses.
    // A child moved out of a destroyed subtree before the end of the frame
    // lives on, unless it was destroyed itself.
    void destroy();
    // Destroyed or inside a subtree being destroyed, waiting for the end of the frame.
    bool destroying() const { return dying_; }
    // Survives scene loads (the scene manager moves it out of the old scene).
    void setKeepOnLoad(bool keep) { keepOnLoad_ = keep; }
    bool keepOnLoad() const { return keepOnLoad_; }
    // Children are cut to this node's rectangle (drawing and pointer input),
    // as a scroll view's viewport does.
    void setClipChildren(bool clip) { setDrawn(clipChildren_, clip); }
    bool clipChildren() const { return clipChildren_; }

    // --- components ---
    // Creates T(args...), calls its awake() and, when the node is active,
    // its onEnable(). start() and update() follow in the next Update phase;
    // update() only when T overrides it (`overridesUpdate<T>`).
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component),
               overridesUpdate<T>() ? Updates::EveryFrame : Updates::StartOnly);
        return ref;
    }
    // The first component of type T (or derived), nullptr if none.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // The first T on this node or on a descendant, depth first.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->getComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    // The first T on this node or on an ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (T* t = n->getComponent<T>()) return t;
        }
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

    // --- geometry ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { setDrawn(position_, p); }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 s) { setDrawn(sizeDelta_, s); }
    // The node's actual size (anchor region of the parent plus sizeDelta).
    Vec2 size() const;
    // Sets sizeDelta so that size() becomes `size` under the current anchors.
    void setSize(Vec2 size);
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchors(Vec2 min, Vec2 max) {
        setDrawn(anchorMin_, min);
        setDrawn(anchorMax_, max);
    }
    // Both anchors at one point of the parent (a fixed-size node).
    void setAnchor(Vec2 point) { setAnchors(point, point); }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { setDrawn(pivot_, p); }
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s) { setDrawn(scale_, s); }
    void setScale(float s) { setScale(Vec2{s, s}); }
    float rotation() const { return rotation_; }  // degrees, counter-clockwise
    void setRotation(float degrees) { setDrawn(rotation_, degrees); }
    float opacity() const { return opacity_; }
    void setOpacity(float opacity);

    // The node's rectangle in its own space (the pivot at the origin, before
    // scale and rotation).
    Rect localRect() const;
    // Maps this node's space into its parent's space.
    Affine localToParent() const;
    // Maps this node's space onto the canvas.
    Affine localToCanvas() const;
    // Whether a canvas point falls inside the node's (transformed) rectangle.
    bool containsCanvasPoint(Vec2 point) const;

    std::weak_ptr<void> lifeToken() const { return life_; }

  private:
    friend class Stage;

    enum class Updates { StartOnly, EveryFrame };
    void attach(std::unique_ptr<Component> component, Updates updates);
    void refreshActive(bool parentActive);
    void refreshDying(bool parentDying);
    std::unique_ptr<Node> detach();
    // Marks a change to what this node draws (Stage::drawVersion).
    void drawChanged();
    template <class T>
    void setDrawn(T& field, T value) {
        if (field == value) return;
        field = value;
        drawChanged();
    }

    Stage* stage_;
    Node* parent_;
    std::string name_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<char> life_;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dying_ = false;          // destroyed itself or inside a destroyed subtree
    bool destroyQueued_ = false;  // destroy() was called on this node
    bool keepOnLoad_ = false;
    bool clipChildren_ = false;
    bool sceneContainer_ = false;

    Vec2 position_;
    Vec2 sizeDelta_;
    Vec2 anchorMin_{0, 0};
    Vec2 anchorMax_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    float opacity_ = 1;
};

using NodeRef = Ref<Node>;

}  // namespace platform::ui
