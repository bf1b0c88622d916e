/*
 * Works out how long a password try has to wait and keeps the counts behind it. `passwordWait`
 * only reads; `beginPasswordTry` counts the try, and `refund` takes it back from the same
 * counters. `signedIn` remembers recent addresses per account, in memory only, so after a restart
 * no address is known until its next sign-in.
 */
#include "server/game/SignInGuard.h"

#include <algorithm>
#include <cctype>

namespace server::game {

namespace {

constexpr std::size_t kAddressesPerAccount = 4;
constexpr std::size_t kAccountsRemembered = 20000;

// User names compare without regard to case, as the database does.
std::string accountKey(const std::string& userName) {
    std::string key = userName;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

SignInGuard::SignInGuard(const SignInLimits& limits, const platform::Clock& clock)
    : byAccount_(limits.passwordsPerAccount, clock),
      byAddress_(limits.passwordsPerAddress, clock),
      signUps_(limits.signUpsPerAddress, clock) {}

bool SignInGuard::knownAddress(std::int64_t accountId, const std::string& address) const {
    const auto it = knownAddresses_.find(accountId);
    // Id 0 means the name has no account, so such a try also counts against the typed name.
    return accountId != 0 && it != knownAddresses_.end() &&
           std::find(it->second.begin(), it->second.end(), address) != it->second.end();
}

Millis SignInGuard::passwordWait(const std::string& userName, std::int64_t accountId,
                                 const std::string& address) const {
    Millis wait = byAddress_.wait(address);
    // The longer wait wins: 2 seconds for the address and 8 for the account give 8, while a known
    // address waits only the 2.
    if (!knownAddress(accountId, address))
        wait = std::max(wait, byAccount_.wait(accountKey(userName)));
    return wait;
}

SignInGuard::PasswordTry SignInGuard::beginPasswordTry(const std::string& userName,
                                                       std::int64_t accountId,
                                                       const std::string& address) {
    // Whether the try counts for the account is fixed here, so a refund undoes exactly what was
    // counted even if the address becomes known in between.
    PasswordTry attempt{accountKey(userName), address, !knownAddress(accountId, address)};
    byAddress_.count(address);
    if (attempt.countsForAccount) byAccount_.count(attempt.userName);
    return attempt;
}

void SignInGuard::refund(const PasswordTry& attempt) {
    byAddress_.refund(attempt.address);
    if (attempt.countsForAccount) byAccount_.refund(attempt.userName);
}

void SignInGuard::signedIn(std::int64_t accountId, const std::string& address) {
    auto it = knownAddresses_.find(accountId);
    if (it == knownAddresses_.end()) {
        // When the map is full, whichever entry it lists first goes, not necessarily the oldest.
        // That account only loses its exemption until it signs in again.
        if (knownAddresses_.size() >= kAccountsRemembered)
            knownAddresses_.erase(knownAddresses_.begin());
        it = knownAddresses_.emplace(accountId, std::vector<std::string>{}).first;
    }
    auto& addresses = it->second;
    // Removing the address first avoids duplicates: a sign-in from C turns A, B, C into C, A, B. A
    // fifth address pushes out the last one.
    addresses.erase(std::remove(addresses.begin(), addresses.end(), address), addresses.end());
    addresses.insert(addresses.begin(), address);  // the latest first
    if (addresses.size() > kAddressesPerAccount) addresses.resize(kAddressesPerAccount);
}

}  // namespace server::game
