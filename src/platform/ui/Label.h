#pragma once
// A text on a node: the text (UTF-8, "\n" breaks lines), its colour, font
// size in canvas units, font choice (a key the renderer maps to a font
// file), alignment and wrapping. State only; the renderer lays it out and
// draws it. Main thread only.

#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class TextWrap { Wrap, NoWrap };

class Label : public Graphic {
  public:
    Label() = default;
    explicit Label(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { setDrawn(text_, std::move(text)); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { setDrawn(fontSize_, size > 0 ? size : fontSize_); }
    // Empty means the default font.
    const std::string& font() const { return font_; }
    void setFont(std::string key) { setDrawn(font_, std::move(key)); }
    HorizontalAlign horizontalAlign() const { return horizontal_; }
    VerticalAlign verticalAlign() const { return vertical_; }
    void setAlignment(HorizontalAlign h, VerticalAlign v) {
        setDrawn(horizontal_, h);
        setDrawn(vertical_, v);
    }
    TextWrap wrap() const { return wrap_; }
    void setWrap(TextWrap wrap) { setDrawn(wrap_, wrap); }

  private:
    std::string text_;
    std::string font_;
    float fontSize_ = 36;
    HorizontalAlign horizontal_ = HorizontalAlign::Center;
    VerticalAlign vertical_ = VerticalAlign::Middle;
    TextWrap wrap_ = TextWrap::Wrap;
};

}  // namespace platform::ui
