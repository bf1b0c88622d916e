#pragma once
// The backend's periodic chores, on a thread of their own, once at start
// and then every `every`: the anonymising of accounts whose restore window
// has passed (AccountLifecycle) and the pruning of the push channel's
// records (PushStore::prune: messages past the replay window, devices and
// registrations quiet for `pushDeviceLifetime`). Each round opens its own
// database connection. `start` / `stop` from one
// controlling thread; `stop` (also on destruction) ends the thread at once.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/PushStore.h"

namespace server::backend {

// What one round did.
struct HousekeepingRound {
    int anonymised = 0;
    PushStore::Pruned push;
};

inline constexpr std::chrono::milliseconds kPushDeviceLifetime = std::chrono::days(90);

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

    // One round over `databasePath` at the time `clock` says.
    static platform::Result<HousekeepingRound> runOnce(
        const std::string& databasePath, const std::filesystem::path& webDataFolder,
        WallClock clock, std::chrono::milliseconds pushDeviceLifetime = kPushDeviceLifetime);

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
