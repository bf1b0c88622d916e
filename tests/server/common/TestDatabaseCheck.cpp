// Opening a database file: a new one is made where none was, and a damaged,
// emptied or lost one is refused with the recovery steps, before anything is
// written into it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// Each test works on real files in a directory of its own, and the helpers open and close the
// database themselves, so a test can alter the file while no connection of theirs holds it.
class DatabaseCheckTest : public ::testing::Test {
  public:  // the table of spoiled files below uses these too
    void SetUp() override {
        // The process id keeps parallel runs apart. For a parameterised test the name contains a
        // slash, so the path gains a level, which create_directories makes as well.
        dir = fs::path(::testing::TempDir()) /
              ("dbcheck-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that never reached TearDown may have left under the same name; an old
        // file here would change what open finds.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "ludo.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A database with accounts and ledger rows over several pages, closed.
    void makeFilled() {
        // The handle is local, so the connection closes on return and the callers can then spoil
        // the file. Being declared first, it also outlives the store and the ledger that use it.
        auto db = Database::open(path);
        ASSERT_TRUE(db.ok()) << db.error();
        AccountStore accounts(
            **db, [] { return std::int64_t{1}; }, 1000);
        Ledger ledger(**db, [] { return std::int64_t{1}; });
        auto a = accounts.registerAccount({"ana@example.com", "secret-pw", "Ana", "", "", ""});
        ASSERT_TRUE(a.ok()) << a.error();
        // change accepts the same reference again and again, unlike creditOnce, so this really
        // adds 300 rows.
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(ledger.change(a->id, Wallet::Chips, 100, "test", "room-1-1").ok());
    }
    std::string bytes() const {
        // A file that does not exist reads as an empty string, so the comparison also works for
        // the case where only the log is there.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Writes `data` at `offset` of the database file.
    void overwrite(std::streamoff offset, const std::string& data) {
        // Opening for both reading and writing keeps the rest of the file; output mode alone would
        // cut it to nothing first.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(offset);
        f.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::int64_t rootPage(const std::string& table) {
        auto db = Database::open(path);
        EXPECT_TRUE(db.ok()) << db.error();
        auto st = (*db)->prepare("SELECT rootpage FROM sqlite_schema WHERE name = ?");
        st->bind(1, std::string_view(table));
        EXPECT_EQ(st->step(), Statement::Step::Row);
        return st->int64(0);
    }

    fs::path dir;
    std::string path;
};

TEST_F(DatabaseCheckTest, AMissingFileBecomesANewDatabase) {
    auto db = Database::open(path);
    ASSERT_TRUE(db.ok()) << db.error();
    // Preparing this fails if the table does not exist, so it shows that open also created the
    // schema.
    auto users = (*db)->prepare("SELECT COUNT(*) FROM users");
    ASSERT_TRUE(users.ok()) << users.error();
    db->reset();
    // Opened again, it is an existing database that passes every check.
    makeFilled();
    EXPECT_TRUE(Database::open(path).ok());
}

// One way to spoil a file: `name` becomes the end of the test's name, so it may hold letters and
// digits only, and `says` is a part of the error expected.
struct Refused {
    const char* name;
    std::function<void(DatabaseCheckTest&)> spoil;
    const char* says;
};

class DatabaseRefusalTest : public DatabaseCheckTest,
                            public ::testing::WithParamInterface<Refused> {};

TEST_P(DatabaseRefusalTest, IsRefusedUntouchedWithTheWayToRecover) {
    GetParam().spoil(*this);
    // Read after the spoiling and before the open, so any write to the database file by the
    // refused open shows up in the comparison below.
    const std::string before = bytes();
    auto db = Database::open(path);
    ASSERT_FALSE(db.ok());
    EXPECT_NE(db.error().find(GetParam().says), std::string::npos) << db.error();
    EXPECT_NE(db.error().find(path), std::string::npos) << db.error();
    EXPECT_EQ(bytes(), before);
    // Opening again refuses again: nothing was made in its place.
    EXPECT_FALSE(Database::open(path).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, DatabaseRefusalTest,
    ::testing::Values(
        Refused{"EmptyFile", [](auto& t) { std::ofstream(t.path).flush(); }, "is empty (0 bytes)"},
        Refused{"LogWithoutItsFile", [](auto& t) { std::ofstream(t.path + "-wal") << "log"; },
                "is missing but its log"},
        Refused{"NotADatabase", [](auto& t) { std::ofstream(t.path) << std::string(8192, 'x'); },
                "cannot be read"},
        Refused{"DamagedPage",
                [](auto& t) {
                    t.makeFilled();
                    const auto page = t.rootPage("ledger");
                    // SQLite numbers pages from 1, so page 5 would start at 4 * 4096 = 16384. The
                    // 64 bytes cover the header at the start of the page, without which the
                    // table's tree cannot be read.
                    t.overwrite((page - 1) * 4096, std::string(64, '\xff'));
                },
                "is damaged (quick check"},
        Refused{"IndexGone",
                [](auto& t) {
                    t.makeFilled();
                    auto db = Database::open(t.path);
                    ASSERT_TRUE(db.ok()) << db.error();
                    // Dropping an index leaves a file whose pages are all sound, so this refusal
                    // has to come from comparing the schema, not from the check for damage.
                    ASSERT_TRUE((*db)->execFixed("DROP INDEX ledger_reference").ok());
                },
                "index ledger_reference is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseCheckTest, TheRefusalNamesTheRecoverySteps) {
    // The temporary stream closes at the end of this statement, so the log is on disk before the
    // open.
    std::ofstream(path + "-wal") << "log";
    auto db = Database::open(path);
    ASSERT_FALSE(db.ok());
    for (const char* step : {"backup", ".recover", "-shm"})
        EXPECT_NE(db.error().find(step), std::string::npos) << step;
}

}  // namespace
}  // namespace server
