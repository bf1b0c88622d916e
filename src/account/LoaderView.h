#pragma once
// The loading overlay: a dimmed screen with a turning spinner and a text.
// `show` makes it visible and hides it again after 15 s of real time when
// nobody does (an answer that never comes leaves no screen stuck); `hide`
// hides it and cancels that. Added to the root of its layout
// (shell/loader.json: "message", "spinner"); reached through
// `LoaderView::instance`. Main thread only.

#include <string_view>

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

    // The texts callers show.
    static constexpr std::string_view kPleaseWait = "Please Wait";
    static constexpr std::string_view kLoading = "Loading...";
    static constexpr std::string_view kProfileUpdating = "Profile is updating \n Please Wait ";
    static constexpr std::string_view kProfileUploading = "Profile is uploading \n Please Wait ";

    platform::ui::Ref<platform::ui::Label> message;

    void show(std::string_view msg);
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
