#pragma once
// The single-instance pattern of screens and pop-ups: a class keeps
// `static inline T* instance = nullptr;` and a member `InstanceSlot<T>
// slot_{this};`. The slot sets `T::instance` when the object is created and
// clears it when that same object is destroyed (a newer instance stays).
// Callers check for null and do nothing when the screen is absent. Main
// thread only.

namespace platform::ui {

template <class T>
class InstanceSlot {
  public:
    explicit InstanceSlot(T* self) : self_(self) { T::instance = self; }
    ~InstanceSlot() {
        if (T::instance == self_) T::instance = nullptr;
    }
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

  private:
    T* self_;
};

}  // namespace platform::ui
