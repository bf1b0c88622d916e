#pragma once
// The device's push messaging client, shaped like a cloud messaging
// service's: a check of what it needs (available or not), a registration
// token handed over whenever it is issued or refreshed, incoming messages,
// and topics to follow. `SsePushMessaging` is the desktop's, over the
// reference backend's push channel; a phone build puts the platform's own
// client behind the same calls; tests use a scripted one. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace platform::messaging {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableOther };

const char* dependencyStatusName(DependencyStatus status);

struct PushNotification {
    std::string Title;
    std::string Body;
};

struct PushMessage {
    std::string messageId;
    std::optional<PushNotification> notification;
    std::optional<std::map<std::string, std::string>> data;
};

// The message of one event of the push channel: its JSON `{"notification":
// {"title", "body"}, "data": {key: text}}` (both parts optional; data
// values that are not texts are left out). None for anything else.
std::optional<PushMessage> readPushMessage(std::string_view json, std::string messageId);

class PushMessaging {
  public:
    virtual ~PushMessaging() = default;

    // Checks (and where it can, fixes) what the client needs; `done` is
    // called once, on a later frame. Messaging starts once it is available.
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void subscribe(const std::string& topic) = 0;

    // The current registration token, each time one is issued or refreshed.
    Event<const std::string&> tokenReceived;
    // Each message, once (duplicates of a message id are dropped).
    Event<const PushMessage&> messageReceived;
};

}  // namespace platform::messaging
