#pragma once
// Checkpoints of a database file in WAL mode, on a thread of its own over a
// connection of its own, so that the thread that writes (the game server's
// I/O thread) never waits for the disk: its commits only append to the log,
// and this thread copies the log into the file and syncs it, every
// `interval`, without blocking the writer (passive checkpoints).
//
// It is not a writer and never changes data. The writer's connection turns
// its own checkpoints off only once this one runs, and has checked the file
// at its opening (see DatabaseCheck.h), so this connection does not again. start/stop (the
// destructor) from one controlling thread.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Result.h"
#include "server/common/Database.h"

namespace server {

class WalCheckpointer {
  public:
    static platform::Result<std::unique_ptr<WalCheckpointer>> start(
        const std::string& path, std::chrono::milliseconds interval);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  private:
    WalCheckpointer(std::unique_ptr<Database> db, std::chrono::milliseconds interval);
    void run();

    std::unique_ptr<Database> db_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
