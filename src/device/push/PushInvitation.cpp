/*
 * Sorts a push message by the keys in its data: an invitation first, then a link, else nothing to
 * do. It also reads the table id of an invitation.
 */
#include "device/push/PushInvitation.h"

#include <charconv>

namespace LudoGame {

namespace {

// Null means that the key is missing, which differs from an empty value. The pointer leads into
// the map and is good only as long as the entry is.
const std::string* find(const std::map<std::string, std::string>& data, const char* key) {
    const auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
}

PushAction linkAction(const std::map<std::string, std::string>& data) {
    const std::string* click = find(data, "click");
    if (!click) return {};
    const std::string* type = find(data, "clicktype");
    PushAction action;
    // Only the exact value "in" opens inside the app; a missing or different "clicktype" goes to
    // the browser.
    action.kind =
        type && *type == "in" ? PushAction::Kind::OpenInApp : PushAction::Kind::OpenBrowser;
    action.url = *click;
    return action;
}

}  // namespace

PushAction actionFor(const platform::messaging::PushMessage& message) {
    if (!message.data) return {};
    const auto& data = *message.data;
    const std::string* players = find(data, "players");
    const std::string* id = find(data, "id");
    // Both keys are needed, though their values may be empty. A message that also has "click" is
    // still an invitation.
    if (players && id) {
        PushAction action;
        action.players = *players;
        action.gameId = *id;
        if (message.notification) {
            action.kind = PushAction::Kind::AskToJoin;
            action.message = message.notification->Title + "\n" + message.notification->Body;
        } else {
            action.kind = PushAction::Kind::JoinAtOnce;
        }
        return action;
    }
    return linkAction(data);
}

std::optional<std::int32_t> invitationTableId(const std::string& id) {
    // The leading zero makes an empty id readable: "" becomes "0" and gives 0, and "17" becomes
    // "017" and gives 17. "-5" becomes "0-5", where reading stops at the sign, so it gives none.
    const std::string text = "0" + id;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `ec` catches a number too large for 32 bits, such as 3000000000; the end check catches
    // trailing characters.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace LudoGame
