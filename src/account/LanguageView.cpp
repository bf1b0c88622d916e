/*
 * Lets the player pick the app's language from a group of toggles. Showing the dialog selects the
 * toggle of the current language, and a change in the group goes through `chosen` to the language
 * controller at once. Neither closing button has anything to save or undo.
 */
#include "account/LanguageView.h"

#include <array>
#include <utility>

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"

namespace lang {

namespace {

// Pairs each toggle's node name with its language. `languageOf` reads it from name to language and
// `show` the other way, so a new language needs its row here and a toggle of the same name in the
// layout.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kToggles = {{
    {"EnglishToggle", LanguageController::kEnglish},
    {"HindiToggle", LanguageController::kHindi},
    {"GujaratiToggle", LanguageController::kGujarati},
    {"PunjabiToggle", LanguageController::kPunjabi},
}};

}  // namespace

// An unknown name gives an empty view, which `chosen` takes as nothing to do.
std::string_view LanguageView::languageOf(std::string_view toggleName) {
    for (const auto& [toggle, language] : kToggles) {
        if (toggle == toggleName) return language;
    }
    return {};
}

void LanguageView::awake() {
    using namespace LudoGame;
    popUp = dialog::part(node(), "popUp");
    selectLanguageToggleGroup = platform::ui::Ref<platform::ui::BetterToggleGroup>(
        platform::ui::find<platform::ui::BetterToggleGroup>(node(), "selectLanguageToggleGroup"));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "continueButton"),
                                       [this] { continueButtonClick(); }));
    // Back plays the click sound itself (as `hide` does).
    if (platform::ui::Button* back =
            platform::ui::find<platform::ui::Button>(node(), "backButton")) {
        buttons_.push_back(back->onClick.subscribe([this] { backButtonClick(); }));
    }
}

// The group is listened to only while the view is enabled; `onDisable` drops the subscription, so
// repeated showings do not pile up handlers.
void LanguageView::onEnable() {
    if (auto* group = selectLanguageToggleGroup.get()) {
        changes_ = group->OnChange.subscribe([this](platform::ui::Toggle& t) { chosen(t); });
    }
}

void LanguageView::onDisable() {
    changes_.reset();
}

void LanguageView::show() {
    LudoGame::dialog::playPopUpSound();
    node().setActive(true);
    node().setAsLastSibling();
    // Marks the language in use. Should this selection be reported as a change, `chosen` finds the
    // language already set and returns.
    if (auto* group = selectLanguageToggleGroup.get(); group && LanguageController::instance) {
        for (const auto& [toggle, language] : kToggles) {
            if (language == LanguageController::instance->getLanguageName()) group->select(toggle);
        }
    }
    if (platform::ui::Node* p = popUp.get()) {
        if (auto* tweens = node().stage().tweens()) {
            platform::anim::openPopUp(*tweens, *p, platform::anim::PopUpStart::Zero);
        } else {
            // With no engine to animate the panel, it is put at full size directly.
            p->setScale(1.0f);
        }
    }
}

void LanguageView::chosen(platform::ui::Toggle& toggle) {
    LanguageController* controller = LanguageController::instance;
    const std::string_view language = languageOf(toggle.node().name());
    // With Hindi in use, "HindiToggle" maps to the same language and stops here, while
    // "EnglishToggle" goes on to `setLanguage`.
    if (!controller || language.empty() || language == controller->getLanguageName()) return;
    controller->setLanguage(language);
}

void LanguageView::continueButtonClick() {
    // Closes at once, without the animation `hide` uses; the choice was applied when the toggle
    // changed.
    node().setActive(false);
}

void LanguageView::backButtonClick() {
    hide();
}

void LanguageView::hide() {
    node().stage().playClickSound();
    LudoGame::dialog::close(node(), popUp.get());
}

}  // namespace lang
