/*
 * Edits the field's UTF-8 text one whole character at a time. Typing and deleting work on a copy
 * and hand it to setText, which stores it, marks the drawing changed and raises the event, so one
 * call to type raises it at most once. Focus is not kept here but asked of the Stage.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace platform::ui {

namespace {

bool isContinuation(char c) {
    // Continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += isContinuation(c) ? 0 : 1;
    return n;
}

}  // namespace

void InputField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    drawChanged();
    onValueChanged.raise(text_);
}

bool InputField::focused() const {
    return stage().focused() == this;
}

void InputField::type(std::string_view text) {
    if (readOnly_ || text.empty()) return;
    std::string next = text_;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        while (i + len < text.size() && isContinuation(text[i + len])) ++len;
        // Recounted before each character: with limit 3 and "ab" present, typing "cd" appends "c"
        // and stops.
        if (characterLimit_ != 0 && codePoints(next) >= characterLimit_) break;
        next.append(text.substr(i, len));
        i += len;
    }
    setText(std::move(next));
}

void InputField::deleteBackward() {
    if (readOnly_ || text_.empty()) return;
    std::string next = text_;
    while (!next.empty() && isContinuation(next.back())) next.pop_back();
    if (!next.empty()) next.pop_back();
    setText(std::move(next));
}

void InputField::clicked() {
    if (!readOnly_) stage().setFocus(this);
}

void InputField::onDisable() {
    if (focused()) stage().setFocus(nullptr);
}

}  // namespace platform::ui
