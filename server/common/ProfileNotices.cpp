#include "server/common/ProfileNotices.h"

namespace server {

platform::Status ProfileNotices::add(std::int64_t userId) {
    auto st = db_.prepare(
        "INSERT INTO profile_notices (user_id, created_at) VALUES (?, ?) "
        "ON CONFLICT(user_id) DO NOTHING");
    if (!st) return platform::Error{st.error()};
    if (!st->bind(1, userId).bind(2, clock_()).run()) return platform::Error{st->error()};
    return platform::success();
}

std::vector<std::int64_t> ProfileNotices::take() {
    std::vector<std::int64_t> users;
    Transaction tx(db_);
    if (!tx.ok()) return users;
    auto st = db_.prepare("SELECT user_id FROM profile_notices ORDER BY created_at, user_id");
    if (!st) return users;
    while (st->step() == Statement::Step::Row) users.push_back(st->int64(0));
    st->reset();
    if (users.empty()) return users;
    auto clear = db_.prepare("DELETE FROM profile_notices");
    if (!clear || !clear->run() || !tx.commit()) return {};
    return users;
}

}  // namespace server
