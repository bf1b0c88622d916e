#pragma once
// The persistent preferences store: texts, 32-bit integers and floats by key,
// in an SQLite database in the data folder (WAL journal).
//
// Every setter is durable when it returns: a crash of the process right
// after it loses nothing. A getter returns the caller's default when the key
// is absent or holds another type. A database that cannot be opened or is
// corrupt is moved aside (kept for inspection, as "<file>.corrupt-<ms>"),
// logged, and a fresh store starts; when even that fails, the run keeps its
// preferences in memory. Opening never fails. A failed write is logged.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Preferences {
  public:
    // Opens (or creates) the store at `file`.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& file);
    // A store that keeps nothing on disk (tests, tools).
    static std::unique_ptr<Preferences> inMemory();
    virtual ~Preferences() = default;

    virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;

    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Writes already survive a crash of the process as they happen; saving
    // also makes them survive a crash of the system (a WAL checkpoint).
    virtual void save() = 0;
};

}  // namespace platform
