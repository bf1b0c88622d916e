/*
 * Decides whether a widget's text may be replaced by comparing what it shows with what was last
 * written there. `awake` finds the widget and takes its starting text as the baseline; later
 * refreshes, from `start`, re-enabling and the language event, all go through `refresh`, which
 * moves the baseline along.
 */
#include "account/lang/TextLocalization.h"

#include "account/lang/LanguageController.h"
#include "platform/ui/FontKey.h"
#include "platform/ui/Node.h"

namespace lang {

void TextLocalization::awake() {
    using namespace platform::ui;
    if (!text) text = Ref<Label>(node().getComponent<Label>());
    if (!text) field_ = Ref<InputField>(node().getComponent<InputField>());
    // Without this baseline the first refresh would take the layout's own text for a screen's and
    // leave it.
    if (const Label* label = text.get()) written_ = label->text();
    if (const InputField* field = field_.get()) written_ = field->placeholder();
    refresh();
}

void TextLocalization::start() {
    started_ = true;
    changes_ =
        LanguageController::OnLanguageChanger.subscribe([this](LanguageController&) { refresh(); });
    refresh();
}

void TextLocalization::onEnable() {
    // An enable that comes before `start` is skipped, as `start` refreshes by itself.
    if (started_) refresh();
}

void TextLocalization::refresh() {
    const LanguageController* controller = LanguageController::instance;
    if (!controller) return;
    if (platform::ui::Label* label = text.get()) {
        // Returning here also skips `setFont`, so a screen's own text keeps its font.
        if (label->text() != written_) return;
        written_ = controller->getString(key);
        label->setText(written_);
        setFont(*controller);
    } else if (platform::ui::InputField* field = field_.get()) {
        if (field->placeholder() != written_) return;
        written_ = controller->getString(key);
        field->setPlaceholder(written_);
    }
}

void TextLocalization::setFont(const LanguageController& controller) {
    const std::string& language = controller.getLanguageName();
    const std::optional<std::string>* own = nullptr;
    if (language == LanguageController::kEnglish) own = &EnglishFont;
    if (language == LanguageController::kHindi) own = &HindiFont;
    if (language == LanguageController::kGujarati) own = &GujaratiFont;
    if (language == LanguageController::kPunjabi) own = &PunjabiFont;
    // An override left unset, or a language outside these four, falls back to the controller's
    // font.
    std::optional<std::string> font = own && *own ? **own : controller.getFontForLanguage();
    if (!font) return;
    platform::ui::Label& label = *text.get();
    platform::ui::FontKey key = platform::ui::FontKey::parse(*font);
    // The parsed key replaces the whole font, so bold is read from the label before `setFont`
    // overwrites it.
    key.bold = key.bold || platform::ui::FontKey::parse(label.font()).bold;
    label.setFont(key.text());
}

void bindTextKeys(platform::ui::Stage& stage) {
    stage.setTextKeyBinder([](platform::ui::Node& node, std::string_view key) {
        node.addComponent<TextLocalization>(std::string(key));
    });
}

}  // namespace lang
