#pragma once
// Withdrawal requests (`withdrawals`) and the winnings they hold. A request
// moves its amount from the person's winnings (`cash`) to `held` in the
// ledger, in the same transaction as its row; cancelling (by the person,
// while "Pending") or rejecting (by a reviewer) moves it back, paying takes
// it out of `held` for good. Every step asks the game server for a profile
// refresh. A reviewer takes a request on ("ListCreated"), then pays or
// rejects it, with a remark. The rules of who may ask for how much are the
// caller's (see the web server's withdrawal endpoints). Not thread-safe:
// one owner thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

struct Withdrawal {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    Money amount = 0;
    std::string status;
    std::string remark;
    std::int64_t createdAt = 0;
};

class WithdrawalStore {
  public:
    static constexpr std::string_view kPending = "Pending";
    static constexpr std::string_view kProcessing = "ListCreated";
    static constexpr std::string_view kPaid = "Paid";
    static constexpr std::string_view kRejected = "Rejected";
    static constexpr std::string_view kCancelled = "Cancelled";

    WithdrawalStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    // Refused when the winnings are short.
    platform::Result<Withdrawal> request(std::int64_t userId, Money amount);
    // Newest first.
    std::vector<Withdrawal> listOf(std::int64_t userId, int page, int pageSize);
    std::optional<Withdrawal> find(std::int64_t id);
    // Every request of `status` (all when empty), oldest first, for reviewers.
    std::vector<Withdrawal> withStatus(std::string_view status);

    platform::Result<Withdrawal> cancel(std::int64_t userId, std::int64_t id);
    // Cancels every request of `userId` still "Pending", each amount back in
    // the winnings with `remark`; the number cancelled.
    platform::Result<int> cancelPending(std::int64_t userId, std::string_view remark);
    // Whether a reviewer has taken on a request of `userId` that is not yet
    // paid or rejected.
    bool underReview(std::int64_t userId);
    platform::Result<Withdrawal> process(std::int64_t id, std::string_view remark);
    platform::Result<Withdrawal> pay(std::int64_t id, std::string_view remark);
    platform::Result<Withdrawal> reject(std::int64_t id, std::string_view remark);

  private:
    enum class Funds { Keep, Return, PayOut };
    // Moves a request from one of `from` to `to`, with its money as said.
    platform::Result<Withdrawal> step(std::int64_t id, std::optional<std::int64_t> owner,
                                      std::vector<std::string_view> from, std::string_view to,
                                      std::string_view remark, Funds funds);

    Database& db_;
    WallClock clock_;
};

// The ledger reference of a withdrawal's moves.
std::string withdrawalReference(std::int64_t id);

}  // namespace server
