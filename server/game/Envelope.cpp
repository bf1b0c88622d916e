/*
 * Turns request text into a command with its parameters, and a command with its parameters into
 * message text.
 */
#include "server/game/Envelope.h"

namespace server::game {

using platform::codec::Json;

platform::Result<Request> parseRequest(std::string_view text) {
    auto parsed = platform::codec::parseJson(text);
    if (!parsed) return platform::Error{"not JSON: " + parsed.error()};
    Json& root = *parsed;
    if (!root.is_object()) return platform::Error{"the envelope is not an object"};
    const auto uri = root.find("_URI");
    if (uri == root.end() || !uri->is_string()) return platform::Error{"no _URI text"};
    Request request{uri->get<std::string>(), Json::object()};
    const auto param = root.find("PARAM");
    // Without PARAM the request keeps the empty object, so handlers get an object either way; a
    // PARAM of another type, null included, is an error.
    if (param != root.end()) {
        if (!param->is_object()) return platform::Error{"PARAM is not an object"};
        request.param = std::move(*param);
    }
    return request;
}

std::string messageText(std::string_view command, const Json& param) {
    Json envelope = Json::object();
    envelope["_URI"] = command;
    // Anything but an object is sent as an empty object.
    envelope["param"] = param.is_object() ? param : Json::object();
    return platform::codec::writeCompact(envelope);
}

}  // namespace server::game
