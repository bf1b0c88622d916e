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

#include <memory>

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
    std::size_t slot_ = 0;  // index in the stage's update list
    bool enabled_ = true;
    bool live_ = false;
    bool started_ = false;
    bool dying_ = false;
    bool finished_ = false;
};

}  // namespace platform::ui
