#include "server/common/Ledger.h"

namespace server {
namespace {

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
    }
    return "chips";
}

Wallet walletFromName(std::string_view name) {
    for (Wallet w :
         {Wallet::Chips, Wallet::Deposit, Wallet::Cash, Wallet::Diamond, Wallet::Referral})
        if (walletName(w) == name) return w;
    return Wallet::Chips;
}

}  // namespace

std::string_view walletName(Wallet wallet) {
    return column(wallet);
}

Money FeeCharge::total() const {
    Money sum = 0;
    for (const auto& [wallet, amount] : parts) sum += amount;
    return sum;
}

platform::Result<Money> Ledger::changeInTransaction(std::int64_t userId, Wallet wallet,
                                                    Money amount, std::string_view reason,
                                                    std::string_view reference) {
    // The column name comes from the enum above, never from input.
    const std::string read = std::string("SELECT ") + column(wallet) + " FROM users WHERE id = ?";
    auto st = db_.prepare(read);
    if (!st) return platform::Error{st.error()};
    st->bind(1, userId);
    if (st->step() != Statement::Step::Row) return platform::Error{"no such account"};
    const Money balance = st->int64(0);
    st->reset();
    const Money after = balance + amount;
    if (after < 0) return platform::Error{"insufficient balance"};
    const std::string write =
        std::string("UPDATE users SET ") + column(wallet) + " = ? WHERE id = ?";
    auto up = db_.prepare(write);
    if (!up) return platform::Error{up.error()};
    up->bind(1, after).bind(2, userId);
    if (!up->run()) return platform::Error{up->error()};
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
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    auto result = changeInTransaction(userId, wallet, amount, reason, reference);
    if (!result) return result;
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return result;
}

platform::Result<FeeCharge> Ledger::chargeFee(std::int64_t userId, bool cashGame, Money fee,
                                              std::string_view reference) {
    FeeCharge charge{userId, {}};
    if (fee <= 0) return charge;
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    if (!cashGame) {
        if (!changeInTransaction(userId, Wallet::Chips, -fee, "entry fee", reference))
            return platform::Error{"insufficient balance"};
        charge.parts.emplace_back(Wallet::Chips, fee);
    } else {
        auto st = db_.prepare("SELECT deposit, cash FROM users WHERE id = ?");
        if (!st) return platform::Error{st.error()};
        st->bind(1, userId);
        if (st->step() != Statement::Step::Row) return platform::Error{"no such account"};
        const Money deposit = st->int64(0);
        const Money cash = st->int64(1);
        st->reset();
        if (deposit + cash < fee) return platform::Error{"insufficient balance"};
        const Money fromDeposit = std::min(deposit, fee);
        const Money fromCash = fee - fromDeposit;
        if (fromDeposit > 0) {
            if (!changeInTransaction(userId, Wallet::Deposit, -fromDeposit, "entry fee", reference))
                return platform::Error{"insufficient balance"};
            charge.parts.emplace_back(Wallet::Deposit, fromDeposit);
        }
        if (fromCash > 0) {
            if (!changeInTransaction(userId, Wallet::Cash, -fromCash, "entry fee", reference))
                return platform::Error{"insufficient balance"};
            charge.parts.emplace_back(Wallet::Cash, fromCash);
        }
    }
    if (!tx.commit()) return platform::Error{"cannot commit"};
    return charge;
}

void Ledger::refund(const FeeCharge& charge, std::string_view reference) {
    for (const auto& [wallet, amount] : charge.parts)
        (void)change(charge.userId, wallet, amount, "entry fee refund", reference);
}

std::vector<LedgerEntry> Ledger::entriesOf(std::int64_t userId) {
    std::vector<LedgerEntry> entries;
    auto st = db_.prepare(
        "SELECT account, amount, balance_after, reason, reference FROM ledger WHERE user_id = ? "
        "ORDER BY id");
    if (!st) return entries;
    st->bind(1, userId);
    while (st->step() == Statement::Step::Row) {
        entries.push_back({userId, walletFromName(st->text(0)), st->int64(1), st->int64(2),
                           st->text(3), st->text(4)});
    }
    st->reset();
    return entries;
}

}  // namespace server
