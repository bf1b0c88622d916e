#pragma once
// The language pop-up (namespace `lang`): four toggles in the toggle group
// `selectLanguageToggleGroup` ("EnglishToggle", "HindiToggle",
// "GujaratiToggle", "PunjabiToggle"), Continue and Back. Opening plays the
// pop-up sound and the opening animation from scale 0 and turns on the
// toggle of the current language; while shown, choosing a toggle loads
// its language (all four have tables: Gujarati and Punjabi as well as
// English and Hindi), and choosing the current one loads nothing. Continue
// hides it at once; Back and `hide` play the click sound and close it with
// the closing animation. Added to the root of its layout (shell/language.json:
// "popUp", the group, "continueButton", "backButton"); reached through
// `LanguageView::instance`, kept across scene changes. Main thread only.

#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Toggle.h"

namespace lang {

class LanguageView : public platform::ui::Component {
  public:
    static inline LanguageView* instance = nullptr;

    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::BetterToggleGroup> selectLanguageToggleGroup;

    void show();
    void hide();
    void continueButtonClick();
    void backButtonClick();

    // The language a toggle stands for; empty for a node that is no language toggle.
    static std::string_view languageOf(std::string_view toggleName);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void chosen(platform::ui::Toggle& toggle);

    platform::ui::InstanceSlot<LanguageView> slot_{this};
    std::vector<platform::Subscription> buttons_;
    platform::Subscription changes_;
};

}  // namespace lang
