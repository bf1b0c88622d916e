#pragma once
// The reviewers' commands of ludo-backend, on the backend's database (the
// running servers see the changes at once; balances reach the players'
// apps with a fresh profile):
//   ludo-backend kyc list [--all]
//   ludo-backend kyc approve|decline --user EMAIL --kind pan|bank [--remark TEXT]
//   ludo-backend withdraw list [--all]
//   ludo-backend withdraw process|pay|reject --id N [--remark TEXT]
// Each prints what it did, or why not on stderr, and returns the exit status.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace server::backend {

struct ReviewRequest {
    std::string action;
    std::string user;
    std::string kind;
    std::int64_t id = 0;
    std::string remark;
    bool all = false;
};

int runKycCommand(const std::string& database, const ReviewRequest& request, std::ostream& out,
                  std::ostream& err);
int runWithdrawCommand(const std::string& database, const ReviewRequest& request, std::ostream& out,
                       std::ostream& err);

}  // namespace server::backend
