#pragma once
// What the common dialogs share: finding their parts by name, the pop-up
// sound, the opening and closing animations (shown at once when no tween
// engine is attached) and button handlers that play the click sound first.
// Main thread only.

#include <functional>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame::dialog {

platform::ui::NodeRef part(platform::ui::Node& root, std::string_view name);
platform::ui::Ref<platform::ui::Label> label(platform::ui::Node& root, std::string_view name);
platform::ui::Ref<platform::ui::Button> button(platform::ui::Node& root, std::string_view name);

// The sound manager's pop-up sound, when there is a sound manager.
void playPopUpSound();

// Shows `dialog` in front of its siblings and opens `popUp` with the pop-up
// animation.
void open(platform::ui::Node& dialog, platform::ui::Node* popUp);
// Closes `popUp` with the pop-up animation and hides `dialog` when it ends.
void close(platform::ui::Node& dialog, platform::ui::Node* popUp);

// `onClick` of `button` plays the click sound, then runs `action`; an absent
// button gives an empty subscription.
platform::Subscription onClick(const platform::ui::Ref<platform::ui::Button>& button,
                               std::function<void()> action);

// Sets the text of a label that may be absent.
void setText(const platform::ui::Ref<platform::ui::Label>& label, std::string_view text);

// What a screen says when it has no web client or the reply is no reply.
inline constexpr std::string_view kServerUnreachable = "The server cannot be reached.";
// The message dialog with `text`, and the loader, when they exist.
void showMessage(std::string_view text);
void showLoader(std::string_view text);
void hideLoader();

}  // namespace LudoGame::dialog
