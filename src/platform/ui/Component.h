#pragma once
// The base of everything that gives a node behaviour or widget state.
//
// Lifecycle, in the order a component sees it:
//   awake()      once, right after the component is added;
//   onEnable()   when it becomes enabled and its node active in the hierarchy
//                (at once if it already is), again after every onDisable();
//   start()      once, in the first Update phase in which it is enabled
//                and active, before its first update();
//   update(t)    each Update phase while enabled and active in the hierarchy;
//   onDisable()  when it stops being enabled-and-active, including when an
//                ancestor is hidden and before it is destroyed;
//   onDestroy()  once, at the end of the frame in which it or its node was
//                destroyed (or when the stage goes away).
// A component marked for destruction (or on a node marked so) gets no more
// update(). Components added during an Update phase start on the next one.
// A component never outlives its node. Main thread only.
//
// Only components whose type overrides update() are visited every frame;
// the others leave the stage's update list once started. `overridesUpdate<T>`
// decides this when `Node::addComponent<T>` creates the component, from the
// declaration of `update` that T's own code sees: Component's own means no
// override. Whatever it cannot look at (a final type, an update made private,
// an overloaded or ambiguous name) counts as an override, so a wrong answer
// only costs a visit per frame and never loses an update. The one way to hide
// an override from it is to bring the base's back with `using
// Component::update;` in a type whose base overrides update: do not.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Time.h"

namespace platform::ui {

class Node;
class Stage;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Stage& stage() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its node active in the hierarchy (onEnable has run).
    bool isActiveAndEnabled() const { return live_; }

    // Removes the component at the end of the frame.
    void destroy();
    bool destroying() const;

    std::weak_ptr<void> lifeToken() const { return life_; }

  protected:
    // Something this component draws has changed (see Stage::drawVersion);
    // `setDrawn` assigns a drawn field and marks a real change.
    void drawChanged();
    template <class T, class V>
    void setDrawn(T& field, V&& value) {
        if (field == value) return;
        field = std::forward<V>(value);
        drawChanged();
    }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(const platform::Time& time) { (void)time; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class Node;
    friend class Stage;

    // Brings onEnable/onDisable in line with the current state.
    void refreshLive();
    void finish();  // onDisable (when live) and onDestroy, once

    Node* node_ = nullptr;
    std::shared_ptr<char> life_ = std::make_shared<char>();
    std::uint64_t order_ = 0;  // when it was added; the stage's update order
    bool everyFrame_ = true;   // its type overrides update()
    bool registered_ = false;  // counted by the stage
    bool listed_ = false;      // in the stage's update list
    bool enabled_ = true;
    bool live_ = false;
    bool started_ = false;
    bool dying_ = false;
    bool finished_ = false;
};

namespace detail {

// Looks `update` up as a type derived from T does, which may name a protected
// override. `inherited` is true only when the lookup finds Component's own.
template <class T>
struct UpdateProbe : T {
    static constexpr bool inherited = requires {
        requires std::is_same_v<decltype(&UpdateProbe::update),
                                void (Component::*)(const platform::Time&)>;
    };
};

}  // namespace detail

// Whether components of type T need update() every frame (see above).
template <class T>
constexpr bool overridesUpdate() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_final_v<T>) {
        return true;  // no type can derive from it to look
    } else {
        return !detail::UpdateProbe<T>::inherited;
    }
}

}  // namespace platform::ui
