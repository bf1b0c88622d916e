/*
 * Changes the wallet balances in `users` and writes a `ledger` row for each change. The public
 * writers open a transaction, call `changeInTransaction` once per wallet and commit last, so a
 * failure on the way returns before the commit. Amounts are signed: negative takes money out,
 * positive puts it in. The reason and reference on each row carry meaning later: `creditOnce` uses
 * them to recognise a repeated credit, and `unsettledFees` to set refunds against fees.
 */
#include "server/common/Ledger.h"

namespace server {
namespace {

// The same word names the column in `users` and the `account` value in `ledger`. Renaming one
// would leave older ledger rows that `walletFromName` no longer recognises.
const char* column(Wallet wallet) {
    switch (wallet) {
        case Wallet::Chips:
            return "chips";
        case Wallet::Deposit:
            return "deposit";
        case Wallet::Cash:
            return "cash";
        case Wallet::Diamond:
            return "diamond";
        case Wallet::Referral:
            return "referral";
        case Wallet::Held:
            return "held";
    }
    return "chips";
}

// `unsettledFees` matches rows by these two texts, so a changed wording would hide the fees
// already recorded.
constexpr const char* kFee = "entry fee";
constexpr const char* kFeeRefund = "entry fee refund";

}  // namespace

std::string_view walletName(Wallet wallet) {
    return column(wallet);
}

// A new wallet has to be added to this list as well as to `column`. Otherwise `unsettledFees`
// skips its rows and `entriesOf` shows them as Chips.
std::optional<Wallet> walletFromName(std::string_view name) {
    for (Wallet w : {Wallet::Chips, Wallet::Deposit, Wallet::Cash, Wallet::Diamond,
                     Wallet::Referral, Wallet::Held})
        if (walletName(w) == name) return w;
    return std::nullopt;
}

// Gives 0 for a charge without parts, as a free game has.
Money FeeCharge::total() const {
    Money sum = 0;
    for (const auto& [wallet, amount] : parts) sum += amount;
    return sum;
}

// Does the work of every balance change and returns the new balance. The caller must hold an open
// transaction and commit it. With a balance of 500, an amount of -200 stores 300 and logs -200
// with 300 after it; -600 would leave -100 and is refused before anything is written.
platform::Result<Money> Ledger::changeInTransaction(std::int64_t userId, Wallet wallet,
                                                    Money amount, std::string_view reason,
                                                    std::string_view reference) {
    // The column name comes from the enum above, never from input. The row
    // stays locked to the commit: a concurrent change of the same account
    // waits, then reads the balance this one leaves.
    const std::string read = std::string("SELECT ") + column(wallet) + " FROM users WHERE id = ?" +
                             db_.dialect().lockRows;
    auto st = db_.prepare(read);
    if (!st) return platform::Error{st.error()};
    st->bind(1, userId);
    if (st->step() != Statement::Step::Row) return platform::Error{"no such account"};
    const Money balance = st->int64(0);
    st->reset();
    const Money after = balance + amount;
    // Exactly zero is allowed, so a wallet can be emptied.
    if (after < 0) return platform::Error{"insufficient balance"};
    // Writes the computed balance, not a difference, which is right only while the row lock keeps
    // the balance read above current.
    const std::string write =
        std::string("UPDATE users SET ") + column(wallet) + " = ? WHERE id = ?";
    auto up = db_.prepare(write);
    if (!up) return platform::Error{up.error()};
    up->bind(1, after).bind(2, userId);
    if (!up->run()) return platform::Error{up->error()};
    // Being in the same transaction as the update, this row and the new balance are committed
    // together.
    auto row = db_.prepare(
        "INSERT INTO ledger (user_id, account, amount, balance_after, reason, reference, "
        "created_at) VALUES (?,?,?,?,?,?,?)");
    if (!row) return platform::Error{row.error()};
    row->bind(1, userId).bind(2, walletName(wallet)).bind(3, amount).bind(4, after);
    row->bind(5, reason).bind(6, reference).bind(7, clock_());
    if (!row->run()) return platform::Error{row->error()};
    return after;
}

platform::Result<Money> Ledger::change(std::int64_t userId, Wallet wallet, Money amount,
                                       std::string_view reason, std::string_view reference) {
    // The empty function means there is no extra step before the commit.
    return changeTogether(userId, wallet, amount, reason, reference, {});
}

// `alongside` runs after the balance change and before the commit. An error from it ends the call
// without committing, so the caller's own writes on this database can stand or fall with the
// money.
platform::Result<Money> Ledger::changeTogether(std::int64_t userId, Wallet wallet, Money amount,
                                               std::string_view reason, std::string_view reference,
                                               const std::function<platform::Status()>& alongside) {
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    auto result = changeInTransaction(userId, wallet, amount, reason, reference);
    if (!result) return result;
    if (alongside) {
        if (platform::Status done = alongside(); !done) return platform::Error{done.error()};
    }
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return result;
}

// The credit is known by user, wallet, reason and reference; the amount is not compared. A repeat
// with the same four writes nothing and returns the present balance as a success, so a caller may
// simply try again.
platform::Result<Money> Ledger::creditOnce(std::int64_t userId, Wallet wallet, Money amount,
                                           std::string_view reason, std::string_view reference) {
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    // The account's row first: two writers of the same credit meet here,
    // and the second sees the first one's ledger row once it may go on.
    auto balance = db_.prepare(std::string("SELECT ") + column(wallet) +
                               " FROM users WHERE id = ?" + db_.dialect().lockRows);
    if (!balance) return platform::Error{balance.error()};
    balance->bind(1, userId);
    if (balance->step() != Statement::Step::Row) return platform::Error{"no such account"};
    const Money current = balance->int64(0);
    balance->reset();
    // Must come after the locking read above: counted earlier, two writers could both find no row
    // and both credit.
    auto seen = db_.prepare(
        "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND account = ? AND reason = ? AND "
        "reference = ?");
    if (!seen) return platform::Error{seen.error()};
    seen->bind(1, userId).bind(2, walletName(wallet)).bind(3, reason).bind(4, reference);
    if (seen->step() != Statement::Step::Row) return platform::Error{seen->error()};
    const bool credited = seen->int64(0) > 0;
    seen->reset();
    if (credited) return current;
    auto result = changeInTransaction(userId, wallet, amount, reason, reference);
    if (!result) return result;
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return result;
}

// Takes the money out first, so a shortage ends the move before the other wallet is touched. Both
// changes share one transaction and leave two ledger rows with the same reason and reference.
platform::Status Ledger::move(std::int64_t userId, Wallet from, Wallet to, Money amount,
                              std::string_view reason, std::string_view reference) {
    // A negative amount would turn the move around and draw on `to`, so it is refused along with
    // zero.
    if (amount <= 0) return platform::Error{"nothing to move"};
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    if (auto out = changeInTransaction(userId, from, -amount, reason, reference); !out)
        return platform::Error{out.error()};
    if (auto in = changeInTransaction(userId, to, amount, reason, reference); !in)
        return platform::Error{in.error()};
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return platform::success();
}

// Wallet and amount play no part: an entry in any wallet counts, whether credit or debit.
bool Ledger::hasEntry(std::int64_t userId, std::string_view reason, std::string_view reference) {
    auto st = db_.prepare(
        "SELECT 1 FROM ledger WHERE user_id = ? AND reason = ? AND reference = ? LIMIT 1");
    if (!st) return false;
    st->bind(1, userId).bind(2, reason).bind(3, reference);
    const bool found = st->step() == Statement::Step::Row;
    st->reset();
    return found;
}

// Adds up the ledger rows and does not look at the balance in `users`. COALESCE turns the NULL
// that SUM gives for no rows into 0.
Money Ledger::total(std::int64_t userId, Wallet wallet) {
    auto st = db_.prepare(
        "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE user_id = ? AND account = ?");
    if (!st) return 0;
    st->bind(1, userId).bind(2, walletName(wallet));
    const Money sum = st->step() == Statement::Step::Row ? st->int64(0) : 0;
    st->reset();
    return sum;
}

// A chips game is paid from Chips alone, a cash game from Deposit first and then Cash. The
// returned parts record how much came from which wallet, so that `refund` can put it back there.
platform::Result<FeeCharge> Ledger::chargeFee(std::int64_t userId, bool cashGame, Money fee,
                                              std::string_view reference) {
    FeeCharge charge{userId, {}};
    // A free game gives a charge without parts and no ledger rows; `refund` accepts it and does
    // nothing.
    if (fee <= 0) return charge;
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    if (!cashGame) {
        if (!changeInTransaction(userId, Wallet::Chips, -fee, kFee, reference))
            return platform::Error{"insufficient balance"};
        charge.parts.emplace_back(Wallet::Chips, fee);
    } else {
        // One locking read covers both wallets, so the split below rests on balances that belong
        // together.
        auto st = db_.prepare(std::string("SELECT deposit, cash FROM users WHERE id = ?") +
                              db_.dialect().lockRows);
        if (!st) return platform::Error{st.error()};
        st->bind(1, userId);
        if (st->step() != Statement::Step::Row) return platform::Error{"no such account"};
        const Money deposit = st->int64(0);
        const Money cash = st->int64(1);
        st->reset();
        if (deposit + cash < fee) return platform::Error{"insufficient balance"};
        // With a deposit of 30, cash of 50 and a fee of 40, the deposit gives 30 and cash the
        // other 10. The check above ensures that cash can cover its share.
        const Money fromDeposit = std::min(deposit, fee);
        const Money fromCash = fee - fromDeposit;
        // A share of zero is left out, which avoids empty ledger rows and empty parts.
        if (fromDeposit > 0) {
            if (!changeInTransaction(userId, Wallet::Deposit, -fromDeposit, kFee, reference))
                return platform::Error{"insufficient balance"};
            charge.parts.emplace_back(Wallet::Deposit, fromDeposit);
        }
        if (fromCash > 0) {
            if (!changeInTransaction(userId, Wallet::Cash, -fromCash, kFee, reference))
                return platform::Error{"insufficient balance"};
            charge.parts.emplace_back(Wallet::Cash, fromCash);
        }
    }
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return charge;
}

// Credits each part to the wallet it came from, all in one transaction. Each call credits the
// parts again, so a charge should be passed in once.
platform::Status Ledger::refund(const FeeCharge& charge, std::string_view reference) {
    if (charge.parts.empty()) return platform::success();
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    for (const auto& [wallet, amount] : charge.parts)
        if (auto done = changeInTransaction(charge.userId, wallet, amount, kFeeRefund, reference);
            !done)
            return platform::Error{done.error()};
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return platform::success();
}

// Fee rows are negative and refund rows positive, so their sum per user and wallet is what is
// still held: -100 and +100 give 0 and drop out, while -100 alone remains as a part of 100.
platform::Result<std::vector<FeeCharge>> Ledger::unsettledFees(std::string_view reference) {
    std::vector<FeeCharge> fees;
    auto st = db_.prepare(
        "SELECT user_id, account, SUM(amount) FROM ledger WHERE reference = ? AND reason IN (?, ?) "
        "GROUP BY user_id, account HAVING SUM(amount) < 0 ORDER BY user_id, account");
    if (!st) return platform::Error{st.error()};
    st->bind(1, reference).bind(2, std::string_view(kFee)).bind(3, std::string_view(kFeeRefund));
    Statement::Step step;
    // The last step is kept to tell a failed read from the end of the rows; a partial list is
    // reported as an error.
    while ((step = st->step()) == Statement::Step::Row) {
        const auto wallet = walletFromName(st->text(1));
        if (!wallet) continue;
        const std::int64_t user = st->int64(0);
        // Rows arrive sorted by user, so comparing with the last charge is enough to gather one
        // person's wallets into one `FeeCharge`.
        if (fees.empty() || fees.back().userId != user) fees.push_back({user, {}});
        // The sign is turned so that parts are positive, as in `chargeFee`, and the charge can go
        // straight to `refund`.
        fees.back().parts.emplace_back(*wallet, -st->int64(2));
    }
    st->reset();
    if (step == Statement::Step::Failed) return platform::Error{st->error()};
    return fees;
}

// Ordered by row id. An account name that is not recognised is shown as Chips, and a query that
// cannot be prepared gives an empty list.
std::vector<LedgerEntry> Ledger::entriesOf(std::int64_t userId) {
    std::vector<LedgerEntry> entries;
    auto st = db_.prepare(
        "SELECT account, amount, balance_after, reason, reference FROM ledger WHERE user_id = ? "
        "ORDER BY id");
    if (!st) return entries;
    st->bind(1, userId);
    while (st->step() == Statement::Step::Row) {
        entries.push_back({userId, walletFromName(st->text(0)).value_or(Wallet::Chips),
                           st->int64(1), st->int64(2), st->text(3), st->text(4)});
    }
    st->reset();
    return entries;
}

}  // namespace server
