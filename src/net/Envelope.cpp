/*
 * Builds and reads the JSON texts exchanged with the game server. Requests are joined by hand,
 * while incoming texts and notices go through the JSON library.
 */
#include "net/Envelope.h"

#include <utility>

#include "net/JsonValue.h"
#include "platform/codec/Json.h"

namespace VNT {

using platform::codec::writeCompact;

std::string makeRequestText(std::string_view command, const VNObject& param) {
    // Joining by hand fixes the key order; an object with sorted keys would put PARAM before _URI.
    std::string text = "{\"_URI\":";
    // Writing the command as JSON adds the quotes and escapes any quote inside it.
    text += writeCompact(Json(command));
    text += ",\"PARAM\":";
    text += param.ToString();
    text += '}';
    return text;
}

platform::Result<VNEvent> readIncoming(std::string text) {
    auto parsed = platform::codec::parseJson(text);
    if (!parsed.ok()) return platform::Error{parsed.error()};
    Json& root = parsed.value();
    if (!root.is_object()) return platform::Error{"message is not a JSON object"};

    std::string command;
    // A numeric _URI is accepted too: 12 becomes the command "12".
    if (const auto uri = root.find("_URI"); uri != root.end()) command = jsonText(*uri);
    Json param = Json::object();
    if (const auto it = root.find("param"); it != root.end() && it->is_object()) {
        param = std::move(*it);
    }
    // The original text is moved only here, after parsing, and travels with the event.
    return VNEvent(std::move(command), VNObject::fromJson(std::move(param)), std::move(text));
}

std::string makeNoticeText(std::string_view command, std::string_view message) {
    Json notice = Json::object();
    notice["_URI"] = command;
    notice["param"] = Json::object({{"MESSAGE", message}});
    return writeCompact(notice);
}

VNEvent makeNotice(std::string_view command, std::string_view message) {
    VNObject data;
    data.PutUtfString("MESSAGE", std::string(message));
    return VNEvent(std::string(command), std::move(data));
}

}  // namespace VNT
