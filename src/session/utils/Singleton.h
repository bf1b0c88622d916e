#pragma once
// The base of panel components that exist once and are shown and hidden:
// `class InventoryView : public Singleton<InventoryView>`.
//
//   - `instance` (read through `Instance()`) is the last one created; it is
//     cleared when that one is destroyed (an older one going away leaves it).
//   - With `isDontDestroy` set, the panel's node is marked at start to
//     survive scene loads.
//   - Each frame while the device back key is held, an active panel calls
//     `hide()` (so it closes on the first held frame).
//   - `hide()` (overridable) and `show()` play the click sound through the
//     stage's hook and deactivate or activate the panel's node.
// A derived class that overrides awake, start, update or onDestroy calls the
// Singleton version first. Main thread only.

#include "platform/core/Time.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace LudoGame::utils {

template <class T>
class Singleton : public platform::ui::Component {
  public:
    static inline T* instance = nullptr;
    static T* Instance() { return instance; }

    bool isDontDestroy = false;

    virtual void hide() {
        stage().playClickSound();
        node().setActive(false);
    }
    void show() {
        stage().playClickSound();
        node().setActive(true);
    }

    ~Singleton() override { release(); }

  protected:
    void awake() override {
        instance = static_cast<T*>(this);
        owner_ = this;
    }
    void start() override {
        if (isDontDestroy) node().setKeepOnLoad(true);
    }
    void update(const platform::Time&) override {
        if (stage().backHeld()) hide();
    }
    void onDestroy() override { release(); }

  private:
    void release() {
        if (owner_ == this) {
            owner_ = nullptr;
            instance = nullptr;
        }
    }
    // The base part of `instance`, for comparisons that stay valid while a
    // derived object is being torn down.
    static inline Singleton* owner_ = nullptr;
};

}  // namespace LudoGame::utils
