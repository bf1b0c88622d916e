/*
 * Names the dependency states and turns a push event's JSON into a `PushMessage`. A wrong overall
 * shape gives no message, while a missing or mistyped text only becomes empty or is left out.
 */
#include "platform/messaging/PushMessaging.h"

#include <nlohmann/json.hpp>

namespace platform::messaging {

const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

std::optional<PushMessage> readPushMessage(std::string_view json, std::string messageId) {
    // The last argument turns exceptions off: broken JSON comes back as a discarded value.
    const auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    PushMessage message;
    message.messageId = std::move(messageId);
    const auto text = [](const nlohmann::json& o, const char* key) {
        const auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (const auto n = j.find("notification"); n != j.end()) {
        // A part that is present but not an object, null included, rejects the whole message.
        if (!n->is_object()) return std::nullopt;
        message.notification = PushNotification{text(*n, "title"), text(*n, "body")};
    }
    if (const auto d = j.find("data"); d != j.end()) {
        if (!d->is_object()) return std::nullopt;
        // Created before the loop, so "data": {} gives an empty map, distinct from no data at all.
        auto& data = message.data.emplace();
        for (const auto& [key, value] : d->items()) {
            if (value.is_string()) data[key] = value.get<std::string>();
        }
    }
    return message;
}

}  // namespace platform::messaging
