/*
 * Stores typed values by key in SQLite, with a map in memory as the fallback. `Preferences::open`
 * tries the file, moves it aside if it cannot be used, tries once more with a fresh one and
 * otherwise returns the map. The SQLite store prepares its statements once when it opens; a call
 * borrows one through `Use`, binds, steps and reads it, and the end of the scope resets it for the
 * next call. Failures after opening are logged or turned into the caller's default, since the
 * interface has no way to return them.
 */
#include "platform/store/Preferences.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <system_error>
#include <variant>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/core/Result.h"

namespace platform {

namespace {

struct DatabaseClose {
    // `sqlite3_close_v2` accepts a connection that still has statements and frees it once the last
    // of them is finalized.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// Stored beside each value so that a getter of another type sees a mismatch.
enum class Kind : int { Text = 0, Int = 1, Float = 2 };

// How long SQLite retries when another connection holds a lock before the call fails. The calling
// thread waits for that time.
constexpr int kBusyTimeoutMs = 250;

// Resets a statement when a call is done with it, whatever the outcome.
class Use {
  public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    // A SELECT left on its row would keep its read transaction open and hold back the checkpoint.
    // Resetting does not clear bound values, so these are dropped separately.
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* operator*() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

// The key is parameter ?1 in every statement that has one. Its length is passed because a
// `string_view` need not end in NUL, and SQLITE_TRANSIENT makes SQLite take its own copy.
void bindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

class SqlitePreferences final : public Preferences {
  public:
    explicit SqlitePreferences(Database db) : db_(std::move(db)) {}

    static Result<std::unique_ptr<SqlitePreferences>> open(const std::string& location) {
        sqlite3* raw = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        const int code = sqlite3_open_v2(location.c_str(), &raw, flags, nullptr);
        // The handle is owned before the code is checked: SQLite usually returns one even when
        // opening fails, and it must be closed and holds the error message.
        auto store = std::make_unique<SqlitePreferences>(Database(raw));
        if (code != SQLITE_OK) return store->failure("cannot open");
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        // Reads first: a file that turns out unusable is kept as it was.
        std::string check;
        // `quick_check` answers with the single row "ok", or with rows of problems, the first of
        // which ends up in the message.
        if (!store->queryText("PRAGMA quick_check", check)) return store->failure("cannot read");
        if (check != "ok") return Error{"damaged database: " + check};
        // synchronous=NORMAL in WAL mode: a commit is in the operating
        // system's hands when it returns, so it survives a crash of the
        // process; save() checkpoints, which also syncs to the disk.
        if (!store->exec("CREATE TABLE IF NOT EXISTS preferences ("
                         "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)") ||
            !store->prepare(store->select_, "SELECT kind, value FROM preferences WHERE key = ?1") ||
            !store->prepare(store->upsert_,
                            "INSERT OR REPLACE INTO preferences (key, kind, value) "
                            "VALUES (?1, ?2, ?3)") ||
            !store->prepare(store->erase_, "DELETE FROM preferences WHERE key = ?1") ||
            !store->prepare(store->eraseAll_, "DELETE FROM preferences") ||
            !store->exec("PRAGMA journal_mode=WAL") || !store->exec("PRAGMA synchronous=NORMAL") ||
            !store->prepare(store->checkpoint_, "PRAGMA wal_checkpoint(PASSIVE)")) {
            // The chain stops at its first failing step, so the message belongs to that step. The
            // table comes first because a statement naming a missing table cannot be prepared.
            return store->failure("unusable");
        }
        return store;
    }

    std::string getString(std::string_view key, std::string_view fallback) const override {
        Use use(select_.get());
        if (!found(*use, key, Kind::Text)) return std::string(fallback);
        // The text is fetched before its byte count, the order SQLite asks for. The pointer is
        // good until the statement is reset, so the copy is made while `use` is alive. Taking the
        // length from SQLite keeps NULs inside the text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 1));
        return std::string(text ? text : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(*use, 1)));
    }

    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        Use use(select_.get());
        if (!found(*use, key, Kind::Int)) return fallback;
        // SQLite integers have 64 bits, so the value is read in full and checked: 3000000000 gives
        // the fallback instead of a wrapped negative number.
        const sqlite3_int64 value = sqlite3_column_int64(*use, 1);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return fallback;
        }
        return static_cast<std::int32_t>(value);
    }

