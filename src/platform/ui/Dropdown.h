#pragma once
// A drop-down choice: its option texts, the chosen index and whether its
// list is open. A click opens or closes the list (the renderer draws the
// open list and calls `choose` for the row picked). `setValue` clamps to the
// options and raises `onValueChanged` on a real change. With no options the
// value is 0 and nothing can be chosen. State only. Main thread only.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Dropdown : public Selectable {
  public:
    const std::vector<std::string>& options() const { return options_; }
    // Replaces the options; the value is clamped without raising an event.
    void setOptions(std::vector<std::string> options);
    int value() const { return value_; }
    void setValue(int index);
    // The text of the chosen option ("" with no options).
    std::string selectedText() const;
    bool expanded() const { return expanded_; }
    // Picks a row of the open list and closes it.
    void choose(int index);
    void close() { setDrawn(expanded_, false); }

    Event<int> onValueChanged;

  protected:
    void clicked() override { setDrawn(expanded_, !expanded_ && !options_.empty()); }
    void onDisable() override { close(); }

  private:
    std::vector<std::string> options_;
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace platform::ui
