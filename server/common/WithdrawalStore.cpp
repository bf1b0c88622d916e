/*
 * Keeps each withdrawal request and the money behind it in step: a status change and its ledger
 * move share one transaction. request() inserts the row and moves the amount from Cash to Held.
 * Later changes go through step(), which the public methods call with the allowed old statuses,
 * the new one and what becomes of the held money. With 500 in Cash, a request of 300 leaves 200
 * there and 300 held; returning it gives 500 and 0, paying it 200 and 0.
 */
#include "server/common/WithdrawalStore.h"

#include <algorithm>

#include "server/common/Ledger.h"
#include "server/common/ProfileNotices.h"

namespace server {

namespace {

// read() takes these by position, so the order here, there and in the fields of Withdrawal must
// change together.
constexpr const char* kColumns = "id, user_id, amount, status, remark, created_at";
constexpr std::size_t kMaxRemark = 500;

Withdrawal read(const Statement& st) {
    return {st.int64(0), st.int64(1), st.int64(2), st.text(3), st.text(4), st.int64(5)};
}

}  // namespace

// Id 42 gives "withdrawal-42". The hold and the later return or payout carry the same text, which
// ties their ledger rows together.
std::string withdrawalReference(std::int64_t id) {
    return "withdrawal-" + std::to_string(id);
}

// Each return before commit() gives up the whole request, so that no row is stored without its
// held amount.
platform::Result<Withdrawal> WithdrawalStore::request(std::int64_t userId, Money amount) {
    if (amount <= 0) return platform::Error{"Please enter amount!"};
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"The request cannot be made now. Please try again."};
    const std::int64_t now = clock_();
    auto st = db_.prepare(
        "INSERT INTO withdrawals (user_id, amount, status, created_at, updated_at) "
        "VALUES (?,?,?,?,?)");
    if (!st) return platform::Error{st.error()};
    st->bind(1, userId).bind(2, amount).bind(3, kPending).bind(4, now).bind(5, now);
    if (!st->run()) return platform::Error{st->error()};
    Withdrawal made{db_.lastInsertId(), userId, amount, std::string(kPending), {}, now};
    // Comes after the insert because the reference needs the new id. A move that fails, as when
    // Cash is short, ends the request here with the inserted row uncommitted.
    if (!Ledger(db_, clock_)
             .move(userId, Wallet::Cash, Wallet::Held, amount, "withdrawal held",
                   withdrawalReference(made.id)))
        return platform::Error{"Your winnings are not enough for this withdrawal."};
    if (!ProfileNotices(db_, clock_).add(userId))
        return platform::Error{"The request cannot be made now. Please try again."};
    if (!tx.commit()) return platform::Error{"The request cannot be made now. Please try again."};
    return made;
}

std::vector<Withdrawal> WithdrawalStore::listOf(std::int64_t userId, int page, int pageSize) {
    std::vector<Withdrawal> out;
    auto st = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM withdrawals WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    if (!st) return out;
    pageSize = std::clamp(pageSize, 1, 100);
    page = std::max(page, 0);
    // Pages count from 0: page 2 of 20 skips 40 rows. The page is widened before multiplying,
    // since a large page number times 100 can overflow an int.
    st->bind(1, userId).bind(2, pageSize).bind(3, static_cast<std::int64_t>(page) * pageSize);
    while (st->step() == Statement::Step::Row) out.push_back(read(*st));
    st->reset();
    return out;
}

std::optional<Withdrawal> WithdrawalStore::find(std::int64_t id) {
    auto st = db_.prepare(std::string("SELECT ") + kColumns + " FROM withdrawals WHERE id = ?");
    if (!st) return std::nullopt;
    st->bind(1, id);
    std::optional<Withdrawal> found;
    if (st->step() == Statement::Step::Row) found = read(*st);
    st->reset();
    return found;
}

std::vector<Withdrawal> WithdrawalStore::withStatus(std::string_view status) {
    std::vector<Withdrawal> out;
    auto st = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM withdrawals WHERE ? = '' OR status = ? ORDER BY id");
    if (!st) return out;
    st->bind(1, status).bind(2, status);
    while (st->step() == Statement::Step::Row) out.push_back(read(*st));
    st->reset();
    return out;
}

platform::Result<Withdrawal> WithdrawalStore::cancel(std::int64_t userId, std::int64_t id) {
    return step(id, userId, {kPending}, kCancelled, "", Funds::Return);
}

