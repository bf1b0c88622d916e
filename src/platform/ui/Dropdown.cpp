/*
 * Keeps the chosen index within the options as either changes, and closes the list when a row is
 * picked.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

namespace platform::ui {

namespace {
int clampTo(int index, std::size_t size) {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (size == 0) return 0;
    return std::clamp(index, 0, static_cast<int>(size) - 1);
}
}  // namespace

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    value_ = clampTo(value_, options_.size());
    if (options_.empty()) expanded_ = false;
    drawChanged();
}

void Dropdown::setValue(int index) {
    if (options_.empty()) return;
    index = clampTo(index, options_.size());
    if (index == value_) return;
    value_ = index;
    drawChanged();
    onValueChanged.raise(value_);
}

std::string Dropdown::selectedText() const {
    return options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)];
}

void Dropdown::choose(int index) {
    if (!acceptsInput()) return;
    // Closed first, so onValueChanged handlers see a closed list; picking the current row closes
    // it too.
    close();
    setValue(index);
}

}  // namespace platform::ui
