/*
 * A background thread runs a round of chores, logs the result, then sleeps until the interval
 * passes or stop() wakes it. A failed round is only logged, and the next one tries again. The
 * mutex guards the stop flag, not the chores.
 */
#include "server/backend/Housekeeping.h"

#include "platform/core/Log.h"
#include "server/common/AccountLifecycle.h"
#include "server/common/Database.h"

namespace server::backend {

namespace {

void report(const HousekeepingRound& round) {
    if (round.anonymised > 0)
        platform::Log::info("housekeeping: " + std::to_string(round.anonymised) +
                            " deleted accounts anonymised");
    const PushStore::Pruned& p = round.push;
    if (p.messages + p.devices + p.registrations > 0)
        platform::Log::info("housekeeping: pruned " + std::to_string(p.messages) +
                            " push messages, " + std::to_string(p.devices) + " quiet devices, " +
                            std::to_string(p.registrations) + " old registrations");
}

}  // namespace

Housekeeping::Housekeeping(std::string databasePath, std::filesystem::path webDataFolder,
                           std::chrono::milliseconds every)
    : databasePath_(std::move(databasePath)),
      webDataFolder_(std::move(webDataFolder)),
      every_(every) {}

Housekeeping::~Housekeeping() {
    stop();
}

platform::Result<HousekeepingRound> Housekeeping::runOnce(
    const std::string& databasePath, const std::filesystem::path& webDataFolder, WallClock clock,
    std::chrono::milliseconds pushDeviceLifetime) {
    auto db = Database::open(databasePath);
    if (!db) return platform::Error{db.error()};
    HousekeepingRound round;
    AccountStore accounts(**db, clock, 1);
    auto anonymised =
        AccountLifecycle(**db, accounts, clock)
            .anonymiseExpired({webDataFolder / "upload" / "image", webDataFolder / "kyc"});
    // An error here ends the round before the pruning.
    if (!anonymised) return platform::Error{anonymised.error()};
    round.anonymised = *anonymised;
    // The cutoff is the current time less the lifetime in milliseconds; the default 90 days are
    // 7,776,000,000.
    auto pruned = PushStore(**db, clock).prune(clock() - pushDeviceLifetime.count());
    if (!pruned) return platform::Error{"push: " + pruned.error()};
    round.push = *pruned;
    return round;
}

void Housekeeping::start() {
    // stop() joins the thread, which makes it no longer joinable, so starting again after a stop
    // works.
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Released for the round so that stop() can set the flag meanwhile; its join still
            // waits for that round to finish.
            lock.unlock();
            auto done = runOnce(databasePath_, webDataFolder_, systemWallClock());
            if (!done) {
                platform::Log::error("housekeeping: " + done.error());
            } else {
                report(*done);
            }
            lock.lock();
            // The predicate catches a stop that came during the round and keeps a spurious wake-up
            // from starting the next round early.
            wake_.wait_for(lock, every_, [this] { return stopping_; });
        }
    });
}

void Housekeeping::stop() {
    {
        // Setting the flag under the lock keeps it from slipping in between the thread's check and
        // its sleep, where the notification would be missed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

}  // namespace server::backend
