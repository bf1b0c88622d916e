#pragma once
// The backend's periodic chores, on a thread of their own: today the
// anonymising of accounts whose restore window has passed
// (AccountLifecycle), once at start and then every `every`. The chore opens
// its own database connection each time. `start` / `stop` from one
// controlling thread; `stop` (also on destruction) ends the thread at once.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"

namespace server::backend {

class Housekeeping {
  public:
    // `webDataFolder` is the web server's data folder (its "upload/" and
    // "kyc/" folders).
    Housekeeping(std::string databasePath, std::filesystem::path webDataFolder,
                 std::chrono::milliseconds every = std::chrono::hours(1));
    ~Housekeeping();
    Housekeeping(const Housekeeping&) = delete;
    Housekeeping& operator=(const Housekeeping&) = delete;

    void start();
    void stop();

    // One round over `databasePath` at the time `clock` says; the number of
    // accounts anonymised.
    static platform::Result<int> runOnce(const std::string& databasePath,
                                         const std::filesystem::path& webDataFolder,
                                         WallClock clock);

  private:
    std::string databasePath_;
    std::filesystem::path webDataFolder_;
    std::chrono::milliseconds every_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server::backend
