/*
 * Keeps one count per address: each successful take() needs one release(), which drops the entry
 * at zero, so departed addresses take no room.
 */
#include "server/game/AddressCounts.h"

namespace server::game {

bool AddressCounts::take(const std::string& address) {
    int& count = open_[address];
    if (count >= maxPerAddress_) return false;
    ++count;
    return true;
}

void AddressCounts::release(const std::string& address) {
    auto it = open_.find(address);
    if (it == open_.end()) return;
    if (--it->second <= 0) open_.erase(it);
}

}  // namespace server::game