// Collects the ids and finishes the query before step() updates the same rows. The outer
// transaction spans all the requests: if one fails, the method returns the error before the outer
// commit.
platform::Result<int> WithdrawalStore::cancelPending(std::int64_t userId, std::string_view remark) {
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"The requests cannot be changed now. Please try again."};
    std::vector<std::int64_t> pending;
    auto st = db_.prepare("SELECT id FROM withdrawals WHERE user_id = ? AND status = ?");
    if (!st) return platform::Error{st.error()};
    st->bind(1, userId).bind(2, kPending);
    while (st->step() == Statement::Step::Row) pending.push_back(st->int64(0));
    st->reset();
    for (const std::int64_t id : pending) {
        if (auto done = step(id, userId, {kPending}, kCancelled, remark, Funds::Return); !done)
            return platform::Error{done.error()};
    }
    if (!tx.commit())
        return platform::Error{"The requests cannot be changed now. Please try again."};
    return static_cast<int>(pending.size());
}

bool WithdrawalStore::underReview(std::int64_t userId) {
    auto st = db_.prepare("SELECT 1 FROM withdrawals WHERE user_id = ? AND status = ? LIMIT 1");
    // Unknown (the query failed) counts as under review: nothing is undone then.
    if (!st) return true;
    st->bind(1, userId).bind(2, kProcessing);
    // Only a normal end without a row means no; a row or an error while stepping gives true.
    const bool none = st->step() == Statement::Step::Done;
    st->reset();
    return !none;
}

// Changes the status alone: the amount stays in Held until pay() or reject().
platform::Result<Withdrawal> WithdrawalStore::process(std::int64_t id, std::string_view remark) {
    return step(id, std::nullopt, {kPending}, kProcessing, remark, Funds::Keep);
}

// Accepts Pending as well, so a request can be paid without process() first.
platform::Result<Withdrawal> WithdrawalStore::pay(std::int64_t id, std::string_view remark) {
    return step(id, std::nullopt, {kPending, kProcessing}, kPaid, remark, Funds::PayOut);
}

platform::Result<Withdrawal> WithdrawalStore::reject(std::int64_t id, std::string_view remark) {
    return step(id, std::nullopt, {kPending, kProcessing}, kRejected, remark, Funds::Return);
}

// Reads, checks and updates the row and moves the money in one transaction, so that the status
// checked is the one replaced. `owner` is set when the change is limited to one person's requests,
// and empty for process(), pay() and reject().
platform::Result<Withdrawal> WithdrawalStore::step(std::int64_t id,
                                                   std::optional<std::int64_t> owner,
                                                   std::vector<std::string_view> from,
                                                   std::string_view to, std::string_view remark,
                                                   Funds funds) {
    if (remark.size() > kMaxRemark) return platform::Error{"The remark is too long."};
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"The request cannot be changed now. Please try again."};
    auto found = find(id);
    // Someone else's request gets the same answer as a missing one.
    if (!found || (owner && found->userId != *owner))
        return platform::Error{"This request does not exist."};
    // Paid, Rejected and Cancelled are in no caller's `from`, which makes them final: a second
    // pay() stops here and does not take the amount twice.
    if (std::find(from.begin(), from.end(), found->status) == from.end())
        return platform::Error{found->status == kPending ? "This request cannot be changed now."
                                                         : "This request is " + found->status +
                                                               " and cannot be changed."};
    auto st = db_.prepare(
        "UPDATE withdrawals SET status = ?, remark = ?, updated_at = ? WHERE id = ? AND status = "
        "?");
    if (!st) return platform::Error{st.error()};
    st->bind(1, to).bind(2, remark).bind(3, clock_()).bind(4, id).bind(5, found->status);
    if (!st->run()) return platform::Error{st->error()};
    Ledger ledger(db_, clock_);
    const std::string reference = withdrawalReference(id);
    if (funds == Funds::Return) {
        if (!ledger.move(found->userId, Wallet::Held, Wallet::Cash, found->amount,
                         "withdrawal returned", reference))
            return platform::Error{"The held amount could not be returned."};
    } else if (funds == Funds::PayOut) {
        // A change with one side only: the amount leaves Held and enters no other wallet.
        if (!ledger.change(found->userId, Wallet::Held, -found->amount, "withdrawal paid",
                           reference))
            return platform::Error{"The held amount could not be paid out."};
    }
    // Keep moves no money, so it adds no notice.
    if (funds != Funds::Keep && !ProfileNotices(db_, clock_).add(found->userId))
        return platform::Error{"The request cannot be changed now. Please try again."};
    if (!tx.commit())
        return platform::Error{"The request cannot be changed now. Please try again."};
    // Brought up to date after the commit, so that the caller gets the new status and remark.
    found->status = std::string(to);
    found->remark = std::string(remark);
    return *found;
}

}  // namespace server
