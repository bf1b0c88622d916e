#pragma once
// Every change of a balance, as one ledger row beside the new balance, in one
// transaction: no balance changes without its row, and no balance goes below
// zero. Entry fees of cash games are taken from deposited cash first and then
// from winnings; a refund gives back exactly what the fee took. `Held` keeps
// winnings set aside for a withdrawal until it is paid or given back.
// Not thread-safe: one owner thread. Several connections (threads, processes)
// may change the same accounts at once: each change locks the account's row
// first (SqlDialect::lockRows), so no two changes read the same balance.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

enum class Wallet { Chips, Deposit, Cash, Diamond, Referral, Held };
std::string_view walletName(Wallet wallet);
std::optional<Wallet> walletFromName(std::string_view name);

struct LedgerEntry {
    std::int64_t userId = 0;
    Wallet wallet = Wallet::Chips;
    Money amount = 0;
    Money balanceAfter = 0;
    std::string reason;
    std::string reference;
};

// What an entry fee took, so that a refund can return it.
struct FeeCharge {
    std::int64_t userId = 0;
    std::vector<std::pair<Wallet, Money>> parts;
    Money total() const;
};

class Ledger {
  public:
    Ledger(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    // Adds `amount` (negative: takes it); refused when the balance would drop
    // below zero. Returns the new balance.
    platform::Result<Money> change(std::int64_t userId, Wallet wallet, Money amount,
                                   std::string_view reason, std::string_view reference);
    // The same, with `alongside` (another write over this database) in the
    // same transaction: both are kept, or neither.
    platform::Result<Money> changeTogether(std::int64_t userId, Wallet wallet, Money amount,
                                           std::string_view reason, std::string_view reference,
                                           const std::function<platform::Status()>& alongside);
    // Moves `amount` (above zero) from one wallet to another: two rows, one
    // transaction; refused when `from` holds less.
    platform::Status move(std::int64_t userId, Wallet from, Wallet to, Money amount,
                          std::string_view reason, std::string_view reference);
    // Whether a row with this reason and reference exists (for one person).
    bool hasEntry(std::int64_t userId, std::string_view reason, std::string_view reference);
    // The sum of every row of the wallet: what its balance must be.
    Money total(std::int64_t userId, Wallet wallet);

    // `change`, once for a reason and reference: when this account already
    // has a row of that reason and reference in this wallet, nothing changes
    // and the balance is returned as it is (a prize paid by one process is
    // not paid again by another that ends the same match).
    platform::Result<Money> creditOnce(std::int64_t userId, Wallet wallet, Money amount,
                                       std::string_view reason, std::string_view reference);

    // Entry fee: chips for FUN games (`cashGame` false), deposit then cash
    // for CASH games. Refused without change when the balance is short.
    platform::Result<FeeCharge> chargeFee(std::int64_t userId, bool cashGame, Money fee,
                                          std::string_view reference);
    // Gives back what `charge` took; all of it or, on failure, nothing.
    platform::Status refund(const FeeCharge& charge, std::string_view reference);
    // What the entry fees with this reference took and their refunds have
    // not yet given back, per person (fees and refunds of one match carry
    // its room name as reference); an error when the ledger cannot be read.
    platform::Result<std::vector<FeeCharge>> unsettledFees(std::string_view reference);

    std::vector<LedgerEntry> entriesOf(std::int64_t userId);

  private:
    platform::Result<Money> changeInTransaction(std::int64_t userId, Wallet wallet, Money amount,
                                                std::string_view reason,
                                                std::string_view reference);

    Database& db_;
    WallClock clock_;
};

}  // namespace server
