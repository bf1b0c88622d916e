#pragma once
// The loading overlay: a dimmed screen with a turning spinner and a text.
// `show` makes it visible and hides it again after 15 s of real time when
// nobody does (an answer that never comes leaves no screen stuck); `hide`
// hides it and cancels that. Added to the root of its layout
// (shell/loader.json: "message", "spinner"); reached through
// `LoaderView::instance`. Main thread only.

#include <string_view>

#include "account/lang/TextKeys.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class LoaderView : public platform::ui::Component {
  public:
    static inline LoaderView* instance = nullptr;
    static constexpr platform::Seconds kLimit{15};
    // One turn of the spinner.
    static constexpr platform::Seconds kTurn{1.2};

    // The texts callers show (keys of the language tables).
    static constexpr lang::Key kPleaseWait = lang::Key::please_wait;
    static constexpr lang::Key kLoading = lang::Key::loading;
    static constexpr lang::Key kProfileUpdating = lang::Key::profile_updating;
    static constexpr lang::Key kProfileUploading = lang::Key::profile_uploading;

    platform::ui::Ref<platform::ui::Label> message;

    void show(std::string_view msg);
    // The text of `key` in the current language.
    void show(lang::Key key);
    void hide();
    bool shown() const { return node().activeSelf(); }

  protected:
    void awake() override;
    void update(const platform::Time& time) override;

  private:
    platform::ui::InstanceSlot<LoaderView> slot_{this};
    platform::ui::NodeRef spinner_;
    platform::Timer limit_;
};

}  // namespace LudoGame
