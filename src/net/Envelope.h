#pragma once
// The envelopes of game-server messages.
//
// Going out, every request is `{"_URI":<command>,"PARAM":<object>}` with
// exactly these two keys in this order. Coming in, a message is an object with
// `_URI` (its command; missing reads as the empty text) and lower-case
// `param` (missing or not an object reads as {}). Notices that the client
// makes up itself (connection lost, ping timeout) use the incoming form, with
// their failure text under `MESSAGE` written as an escaped JSON string so any
// text yields valid JSON. Pure functions; thread-safe.

#include <string>
#include <string_view>

#include "net/VNEvent.h"
#include "net/VNObject.h"
#include "platform/core/Result.h"

namespace VNT {

// `{"_URI":command,"PARAM":param}` in compact form.
std::string makeRequestText(std::string_view command, const VNObject& param);

// Reads a decoded message text; the text becomes the event's `rootData`.
// Fails on text that is not a JSON object.
platform::Result<VNEvent> readIncoming(std::string text);

// `{"_URI":command,"param":{"MESSAGE":message}}` in compact form.
std::string makeNoticeText(std::string_view command, std::string_view message);
// The same notice as an event: `Data` is `{"MESSAGE":message}`, no root text.
VNEvent makeNotice(std::string_view command, std::string_view message);

}  // namespace VNT
