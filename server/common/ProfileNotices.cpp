#include "server/common/ProfileNotices.h"

#include <algorithm>

namespace server {

platform::Status ProfileNotices::add(std::int64_t userId) {
    auto st = db_.prepare("INSERT INTO profile_notices (user_id, created_at) VALUES (?, ?)");
    if (!st) return platform::Error{st.error()};
    st->bind(1, userId).bind(2, clock_());
    if (!st->run()) return platform::Error{st->error()};
    return platform::success();
}

std::vector<std::int64_t> ProfileNotices::take() {
    // Read without a write lock (the game server asks often); a notice
    // written meanwhile has a higher id and waits for the next call.
    std::vector<std::int64_t> users;
    auto st = db_.prepare("SELECT id, user_id FROM profile_notices ORDER BY id");
    if (!st) return users;
    std::int64_t last = 0;
    while (st->step() == Statement::Step::Row) {
        last = st->int64(0);
        const std::int64_t user = st->int64(1);
        if (std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
    }
    st->reset();
    if (users.empty()) return users;
    auto clear = db_.prepare("DELETE FROM profile_notices WHERE id <= ?");
    if (!clear) return {};
    clear->bind(1, last);
    // Should the removal fail, the same people are refreshed again: harmless.
    (void)clear->run();
    return users;
}

}  // namespace server
