#pragma once
// A weak reference to a node or a component: `get()` is the object while it
// lives and nullptr once it has been freed. Tweens, timers and pop-up
// callbacks keep `Ref`s so that they never write through a dangling pointer.
// Checking a reference allocates nothing. Main thread only.

#include <memory>

namespace platform::ui {

template <class T>
class Ref {
  public:
    Ref() = default;
    // Anything with `lifeToken()` (Node, Component).
    Ref(T& object) : life_(object.lifeToken()), object_(&object) {}
    Ref(T* object) : Ref() {
        if (object) *this = Ref(*object);
    }

    T* get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The address the reference was made from, alive or not (for identity checks).
    const T* address() const { return object_; }

  private:
    std::weak_ptr<void> life_;
    T* object_ = nullptr;
};

}  // namespace platform::ui