    float getFloat(std::string_view key, float fallback) const override {
        Use use(select_.get());
        if (!found(*use, key, Kind::Float)) return fallback;
        // Text in a row of kind Float is the mark `setFloat` leaves for NaN.
        if (sqlite3_column_type(*use, 1) == SQLITE_TEXT)
            return std::numeric_limits<float>::quiet_NaN();
        // A float widened to double on writing is exact, so narrowing it gives back the same
        // float.
        return static_cast<float>(sqlite3_column_double(*use, 1));
    }

    void setString(std::string_view key, std::string_view value) override {
        // The key is the primary key, so the upsert replaces the whole row, kind included. After
        // `setInt` on a key that held a text, `getString` returns its fallback.
        Use use(upsert_.get());
        bindKey(*use, key);
        sqlite3_bind_int(*use, 2, static_cast<int>(Kind::Text));
        sqlite3_bind_text(*use, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        step(*use, "write");
    }

    void setInt(std::string_view key, std::int32_t value) override {
        Use use(upsert_.get());
        bindKey(*use, key);
        sqlite3_bind_int(*use, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int(*use, 3, value);
        step(*use, "write");
    }

    void setFloat(std::string_view key, float value) override {
        Use use(upsert_.get());
        bindKey(*use, key);
        sqlite3_bind_int(*use, 2, static_cast<int>(Kind::Float));
        // SQLite stores NaN as NULL, which the NOT NULL column refuses.
        if (std::isnan(value)) {
            // The kind stays Float, so `getFloat` still finds the row. SQLITE_STATIC spares the
            // copy, as a literal outlives the statement.
            sqlite3_bind_text(*use, 3, "NaN", 3, SQLITE_STATIC);
        } else {
            sqlite3_bind_double(*use, 3, value);
        }
        step(*use, "write");
    }

    bool hasKey(std::string_view key) const override {
        // The kind is not compared, so this can be true for a key whose `getInt` returns the
        // fallback because it holds a text.
        Use use(select_.get());
        bindKey(*use, key);
        return sqlite3_step(*use) == SQLITE_ROW;
    }

    void deleteKey(std::string_view key) override {
        Use use(erase_.get());
        // Deleting an absent key also ends in SQLITE_DONE and logs nothing.
        bindKey(*use, key);
        step(*use, "delete");
    }

    void deleteAll() override {
        Use use(eraseAll_.get());
        step(*use, "delete");
    }

    void save() override {
        Use use(checkpoint_.get());
        while (sqlite3_step(*use) == SQLITE_ROW) {
        }
    }

  private:
    // SQLite keeps the message of the most recent call, so this must come right after the one that
    // failed. The handle is null when SQLite had no memory for it.
    Error failure(std::string_view what) const {
        return Error{std::string(what) + ": " +
                     (db_ ? sqlite3_errmsg(db_.get()) : "out of memory")};
    }

    bool exec(const char* sql) {
        // Without a callback, result rows are discarded, such as the one `journal_mode` returns.
        return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The first column of the first row of `sql`.
    bool queryText(const char* sql, std::string& text) {
        Statement statement;
        if (!prepare(statement, sql)) return false;
        const int code = sqlite3_step(statement.get());
        if (code == SQLITE_ROW) {
            const auto* value =
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
            text = value ? value : "";
            return true;
        }
        // No row at all is still a success, with `text` left as it was.
        return code == SQLITE_DONE;
    }

    bool prepare(Statement& statement, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        // The flag tells SQLite that the statement will be kept for long. On failure `raw` is
        // null, so `statement` ends up empty.
        const int code =
            sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        return code == SQLITE_OK;
    }

    // Binds and runs the lookup. On true the statement still stands on its row, and the caller
    // reads the value from column 1 before its `Use` ends. A missing key and another kind both
    // give false without a log entry; a real error is logged.
    bool found(sqlite3_stmt* statement, std::string_view key, Kind kind) const {
        bindKey(statement, key);
        const int code = sqlite3_step(statement);
        if (code != SQLITE_ROW) {
            if (code != SQLITE_DONE) logFailure("read");
            return false;
        }
        // The numbers of `Kind` are stored in the file, so changing one would make existing rows
        // read as another type.
        return sqlite3_column_int(statement, 0) == static_cast<int>(kind);
    }

    void step(sqlite3_stmt* statement, std::string_view what) {
        // Outside a transaction each statement commits by itself, so SQLITE_DONE means the change
        // is committed. The message is taken here, before `Use` resets the statement.
        if (sqlite3_step(statement) != SQLITE_DONE) logFailure(what);
    }

    void logFailure(std::string_view what) const {
        Log::error("Preferences: " + std::string(what) + " failed: " + sqlite3_errmsg(db_.get()));
    }

    // Declared first so that it is closed after the statements are finalized.
    Database db_;
    // Shared by all getters and `hasKey`, so one lookup must be finished and reset before the next
    // begins.
    Statement select_;
    Statement upsert_;
    Statement erase_;
    Statement eraseAll_;
    Statement checkpoint_;
};

// The store that keeps nothing on disk, and the last resort when no file
// can be used.
class MemoryPreferences final : public Preferences {
  public:
    std::string getString(std::string_view key, std::string_view fallback) const override {
        // `find` gives null for a missing key and for a value of another type, which matches the
        // fallback rule of the SQLite store.
        const auto* value = find<std::string>(key);
        return value ? *value : std::string(fallback);
    }
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        const auto* value = find<std::int32_t>(key);
        return value ? *value : fallback;
    }
    float getFloat(std::string_view key, float fallback) const override {
        const auto* value = find<float>(key);
        return value ? *value : fallback;
    }
    void setString(std::string_view key, std::string_view value) override {
        values_.insert_or_assign(std::string(key), std::string(value));
    }
    void setInt(std::string_view key, std::int32_t value) override {
        values_.insert_or_assign(std::string(key), value);
    }
    void setFloat(std::string_view key, float value) override {
        values_.insert_or_assign(std::string(key), value);
    }
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void deleteKey(std::string_view key) override {
        if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    void deleteAll() override { values_.clear(); }
    void save() override {}

  private:
    using Value = std::variant<std::string, std::int32_t, float>;

    template <class T>
    const T* find(std::string_view key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    }

    std::map<std::string, Value, std::less<>> values_;
};

// Renames `file` (with its WAL) to a name beside it that is not taken yet.
std::filesystem::path moveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    fs::path aside;
    std::error_code ignored;
    // With a stamp of 5000 the names tried end in ".corrupt-5000", ".corrupt-5000-1",
    // ".corrupt-5000-2" and so on. If the check itself fails, `exists` returns false and the name
    // is taken as free.
    for (int n = 0;; ++n) {
        std::string suffix(".corrupt-");
        suffix.append(std::to_string(stamp));
        if (n > 0) suffix.append("-").append(std::to_string(n));
        aside = file;
        aside += suffix;
        if (!fs::exists(aside, ignored)) break;
    }
    std::error_code error;
    fs::rename(file, aside, error);
    // An empty path tells the caller that the file is still in its old place.
    if (error) return {};
    fs::path wal = file;
    wal += "-wal";
    fs::path walAside = aside;
    walAside += "-wal";
    // SQLite looks for the log under the database's name plus "-wal", so it is renamed to match:
    // the kept copy retains commits not yet checkpointed, and the fresh database does not meet an
    // old log. Often there is no log, so an error is ignored.
    fs::rename(wal, walAside, ignored);
    fs::path shm = file;
    shm += "-shm";
    // The "-shm" file is an index that SQLite rebuilds from the log, so it need not be kept.
    fs::remove(shm, ignored);
    return aside;
}

}  // namespace

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& file) {
    std::error_code ignored;
    // Absolute, so that no file name is taken for one of SQLite's special names.
    const std::filesystem::path path = std::filesystem::absolute(file, ignored);
    std::filesystem::create_directories(path.parent_path(), ignored);

    auto first = SqlitePreferences::open(path.string());
    if (first.ok()) return std::move(first).value();
    Log::warning("Preferences: " + path.string() + ": " + first.error());

    // The failed store was destroyed inside `SqlitePreferences::open`, so its connection is closed
    // before the files are renamed.
    const auto aside = moveAside(path);
    if (aside.empty()) {
        Log::error("Preferences: cannot move " + path.string() + " aside");
    } else {
        Log::warning("Preferences: moved the unreadable store to " + aside.string() +
                     " and started a fresh one");
        // Tried once: if the fresh file fails too, it stays where it is and the run goes on in
        // memory.
        auto fresh = SqlitePreferences::open(path.string());
        if (fresh.ok()) return std::move(fresh).value();
        Log::error("Preferences: " + path.string() + ": " + fresh.error());
    }
    // Reached both when the move fails and when the fresh store cannot be opened.
    Log::error("Preferences: keeping this run's preferences in memory only");
    return inMemory();
}

std::unique_ptr<Preferences> Preferences::inMemory() {
    return std::make_unique<MemoryPreferences>();
}

}  // namespace platform
