#include "server/backend/Housekeeping.h"

#include "platform/core/Log.h"
#include "server/common/AccountLifecycle.h"
#include "server/common/Database.h"

namespace server::backend {

Housekeeping::Housekeeping(std::string databasePath, std::filesystem::path webDataFolder,
                           std::chrono::milliseconds every)
    : databasePath_(std::move(databasePath)),
      webDataFolder_(std::move(webDataFolder)),
      every_(every) {}

Housekeeping::~Housekeeping() {
    stop();
}

platform::Result<int> Housekeeping::runOnce(const std::string& databasePath,
                                            const std::filesystem::path& webDataFolder,
                                            WallClock clock) {
    auto db = Database::open(databasePath);
    if (!db) return platform::Error{db.error()};
    AccountStore accounts(**db, clock, 1);
    return AccountLifecycle(**db, accounts, clock)
        .anonymiseExpired({webDataFolder / "upload" / "image", webDataFolder / "kyc"});
}

void Housekeeping::start() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            auto done = runOnce(databasePath_, webDataFolder_, systemWallClock());
            if (!done) {
                platform::Log::error("housekeeping: " + done.error());
            } else if (*done > 0) {
                platform::Log::info("housekeeping: " + std::to_string(*done) +
                                    " deleted accounts anonymised");
            }
            lock.lock();
            wake_.wait_for(lock, every_, [this] { return stopping_; });
        }
    });
}

void Housekeeping::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

}  // namespace server::backend
