#pragma once
// A full disk as SQLite meets it, for the tests: the database may not grow
// past the pages it has (`PRAGMA max_page_count`), and one table is filled
// with the smallest rows it takes until none fits, so that any larger row
// of that table fails with "database or disk is full". `makeRoom` lets the
// database grow again.

#include <gtest/gtest.h>

#include <string>

#include "server/common/Database.h"

// A full disk is simulated on SQLite only: a test of one skips on another
// engine (PostgreSQL's server has a disk of its own).
#define LUDO_SKIP_UNLESS_DISK_CAN_FILL(db)                 \
    if ((db).engine() != ::server::DatabaseEngine::Sqlite) \
    GTEST_SKIP() << "a full disk is simulated on SQLite only"

namespace server::test {

class DiskFull {
  public:
    // `smallestRow` inserts one small row into the table to fill; it may
    // use `?1`, bound to a running number.
    static void fill(Database& db, const std::string& smallestRow) {
        auto pages = db.prepare("PRAGMA page_count");
        ASSERT_TRUE(pages.ok() && pages->step() == Statement::Step::Row);
        const std::string limit = "PRAGMA max_page_count = " + std::to_string(pages->int64(0));
        pages->reset();
        ASSERT_TRUE(db.execFixed(limit.c_str()).ok());
        auto insert = db.prepare(smallestRow);
        ASSERT_TRUE(insert.ok()) << insert.error();
        for (std::int64_t n = 1;; ++n) {
            insert->bind(1, n);
            if (!insert->run()) {
                ASSERT_NE(insert->error().find("full"), std::string::npos) << insert->error();
                return;
            }
            ASSERT_LT(n, 1'000'000) << "the database does not fill up";
        }
    }
    static void makeRoom(Database& db) {
        ASSERT_TRUE(db.execFixed("PRAGMA max_page_count = 1000000").ok());
    }
};

}  // namespace server::test
