/*
 * Copies the write-ahead log into the database file once per interval until the destructor stops
 * the thread, then a last time. A failed checkpoint is logged and tried again at the next
 * interval.
 */
#include "server/common/WalCheckpointer.h"

#include "platform/core/Log.h"

namespace server {

platform::Result<std::unique_ptr<WalCheckpointer>> WalCheckpointer::start(
    const std::string& path, std::chrono::milliseconds interval) {
    auto db = Database::open(path, Database::Checks::Skip);
    if (!db) return platform::Error{db.error()};
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(std::move(*db), interval));
}

// thread_ is the last member, so the mutex and the flag that run() uses exist before it starts.
WalCheckpointer::WalCheckpointer(std::unique_ptr<Database> db, std::chrono::milliseconds interval)
    : db_(std::move(db)), interval_(interval), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before the last checkpoint, so that two threads never use the connection at once.
    thread_.join();
    (void)db_->checkpoint();  // what the last interval wrote
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
        // Unlocked during the disk work, so that the destructor can set stopping_ meanwhile.
        lock.unlock();
        if (auto done = db_->checkpoint(); !done)
            platform::Log::warning("database checkpoint failed: " + done.error());
        lock.lock();
    }
}

}  // namespace server
