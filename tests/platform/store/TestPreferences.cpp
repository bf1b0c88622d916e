/*
 * Checks the preferences store: typed values, survival of a killed process, sharing between
 * connections and recovery from unusable files. The contract tests run once on SQLite and once in
 * memory, so both stores must behave alike. The remaining tests deal with the file itself, which
 * they spoil, reopen or look for under its set-aside name. Opening is expected to give a usable
 * store even when the file cannot be used.
 */
#include "platform/store/Preferences.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/TempFolder.h"

namespace platform {
namespace {

// Reads the raw bytes without newline translation; a file that cannot be opened gives an empty
// string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, std::string_view data) {
    // The temporary stream closes at the end of the statement, so the data is written out before
    // the caller opens the file.
    std::ofstream(file, std::ios::binary) << data;
}

std::string keyNumber(int i) {
    std::string key = "k";
    key += std::to_string(i);
    return key;
}

// Files beside `file` whose names start with its name followed by ".corrupt-".
std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The suffix "-wal" is SQLite's name for its write-ahead log; skipping it counts a
        // database moved aside with its log as one.
        if (name.starts_with(prefix) && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    return found;
}

// Every behaviour of the interface, on both stores.
class PreferencesContract : public testing::TestWithParam<const char*> {
  protected:
    // The parameter is a C string; turning it into std::string compares the text rather than the
    // pointers.
    void SetUp() override {
        store_ = std::string(GetParam()) == "sqlite" ? Preferences::open(folder_ / "p.sqlite")
                                                     : Preferences::inMemory();
    }
    // Declared before the store, so the store is closed before its folder is removed.
    TempFolder folder_;
    std::unique_ptr<Preferences> store_;
};

TEST_P(PreferencesContract, ReadsBackEachTypeAndDefaultsWhenAbsent) {
    Preferences& p = *store_;
    EXPECT_EQ(p.getString("ROOM_NAME"), "");
    EXPECT_EQ(p.getString("SINGLE_ORTEAM_UP", "singlePlayerToggle"), "singlePlayerToggle");
    EXPECT_EQ(p.getInt("AUDIO", 1), 1);
    EXPECT_EQ(p.getFloat("ENTRY_AMOUNT", 2.5f), 2.5f);
    EXPECT_FALSE(p.hasKey("ROOM_NAME"));

    // Seven bytes: a letter, a NUL, another letter, 0xff, which is never valid in UTF-8, and a
    // three-byte character. A store that stopped at the NUL or checked the encoding would not
    // return them.
    const std::string binary("a\0b\xff\xe2\x82\xb9", 7);
    p.setString("ROOM_NAME", "room-1");
    // This key also holds a NUL; the later check that "k" is absent shows that it was not cut
    // short.
    p.setString(std::string_view("k\0ey", 4), binary);
    p.setString("empty", "");
    p.setInt("AUDIO", 0);
    p.setInt("min", std::numeric_limits<std::int32_t>::min());
    p.setInt("max", std::numeric_limits<std::int32_t>::max());
    p.setFloat("ENTRY_AMOUNT", 49.99f);
    // The smallest positive float, which becomes zero if denormals are flushed or digits are lost.
    p.setFloat("tiny", 1.401298e-45f);
    // SQLite turns a NaN bound as a double into NULL, so it is a value a store can easily lose.
    p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    p.setFloat("inf", -std::numeric_limits<float>::infinity());

    EXPECT_EQ(p.getString("ROOM_NAME"), "room-1");
    EXPECT_EQ(p.getString(std::string_view("k\0ey", 4)), binary);
    EXPECT_FALSE(p.hasKey("k"));
    EXPECT_TRUE(p.hasKey("empty"));
    EXPECT_EQ(p.getString("empty", "x"), "");
    EXPECT_EQ(p.getInt("AUDIO", 1), 0);
    EXPECT_EQ(p.getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p.getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.getFloat("ENTRY_AMOUNT"), 49.99f);
    EXPECT_EQ(p.getFloat("tiny"), 1.401298e-45f);
    // NaN does not equal itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(p.getFloat("nan")));
    EXPECT_EQ(p.getFloat("inf"), -std::numeric_limits<float>::infinity());
}

// Values are never converted on reading: the text "12" is not parsed as a number, and the integer
// 12 does not read as a float.
TEST_P(PreferencesContract, AnotherTypeGivesTheDefault) {
    Preferences& p = *store_;
    p.setString("text", "12");
    p.setInt("int", 12);
    p.setFloat("float", 12.0f);
    EXPECT_EQ(p.getInt("text", -1), -1);
    EXPECT_EQ(p.getFloat("text", -1.0f), -1.0f);
    EXPECT_EQ(p.getString("int", "d"), "d");
    EXPECT_EQ(p.getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(p.getString("float", "d"), "d");
    EXPECT_EQ(p.getInt("float", -1), -1);
    // A new write of another type replaces the old value.
    p.setInt("text", 5);
    EXPECT_EQ(p.getInt("text"), 5);
    EXPECT_EQ(p.getString("text", "d"), "d");
}

TEST_P(PreferencesContract, DeletesOneKeyOrAll) {
    Preferences& p = *store_;
    p.setInt("a", 1);
    p.setString("b", "x");
    p.deleteKey("a");
    // Deleting a key that was never written does nothing.
    p.deleteKey("never-written");
    EXPECT_FALSE(p.hasKey("a"));
    EXPECT_EQ(p.getInt("a", 7), 7);
    EXPECT_TRUE(p.hasKey("b"));
    p.deleteAll();
    EXPECT_FALSE(p.hasKey("b"));
    p.setInt("a", 2);  // still usable
    p.save();
    EXPECT_EQ(p.getInt("a"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract, testing::Values("sqlite", "memory"));

// Runs `work` in a child process that is killed (SIGKILL) right after it.
void inKilledChild(const std::function<void()>& work) {
    // The child gets a copy of the parent's memory, so what it does reaches the parent only
    // through the disk. SIGKILL cannot be caught, so no exit handlers or static destructors run in
    // the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);  // not reached
    }
    int status = 0;
    // Waits until the child is gone, so the caller opens the file after its last write.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that crashed or exited in some other way fails here instead of passing as killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(Preferences, AWriteSurvivesAKillRightAfterIt) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    // The writes include an overwrite and a delete, so the parent must find the final state and
    // not just the first values. `save` is not called.
    inKilledChild([&] {
        auto p = Preferences::open(file);
        p->setString("ACCESS_CODE", "first");
        p->setInt("AUDIO", 0);
        p->setFloat("ENTRY_AMOUNT", 10.5f);
        p->setString("ACCESS_CODE", "second");
        p->deleteKey("AUDIO");
    });
    auto p = Preferences::open(file);
    EXPECT_EQ(p->getString("ACCESS_CODE"), "second");
    EXPECT_FALSE(p->hasKey("AUDIO"));
    EXPECT_EQ(p->getFloat("ENTRY_AMOUNT"), 10.5f);
    // The file was opened as it stood and not replaced by a fresh one.
    EXPECT_TRUE(asideFiles(file).empty());
}

// Two stores are open on one file and each reads what the other wrote, without `save` or
// reopening. A store that answered from values loaded at opening would fail.
TEST(Preferences, ASecondConnectionSeesEachWriteAtOnce) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    auto writer = Preferences::open(file);
    auto reader = Preferences::open(file);
    writer->setInt("RECONNECT", 1);
    EXPECT_EQ(reader->getInt("RECONNECT"), 1);
    reader->setString("CODE", "ABC123");
    EXPECT_EQ(writer->getString("CODE"), "ABC123");
    writer->deleteKey("RECONNECT");
    EXPECT_FALSE(reader->hasKey("RECONNECT"));
}

// Each `spoil` puts something unusable at the store's path. Opening must move it aside whole,
// start an empty store there and leave that store in use at the next opening.
TEST(Preferences, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
    } cases[] = {
        {"garbage", [](const auto& file) { writeFile(file, std::string(5000, 'x')); }},
        {"damaged header",
         [](const auto& file) {
             {
                 // The inner scope closes the store before its file is read back and changed.
                 auto p = Preferences::open(file);
                 for (int i = 0; i < 200; ++i) p->setString(keyNumber(i), "value");
                 p->save();
             }
             std::string data = readFile(file);
             // Alters the start of SQLite's header string, "SQLite format 3", by letter case
             // alone. The length and the pages that follow stay the same, but SQLite no longer
             // accepts the file as a database.
             data.replace(0, 6, "Sqlite");
             writeFile(file, data);
         }},
        {"foreign table",
         [](const auto& file) {
             // A database whose table of that name has another shape.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // The file is a valid database, so the trouble shows only when the table's columns
             // are used.
             sqlite3_exec(db, "CREATE TABLE preferences (name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder / "preferences.sqlite";
        c.spoil(file);
        // Taken before opening, which moves the old item away; a folder has no bytes to compare.
        const bool wasFolder = std::filesystem::is_directory(file);
        const std::string before = wasFolder ? "" : readFile(file);

        auto p = Preferences::open(file);
        p->setString("ROOM_NAME", "fresh");
        EXPECT_EQ(p->getString("ROOM_NAME"), "fresh");
        // The damaged database held k0 to k199, so this shows that none of its values are carried
        // over.
        EXPECT_FALSE(p->hasKey("k1"));

        const auto aside = asideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        if (!wasFolder) {
            EXPECT_TRUE(readFile(aside[0]) == before);  // kept as it was
        }
        // Closes the store so that the next opening must read from disk. The count of set-aside
        // files staying at 1 shows that the fresh file was accepted.
        p.reset();
        EXPECT_EQ(Preferences::open(file)->getString("ROOM_NAME"), "fresh");  // on disk
        EXPECT_EQ(asideFiles(file).size(), 1u);
    }
}

TEST(Preferences, FallsBackToMemoryWhenNoFileCanBeUsed) {
    TempFolder folder;
    writeFile(folder / "plain-file", "x");
    // The parent of the store is a plain file: nothing can be created there.
    auto p = Preferences::open(folder / "plain-file" / "preferences.sqlite");
    // The store returned is not null and keeps values while it lives, so callers need no separate
    // path for this failure.
    p->setInt("AUDIO", 0);
    EXPECT_EQ(p->getInt("AUDIO", 1), 0);
}

}  // namespace
}  // namespace platform
