#pragma once
// Keeps one widget's text in the current language (namespace `lang`): the
// text of a label on its node, or the placeholder of a text field when the
// node has no label. It sets the text to the lookup of its key (and the
// language's font on a label) when it is made, when it first starts, each
// time it is shown again and on every language change; without a
// controller the widget keeps its key. A text a screen wrote into the
// widget since is the screen's: it is left alone. Font per label: `EnglishFont` and
// `HindiFont` (and the Gujarati and Punjabi ones) override the
// controller's for that language when set; a language without a font
// leaves the label's font as it is. The label's weight (bold) is kept.
//
// Layouts name keys (`"key"` on a Label, `"placeholderKey"` on an
// InputField); `bindTextKeys` makes the stage put one of these on each such
// widget as a layout builds it. Main thread only.

#include <optional>
#include <string>

#include "account/lang/TextKeys.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Stage.h"

namespace lang {

class LanguageController;

class TextLocalization : public platform::ui::Component {
  public:
    using Key = lang::Key;

    explicit TextLocalization(std::string key) : key(std::move(key)) {}
    explicit TextLocalization(Key key) : key(keyName(key)) {}

    std::optional<std::string> EnglishFont;
    std::optional<std::string> HindiFont;
    std::optional<std::string> GujaratiFont;
    std::optional<std::string> PunjabiFont;
    platform::ui::Ref<platform::ui::Label> text;
    std::string key;

    // Looks the key up again and sets the font.
    void refresh();

  protected:
    void awake() override;
    void onEnable() override;
    void start() override;

  private:
    void setFont(const LanguageController& controller);

    // The text it last wrote (at first whatever the widget held).
    std::string written_;
    platform::ui::Ref<platform::ui::InputField> field_;
    platform::Subscription changes_;
    bool started_ = false;
};

// From now on every keyed widget a layout builds on `stage` gets a
// TextLocalization with its key.
void bindTextKeys(platform::ui::Stage& stage);

}  // namespace lang
