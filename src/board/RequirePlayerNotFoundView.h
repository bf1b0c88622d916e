#pragma once
// The no-opponent dialog: a message (a private table's code expired, a
// match ended without enough players) and one button back to a fresh
// lobby. One dialog for the whole run, kept across scenes, shown by the
// lobby's private-table panel and by the online board alike: it opens from
// nothing (scale 0, then 1.2, then 1) and its back button plays the click
// sound, hides it and loads "LobbyScene". Added to the root of
// shell/requirePlayerNotFound.json by the app's wiring; reached through
// `RequirePlayerNotFoundView::instance`. Main thread only.

#include <string_view>

#include "platform/core/Event.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class RequirePlayerNotFoundView : public platform::ui::Component {
  public:
    static inline RequirePlayerNotFoundView* instance = nullptr;

    explicit RequirePlayerNotFoundView(platform::scene::SceneManager& scenes) : scenes_(scenes) {}

    platform::ui::Ref<platform::ui::Label> message;

    void show(std::string_view msg);
    void backButtonClick();
    bool shown() const { return node().activeSelf(); }

  protected:
    void awake() override;

  private:
    platform::scene::SceneManager& scenes_;
    platform::ui::InstanceSlot<RequirePlayerNotFoundView> slot_{this};
    platform::Subscription back_;
};

}  // namespace LudoGame
