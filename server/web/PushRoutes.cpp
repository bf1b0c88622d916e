/*
 * Turns the three push requests into calls on the hub and the hub's results into replies. The
 * token and subscribe requests read a form body and always answer with JSON; the stream request
 * reads headers and, when accepted, answers with the hub's live stream as its body. Sizes and
 * formats are checked before the hub is called, so that malformed input gets its own status.
 */
#include "server/web/PushRoutes.h"

#include <charconv>

#include "platform/codec/Json.h"
#include "platform/core/Log.h"
#include "server/web/RequestSignature.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::size_t kMaxTokenBytes = 128;

// The first three members come in a fixed order, since the ordered JSON type keeps insertion
// order; `key`, when given, adds one more string member at the end.
HttpsReply answer(int status, bool ok, std::string_view message, const char* key = nullptr,
                  const std::string& value = {}) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["status"] = ok;
    j["code"] = status;
    j["message"] = message;
    if (key) j[key] = value;
    return {status, kJson, platform::codec::writeCompact(j)};
}

std::optional<Pairs> form(const HttpsRequest& request) {
    const std::string* type = request.header("Content-Type");
    // A prefix test, so that a parameter such as "; charset=utf-8" after the type is accepted.
    if (!type || !type->starts_with("application/x-www-form-urlencoded")) return std::nullopt;
    return formPairs(request.body);
}

std::string field(const Pairs& pairs, std::string_view name) {
    const std::string* value = findParam(pairs, name);
    return value ? *value : std::string();
}

std::optional<std::int64_t> eventId(const std::string* text) {
    // Eighteen digits fit in 64 signed bits whatever they are, so no accepted length can overflow.
    if (!text || text->empty() || text->size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number: "12x" stops early at the "x" and is refused, and "-5"
    // parses but fails the sign test.
    if (ec != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

HttpsReply pushTokenReply(PushHub& hub, const HttpsRequest& request) {
    const auto pairs = form(request);
    if (!pairs) return answer(400, false, "Malformed form body.");
    // A missing field reads as an empty string, which the hub takes as a device without a token
    // and answers with a new one.
    const std::string previous = field(*pairs, "token");
    if (previous.size() > kMaxTokenBytes) return answer(400, false, "Malformed device token.");
    auto token = hub.issueToken(previous);
    if (!token) {
        platform::Log::error("push: " + token.error());
        return answer(500, false, "The device could not be registered.");
    }
    return answer(200, true, "Device registered.", "token", *token);
}

HttpsReply pushSubscribeReply(PushHub& hub, const HttpsRequest& request) {
    const auto pairs = form(request);
    if (!pairs) return answer(400, false, "Malformed form body.");
    const std::string token = field(*pairs, "token");
    const std::string topic = field(*pairs, "topic");
    if (token.empty() || token.size() > kMaxTokenBytes)
        return answer(401, false, "Unknown device token.");
    // Checked ahead of the hub call because a refusal by the hub is answered with 401, while a bad
    // topic name has to be a 400.
    if (!validPushTopic(topic)) return answer(400, false, "Not a topic name.");
    if (auto st = hub.subscribe(token, topic); !st) return answer(401, false, st.error());
    return answer(200, true, "Subscribed.");
}

HttpsReply pushStreamReply(PushHub& hub, const HttpsRequest& request) {
    // A stream is opened by GET alone: a HEAD would end the device's stream.
    if (request.method != "GET") return answer(405, false, "Method not allowed.");
    const std::string* authorization = request.header("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // The limit covers the prefix too: 7 characters of "Bearer " plus 128 of token, so 135 in all.
    if (!authorization || !authorization->starts_with(kBearer) ||
        authorization->size() > kBearer.size() + kMaxTokenBytes)
        return answer(401, false, "Unknown device token.");
    const std::string token = authorization->substr(kBearer.size());
    const std::string* last = request.header("Last-Event-ID");
    const auto lastId = eventId(last);
    // `eventId` returns nothing for an absent header and for a malformed one; this line tells them
    // apart. An empty header counts as absent, and the stream then opens without a replay.
    if (last && !last->empty() && !lastId) return answer(400, false, "Malformed Last-Event-ID.");
    auto stream = hub.open(token, lastId);
    if (!stream) return answer(401, false, stream.error());
    return HttpsReply(std::move(*stream));
}

}  // namespace server::web
