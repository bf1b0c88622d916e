/*
 * Hands stored messages to the open device streams, with one mutex over the store, the device list
 * and `delivered_`, the point up to which messages have been written out. `send` just stores a
 * message and wakes the thread in `run`; that thread reads whatever lies after `delivered_`, so
 * messages of this and other processes take the same path. `open` joins a device under the same
 * mutex, which makes replayed and live messages meet exactly at `delivered_`. Nothing is delivered
 * until `start` is called.
 */
#include "server/web/PushHub.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace server::web {

namespace {

constexpr const char* kEventStream = "text/event-stream";
constexpr int kBatch = 500;

}  // namespace

std::string pushEvent(const PushMessage& message) {
    // The payload is compact JSON: no line breaks, so one data line.
    return "id: " + std::to_string(message.id) + "\ndata: " + message.payload + "\n\n";
}

// `db` must not be null: the store is built on `*db_`, which works because `db_` is declared, and
// so initialised, before `store_`.
PushHub::PushHub(std::unique_ptr<Database> db, WallClock clock, PushHubSettings settings)
    : db_(std::move(db)), store_(*db_, std::move(clock)), settings_(settings) {
    // Messages stored before this start are not delivered as new ones; a device gets them through
    // the replay in `open`.
    delivered_ = store_.lastId();
}

PushHub::~PushHub() {
    stop();
}

void PushHub::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void PushHub::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& device : devices_) device.stream->finish();
        devices_.clear();
    }
    // The lock is released by now: `run` needs the mutex to see `stopping_` and leave, so joining
    // while holding it would hang.
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

platform::Result<std::string> PushHub::issueToken(const std::string& previous) {
    std::lock_guard lock(mutex_);
    if (!previous.empty() && store_.knows(pushTokenHash(previous))) return previous;
    return store_.issueToken();
}

platform::Status PushHub::subscribe(const std::string& token, const std::string& topic) {
    if (!validPushTopic(topic)) return platform::Error{"Not a topic name."};
    const std::string hash = pushTokenHash(token);
    std::lock_guard lock(mutex_);
    if (!store_.knows(hash)) return platform::Error{"Unknown device token."};
    if (auto st = store_.subscribe(hash, topic); !st) return st;
    // `isFor` reads the topics held in memory, so a stream that is already open must learn of the
    // new topic here; later streams load it from the store.
    for (auto& device : devices_) {
        if (device.tokenHash == hash) device.topics.insert(topic);
    }
    return platform::success();
}

platform::Result<std::shared_ptr<ReplyStream>> PushHub::open(
    const std::string& token, std::optional<std::int64_t> lastEventId) {
    const std::string hash = pushTokenHash(token);
    std::lock_guard lock(mutex_);
    if (stopping_) return platform::Error{"The push channel is closing."};
    if (!store_.knows(hash)) return platform::Error{"Unknown device token."};
    Device device{hash, {}, std::make_shared<ReplyStream>(kEventStream)};
    for (auto& topic : store_.topics(hash)) device.topics.insert(std::move(topic));
    std::string opening = "retry: " + std::to_string(settings_.clientRetry.count()) + "\n\n";
    // Under the lock the delivery thread writes nothing: the missed
    // messages up to `delivered_` come from here, the later ones from it.
    if (lastEventId && *lastEventId < delivered_) {
        // The replay reaches back at most `maxReplay` ids. With `delivered_` at 1200, a limit of
        // 500 and a last id of 100, it starts after 700, not after 100.
        const std::int64_t from = std::max(*lastEventId, delivered_ - settings_.maxReplay);
        for (const auto& message : store_.after(from, settings_.maxReplay)) {
            if (message.id > delivered_) break;
            if (isFor(device, message)) opening += pushEvent(message);
        }
    }
    // Where the channel stands, as an event without data: a client that
    // reconnects before any message came for it resumes from here too.
    opening += "id: " + std::to_string(delivered_) + "\n\n";
    device.stream->write(opening);
    auto stream = device.stream;
    // A device holds one stream: a new one replaces the old.
    for (auto& other : devices_) {
        if (other.tokenHash == hash) other.stream->finish();
    }
    // This must come before the new device is added, as both carry the same hash. The old
    // connection may still hold its finished stream and write out what is queued there.
    std::erase_if(devices_, [&](const Device& d) { return d.tokenHash == hash; });
    devices_.push_back(std::move(device));
    return stream;
}

platform::Result<std::vector<std::int64_t>> PushHub::send(const PushTarget& target,
                                                          const PushContent& content) {
    platform::Result<std::vector<std::int64_t>> ids = platform::Error{"not sent"};
    {
        std::lock_guard lock(mutex_);
        ids = store_.send(target, content);
        // Set under the mutex, so a wake-up sent while the thread is busy is not lost: the thread
        // finds the flag before it waits again.
        pending_ = true;
    }
    wake_.notify_all();
    return ids;
}

std::size_t PushHub::openStreams() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        devices_.begin(), devices_.end(), [](const Device& d) { return !d.stream->gone(); }));
}

bool PushHub::isFor(const Device& device, const PushMessage& message) const {
    // A message addressed to a device goes to that device alone, whatever its topic; the topic
    // counts only when no device is named.
    if (!message.device.empty()) return message.device == device.tokenHash;
    return device.topics.contains(message.topic);
}

void PushHub::deliverNew() {
    for (;;) {
        const auto messages = store_.after(delivered_, kBatch);
        for (const auto& message : messages) {
            const std::string event = pushEvent(message);
            for (const auto& device : devices_) {
                if (isFor(device, message)) device.stream->write(event);
            }
            delivered_ = message.id;
        }
        // A full batch may mean that more are waiting, so the loop reads on; 500 new messages take
        // a second, empty read to finish.
        if (static_cast<int>(messages.size()) < kBatch) return;
    }
}

void PushHub::heartbeat() {
    // The write doubles as the test for a dead stream: one that is cut, detached or finished
    // returns false and is dropped. Clients ignore a line that starts with a colon.
    std::erase_if(devices_, [](const Device& d) { return !d.stream->write(":\n\n"); });
}

void PushHub::run() {
    auto nextBeat = std::chrono::steady_clock::now() + settings_.heartbeatEvery;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The wait gives up the mutex, which lets `open`, `send` and `subscribe` in. A timeout
        // goes on to `deliverNew` as well; that is how messages stored by another process are
        // found.
        wake_.wait_for(lock, settings_.pollEvery, [this] { return stopping_ || pending_; });
        if (stopping_) break;
        pending_ = false;
        deliverNew();
        if (std::chrono::steady_clock::now() >= nextBeat) {
            heartbeat();
            nextBeat = std::chrono::steady_clock::now() + settings_.heartbeatEvery;
        }
    }
}

}  // namespace server::web
