/*
 * Opens the database for one run, builds the stores on it and branches on the request's action. A
 * list prints one tab-separated line per record and returns 0; the other actions pass the decision
 * on one record to its store and print the outcome. Errors go to the caller's error stream, with 2
 * for an unknown --kind and 1 for the other failures.
 */
#include "server/backend/ReviewCommands.h"

#include <iostream>

#include "server/common/Database.h"
#include "server/common/KycStore.h"
#include "server/common/SupportChatStore.h"
#include "server/common/WithdrawalStore.h"
#include "server/web/Rupees.h"

namespace server::backend {

namespace {

// Falls back to the id, as in "user 42", so a listed record still prints when its account is not
// found.
std::string userNameOf(AccountStore& accounts, std::int64_t id) {
    const auto account = accounts.byId(id);
    return account ? account->userName : "user " + std::to_string(id);
}

// Gives "name=A  n=5" for the fields name "A" and n 5: strings are taken bare, since dump() would
// put them in JSON quotes.
std::string fieldsText(const KycRecord& r) {
    std::string text;
    for (const auto& [key, value] : r.fields.items()) {
        if (!text.empty()) text += "  ";
        text += key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    return text;
}

}  // namespace

int runKycCommand(const std::string& database, const ReviewRequest& request, std::ostream& out,
                  std::ostream& err) {
    auto db = Database::open(database);
    if (!db) {
        err << db.error() << "\n";
        return 1;
    }
    // Accounts are only looked up in this command, so the password iteration count of 1 has no
    // password to work on.
    AccountStore accounts(**db, systemWallClock(), 1);
    KycStore kyc(**db, systemWallClock());
    if (request.action == "list") {
        for (const auto& r : kyc.list(!request.all))
            out << userNameOf(accounts, r.userId) << "\t" << kycKindName(r.kind) << "\t"
                << kycReviewName(r.status) << "\t" << isoTime(r.updatedAt) << "\t" << fieldsText(r)
                << (r.remark.empty() ? "" : "\tremark: " + r.remark) << "\n";
        return 0;
    }
    const auto account = accounts.byUserName(request.user);
    if (!account) {
        err << "no such user: " << request.user << "\n";
        return 1;
    }
    const auto kind = kycKindNamed(request.kind);
    if (!kind) {
        err << "--kind must be pan or bank\n";
        return 2;
    }
    // main lets only list, approve and decline through for kyc, so what is left here is a decline;
    // another action would need its own branch.
    const KycReview decision =
        request.action == "approve" ? KycReview::Approved : KycReview::Decline;
    auto reviewed = kyc.review(account->id, *kind, decision, request.remark);
    if (!reviewed) {
        err << reviewed.error() << "\n";
        return 1;
    }
    out << request.user << " " << kycKindName(*kind) << ": " << kycReviewName(decision) << "\n";
    return 0;
}

int runWithdrawCommand(const std::string& database, const ReviewRequest& request, std::ostream& out,
                       std::ostream& err) {
    auto db = Database::open(database);
    if (!db) {
        err << db.error() << "\n";
        return 1;
    }
    AccountStore accounts(**db, systemWallClock(), 1);
    WithdrawalStore withdrawals(**db, systemWallClock());
    const auto line = [&](const Withdrawal& w) {
        out << w.id << "\t" << userNameOf(accounts, w.userId) << "\t" << web::rupeeText(w.amount)
            << "\t" << w.status << "\t" << isoTime(w.createdAt)
            << (w.remark.empty() ? "" : "\tremark: " + w.remark) << "\n";
    };
    if (request.action == "list") {
        if (request.all) {
            for (const auto& w : withdrawals.withStatus("")) line(w);
        } else {
            // The two open states are fetched apart, so pending requests come before those in
            // processing whatever their dates.
            for (const auto& w : withdrawals.withStatus(WithdrawalStore::kPending)) line(w);
            for (const auto& w : withdrawals.withStatus(WithdrawalStore::kProcessing)) line(w);
        }
        return 0;
    }
    // Starts as an error, which stands unless one of the three actions below replaces it.
    platform::Result<Withdrawal> done = platform::Error{"unknown action " + request.action};
    if (request.action == "process") done = withdrawals.process(request.id, request.remark);
    if (request.action == "pay") done = withdrawals.pay(request.id, request.remark);
    if (request.action == "reject") done = withdrawals.reject(request.id, request.remark);
    if (!done) {
        err << done.error() << "\n";
        return 1;
    }
    line(*done);
    return 0;
}

}  // namespace server::backend
