#pragma once
// What the app does with one push message, decided from its shape alone:
// the rows of the message handling (an invitation into a table with or
// without the notification dialog, a link to open in the app's web view or
// the device's browser, or nothing), so that each case is plain to read
// and to test. Thread-agnostic (pure).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/messaging/PushMessaging.h"

namespace LudoGame {

struct PushAction {
    enum class Kind {
        None,         // "OnMessageReceived Data:NULL" (or a message with nothing to act on)
        AskToJoin,    // the notification dialog, then the open-game sequence
        JoinAtOnce,   // the open-game sequence without a dialog, in the lobby only
        OpenInApp,    // the url in the in-app web view
        OpenBrowser,  // the url in the device's browser
    };
    Kind kind = Kind::None;
    std::string players;  // AskToJoin, JoinAtOnce: the "players" value as sent
    std::string gameId;   // AskToJoin, JoinAtOnce: the "id" value as sent
    std::string message;  // AskToJoin: title, a line break, body
    std::string url;      // OpenInApp, OpenBrowser
};

PushAction actionFor(const platform::messaging::PushMessage& message);

// The table id of an invitation: the text "0" followed by the "id" value,
// read as a decimal integer (so an empty id is 0); none when that is not a
// number.
std::optional<std::int32_t> invitationTableId(const std::string& id);

}  // namespace LudoGame
