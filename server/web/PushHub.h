#pragma once
// The push channel of the web server, a local stand-in with the model of a
// cloud messaging service: a device gets a token, follows topics, and holds
// a stream open (Server-Sent Events, `text/event-stream`) on which its
// messages arrive, each as one event whose id is the message's number and
// whose data is the message's JSON. A stream opens with the reconnection
// time and the id the channel stands at (an event without data), so that a
// client knows where to resume even before its first message. Delivery is
// at least once: a client that reconnects with the last id it saw
// (`Last-Event-ID`) first gets every message for it sent after that id,
// then the new ones; the client drops an id it has seen.
//
// Messages are stored (PushStore) by whoever sends them, this process or
// another (`ludo-backend push send`); the hub's own thread looks for new
// ones every `pollEvery` (at once when this process sends) and writes each
// to the streams it is for. Every `heartbeatEvery` each stream gets a
// comment line, so that a dead connection is noticed at both ends. The hub
// has its own database connection. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/PushStore.h"
#include "server/web/ReplyStream.h"

namespace server::web {

struct PushHubSettings {
    std::chrono::milliseconds pollEvery{20};
    std::chrono::milliseconds heartbeatEvery{15000};
    // What a client should wait before it reconnects (the stream's `retry`).
    std::chrono::milliseconds clientRetry{2000};
    // Messages a reconnecting client is sent at most from before it came.
    int maxReplay = 500;
};

class PushHub {
  public:
    PushHub(std::unique_ptr<Database> db, WallClock clock, PushHubSettings settings = {});
    ~PushHub();
    PushHub(const PushHub&) = delete;
    PushHub& operator=(const PushHub&) = delete;

    // Starts the delivery thread.
    void start();
    // Ends every stream and the thread.
    void stop();

    // A new device token, or `previous` again while it is a device's.
    platform::Result<std::string> issueToken(const std::string& previous);
    // Error when the token names no device or the topic is no topic name.
    platform::Status subscribe(const std::string& token, const std::string& topic);
    // The device's stream: what it missed since `lastEventId` (when given),
    // then whatever comes. Error when the token names no device.
    platform::Result<std::shared_ptr<ReplyStream>> open(const std::string& token,
                                                        std::optional<std::int64_t> lastEventId);
    // Stores a message and has it delivered at once; the ids it got.
    platform::Result<std::vector<std::int64_t>> send(const PushTarget& target,
                                                     const PushContent& content);

    std::size_t openStreams() const;

  private:
    struct Device {
        std::string tokenHash;
        std::set<std::string> topics;
        std::shared_ptr<ReplyStream> stream;
    };

    bool isFor(const Device& device, const PushMessage& message) const;
    void run();
    void deliverNew();
    void heartbeat();

    std::unique_ptr<Database> db_;
    PushStore store_;
    PushHubSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Device> devices_;
    std::int64_t delivered_ = 0;  // the last message id written out
    bool stopping_ = false;
    bool pending_ = false;  // this process stored a message
    std::thread thread_;
};

// One event of the stream: "id: N", the JSON on one "data:" line.
std::string pushEvent(const PushMessage& message);

}  // namespace server::web
