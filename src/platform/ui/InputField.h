#pragma once
// A single text entry: its text, a placeholder shown while it is empty, a
// read-only switch and an optional character limit (in code points; 0 means
// none). A click focuses it (unless read-only); the Stage then hands it typed
// text and backspaces. `onValueChanged` is raised for every change made by
// typing or by `setText`; `onEndEdit` when it loses focus. State only.
// Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Color.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class InputField : public Selectable {
  public:
    enum class ContentType { Standard, Password, Number, Email };

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text) { setDrawn(placeholder_, std::move(text)); }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    std::size_t characterLimit() const { return characterLimit_; }
    void setCharacterLimit(std::size_t limit) { characterLimit_ = limit; }
    // The colour of the typed text; the placeholder is drawn in it at half
    // its opacity.
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { setDrawn(textColor_, color); }
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type) { setDrawn(contentType_, type); }
    bool focused() const;

    // Typed input (UTF-8); ignored when read-only. Cut at the character limit.
    void type(std::string_view text);
    // Removes the last character (a whole UTF-8 sequence).
    void deleteBackward();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

  protected:
    void clicked() override;
    void onDisable() override;

  private:
    friend class Stage;
    std::string text_;
    std::string placeholder_;
    bool readOnly_ = false;
    std::size_t characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    Color textColor_ = Color::rgb8(50, 50, 50);
};

}  // namespace platform::ui
