/*
 * Tests a cache that keeps encrypted entries, each with an expiry time, in a preferences store. A
 * shared fixture joins a fake clock, an epoch clock, in-memory preferences and a cipher to one
 * cache, so a test can move time by hand and look at the stored text directly. The tests cover
 * when entries expire and are deleted, which unreadable entries stay, the typed records, and day
 * arithmetic in Indian time. The last group runs the openssl command-line tools in both
 * directions, to show that entries can be made and read outside this code.
 */
#include "session/CacheService.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/codec/Json.h"
#include "platform/core/Time.h"
#include "platform/store/Preferences.h"
#include "session/ConstantsPKeys.h"
#include "session/model/RecordJson.h"

namespace LudoGame {
namespace {

namespace model = Ludo::model;
using platform::Seconds;

// Lets expected times be written as readable ISO text and compared as epoch milliseconds. The text
// has to parse, because the result is unwrapped without a check.
std::int64_t msAt(const char* isoUtc) {
    return model::parseIsoDateTime(isoUtc).value().ms;
}

class CacheServiceTest : public ::testing::Test {
  protected:
    // Moves calendar time on by `ms` through the fake clock.
    void advanceMs(std::int64_t ms) { clock.step(Seconds(static_cast<double>(ms) / 1000.0)); }
    // Sets calendar time to an instant (only forwards).
    void advanceTo(const char* isoUtc) { advanceMs(msAt(isoUtc) - cache.milliSecond()); }

    // The order of these members matters: C++ initialises them from top to bottom, epoch is built
    // on clock, and cache takes preferences, encrypt and epoch.
    platform::FakeClock clock;
    // Calendar time starts at 10:00 UTC and follows the fake clock, so it stands still until a
    // test steps it.
    FollowingEpochClock epoch{clock, msAt("2026-12-22T10:00:00Z")};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    Encrypt encrypt;
    CacheService cache{*preferences, encrypt, epoch};
};

TEST_F(CacheServiceTest, EmptyDataDeletesTheKey) {
    cache.setCache("k", "Y", CacheService::kNeverExpires);
    ASSERT_TRUE(preferences->hasKey("k"));
    // Empty data removes the earlier entry instead of storing an empty one, so the read below
    // finds nothing.
    cache.setCache("k", "", 5);
    EXPECT_FALSE(preferences->hasKey("k"));
    EXPECT_EQ(cache.getCache("k"), std::nullopt);
}

// An entry is valid while now is less than v. With v = now + 1000, a wait of 999 ms still reads
// the payload, but after 1000 ms now equals v and the entry is gone.
TEST_F(CacheServiceTest, ValidityIsStrictlyBeforeV) {
    struct Case {
        const char* name;
        std::int64_t validityFromNow;  // added to now, except for -1
        std::int64_t waitMs;
        bool valid;
    };
    // The LL suffix makes the product 64-bit from the first factor on: it comes to
    // 3,153,600,000,000 ms, far more than a 32-bit int can hold.
    constexpr std::int64_t kCentury = 100LL * 365 * 86'400'000;
    const Case cases[] = {
        {"never expires, a century later", -1, kCentury, true},
        {"one ms before v", 1000, 999, true},
        {"exactly at v", 1000, 1000, false},
        {"after v", 1000, 5000, false},
        {"v = 0 is long past", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 and 0 are passed on as absolute values and the others as offsets from now. Adding now
        // to -1 would give an entry that ran out a millisecond ago instead of one that never
        // expires. The present time is read again for each case because earlier cases have moved
        // the shared clock on.
        const std::int64_t validity = c.validityFromNow == -1 || c.validityFromNow == 0
                                          ? c.validityFromNow
                                          : cache.milliSecond() + c.validityFromNow;
        cache.setCache("entry", "payload", validity);
        advanceMs(c.waitMs);
        EXPECT_EQ(cache.getCache("entry"),
                  c.valid ? std::optional<std::string>("payload") : std::nullopt);
        // This check has to follow the read above: an expired entry stays in the store until
        // getCache meets it.
        EXPECT_EQ(preferences->hasKey("entry"), c.valid) << "expired entries are deleted on read";
        // Reading again changes nothing.
        EXPECT_EQ(cache.getCache("entry").has_value(), c.valid);
    }
}

TEST_F(CacheServiceTest, EntryIsTheEncryptedEnvelopeWithDataAsAString) {
    cache.setCache("k", R"({"id":5,"name":"x"})", 1234);
    // The validity 1234 lies long in the past, so getCache would delete this entry. The test takes
    // the stored text and decrypts it itself; comparing the whole text also fixes the key order, v
    // before data, and the escaping of the payload's quotes.
    const auto plain = encrypt.ToDecryptCry(preferences->getString("k"));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, R"({"v":1234,"data":"{\"id\":5,\"name\":\"x\"}"})");
}

// Expired entries are deleted on read, but entries that cannot be read are only reported as
// missing, and their key stays in the store.
TEST_F(CacheServiceTest, UnreadableEntriesAreMissingAndKept) {
    CacheCipherSettings other;
    other.salt = "another salt";
    // A different salt derives a different key, so the fixture's cipher cannot recover this entry
    // although its envelope is well formed.
    const Encrypt otherCipher(other);
    // The cases work inwards through the layers: base64, block size, JSON syntax, object shape,
    // UTF-8, and then the envelope's data field. "AAAA" decodes to 3 bytes, less than one 16-byte
    // AES block.
    const std::pair<const char*, std::string> stored[] = {
        {"not base64", "%%%"},
        {"not a whole block", "AAAA"},
        {"not JSON", encrypt.ToEncryptCry("{v:-1").value()},
        {"not an object", encrypt.ToEncryptCry("[-1,\"x\"]").value()},
        {"not UTF-8", encrypt.ToEncryptCry("{\"v\":-1,\"data\":\"\xff\"}").value()},
        {"no data", encrypt.ToEncryptCry(R"({"v":-1})").value()},
        {"data not a string", encrypt.ToEncryptCry(R"({"v":-1,"data":{"id":1}})").value()},
        {"other cipher settings", otherCipher.ToEncryptCry(R"({"v":-1,"data":"Y"})").value()},
    };
    for (const auto& [name, text] : stored) {
        SCOPED_TRACE(name);
        preferences->setString("k", text);
        EXPECT_EQ(cache.getCache("k"), std::nullopt);
        EXPECT_EQ(cache.getProfile(), std::nullopt);
        EXPECT_TRUE(preferences->hasKey("k"));
    }
}

TEST_F(CacheServiceTest, TypedEntries) {
    model::User user;
    user.id = 11;
    user.fullName = "Player Eleven";
    user.token = "tok-11";
    user.password = "pw";
    cache.updateProfile(user, cache.addDaysInCurrentUTC(7));
    const auto profile = cache.getProfile();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->fullName, "Player Eleven");
    EXPECT_EQ(profile->token, "") << "credentials stay out of the preferences file";
    EXPECT_EQ(profile->password, "");
    // An empty token on reading could also mean that the reader dropped it. Looking into the
    // decrypted text shows that the token was not written at all.
    EXPECT_EQ(encrypt.ToDecryptCry(preferences->getString("ProfileKey")).value().find("tok-11"),
              std::string::npos);
    // A missing value deletes the stored entry; the validity passed with it does not keep the key
    // alive.
    cache.updateProfile(std::nullopt, 1);
    EXPECT_FALSE(preferences->hasKey("ProfileKey"));

    model::Inventory item;
    item.id = 42;
    item.name = "Royal";
    // Validity 0 does not prevent the write. The key, with the item's id appended, is there until
    // getInventory finds the entry expired and removes it.
    cache.updateInventory(item, 0);  // as the web layer writes it: already expired
    EXPECT_TRUE(preferences->hasKey("InventoryKey42"));
    EXPECT_EQ(cache.getInventory(42), std::nullopt);
    EXPECT_FALSE(preferences->hasKey("InventoryKey42"));
    // The clock does not move between these calls, so 10 ms ahead is enough for the entry to stay
    // valid.
    cache.updateInventory(item, cache.milliSecond() + 10);
    EXPECT_EQ(cache.getInventory(42), item);
    EXPECT_EQ(cache.getInventory(43), std::nullopt);
    cache.removeInventory(42);
    EXPECT_EQ(cache.getInventory(42), std::nullopt);

    WaterfallRes waterfall;
    waterfall.status = true;
    waterfall.data.push_back(Mediation{});
    waterfall.data[0].adUnits["banner"] = AdUnit{"b-1", "Banner", "banner"};
    cache.updateWaterfall(waterfall, cache.milliSecond() + 86'400'000);
    EXPECT_EQ(cache.getWaterfallRes(), waterfall);
    cache.updateWaterfall(std::nullopt, 0);
    EXPECT_FALSE(preferences->hasKey("WaterfallKey"));
}

TEST_F(CacheServiceTest, EmojisFetchedAtTenServeUntilTenNextDay) {
    ASSERT_EQ(cache.milliSecond(), msAt("2026-12-22T10:00:00Z"));
    Emoji smile;
    smile.id = 1;
    smile.prefabId = "smile";
    smile.amount = 2.5;
    // 86,400,000 ms are 24 hours, which puts v at 10:00 UTC on 23 December. At 09:59:59.999 the
    // list is still served; one millisecond later now equals v, and the read deletes the key.
    cache.updateEmojies(std::vector<Emoji>{smile}, cache.milliSecond() + 86'400'000);
    advanceTo("2026-12-23T09:59:59.999Z");
    ASSERT_TRUE(cache.getEmojies().has_value());
    EXPECT_EQ(cache.getEmojies()->at(0), smile);
    advanceMs(1);
    EXPECT_EQ(cache.getEmojies(), std::nullopt);
    EXPECT_FALSE(preferences->hasKey("EmojisKey"));
}

// addDaysInCurrentUTC takes the start of the current day in India, at UTC+5:30, and adds whole
// days. For 2026-12-31T19:00Z it is already 00:30 on 1 January there; that day began at 18:30Z on
// 31 December, and one more day gives 2027-01-01T18:30Z.
TEST_F(CacheServiceTest, TimeHelpersAtTheIstDayBoundary) {
    struct Case {
        const char* nowUtc;
        int days;
        const char* expectedUtc;
    };
    const Case cases[] = {
        // 20:00 UTC is 01:30 the next day in India: that IST day began at 18:30 UTC.
        {"2026-12-22T20:00:00Z", 0, "2026-12-22T18:30:00Z"},
        {"2026-12-23T18:29:59.999Z", 0, "2026-12-22T18:30:00Z"},
        {"2026-12-23T18:30:00Z", 0, "2026-12-23T18:30:00Z"},
        {"2026-12-23T18:30:00Z", 7, "2026-12-30T18:30:00Z"},
        {"2026-12-31T19:00:00Z", 1, "2027-01-01T18:30:00Z"},
        {"2026-12-31T19:00:00Z", -1, "2026-12-30T18:30:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nowUtc);
        // The cases must stay in time order because the clock only moves forwards. Two cases at
        // the same instant step it by zero.
        advanceTo(c.nowUtc);
        // advanceMs passes the step as seconds in a double, so this confirms that the clock landed
        // on the exact millisecond.
        EXPECT_EQ(cache.milliSecond(), msAt(c.nowUtc));
        EXPECT_EQ(cache.addDaysInCurrentUTC(c.days), msAt(c.expectedUtc));
    }
    advanceTo("2027-02-01T20:00:00Z");
    // The returned value holds Indian wall-clock time. The formatter therefore prints 01:30 of the
    // next day with a Z, although the instant is 20:00 UTC.
    EXPECT_EQ(model::formatIsoDateTime(cache.currentDateTimeIST()), "2027-02-02T01:30:00Z");
}

TEST(CacheServiceTime, DateTimeFromMilliSeconds) {
    struct Case {
        const char* text;
        const char* expected;  // null: no date-time
    };
    // The whole text must be a number, so trailing letters and a leading space are refused. The
    // row of nines does not fit in 64 bits. For -1 the split into seconds and milliseconds has to
    // round down: it is the last millisecond of 1969, not a time within second 0.
    const Case cases[] = {
        {"0", "1970-01-01T00:00:00Z"},
        {"1797940800123", "2026-12-22T12:00:00.123Z"},
        {"-1", "1969-12-31T23:59:59.999Z"},
        {"", nullptr},
        {"12abc", nullptr},
        {" 12", nullptr},
        {"99999999999999999999", nullptr},
        {"9223372036854775807", nullptr},  // beyond year 9999
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto time = CacheService::dateTimeFromMilliSeconds(c.text);
        ASSERT_EQ(time.has_value(), c.expected != nullptr);
        if (time) {
            EXPECT_EQ(model::formatIsoDateTime(*time), c.expected);
        }
    }
}

// ---- interop with the openssl command-line tools ----

class OpensslInterop : public CacheServiceTest {
  protected:
    void SetUp() override {
        if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("ludo-cache-interop-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The key as the tools derive it: PBKDF2-HMAC-SHA1, 16 bytes.
        const auto& s = encrypt.settings();
        auto derived =
            run("openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt pass:" + s.Encryptionkey +
                " -kdfopt salt:" + s.salt + " -kdfopt iter:" + std::to_string(s.iterations) +
                " PBKDF2");
        ASSERT_TRUE(derived.has_value());
        // Keeps only the hex digits and drops separators and the line end; 16 key bytes leave
        // exactly 32 digits.
        for (char c : *derived) {
            if (std::isxdigit(static_cast<unsigned char>(c))) keyHex += c;
        }
        ASSERT_EQ(keyHex.size(), 32u);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped the test, and folder is still empty
        // then.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    // Returns the command's output, or nothing when the pipe cannot be opened or the exit status
    // is not zero. For a pipeline the shell reports the status of its last command.
    std::optional<std::string> run(const std::string& command) {
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return std::nullopt;
        std::string out;
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
    }
    std::string file(const char* name, const std::string& content) {
        const auto path = folder / name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before a tool opens the path.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string cipherOptions() const {
        return " -aes-128-cbc -K " + keyHex + " -iv " + encrypt.settings().iv;
    }

    std::filesystem::path folder;
    std::string keyHex;
};

TEST_F(OpensslInterop, EntryBuiltByTheToolsReads) {
    const auto validity = std::to_string(cache.milliSecond() + 60'000);
    const std::string plain = R"({"v":)" + validity + R"(,"data":"{\"id\":7,\"name\":\"Neon\"}"})";
    // The -A option writes the base64 as one line without breaks, and run returns it ready to be
    // stored.
    const auto stored = run("openssl enc" + cipherOptions() + " -in " + file("plain", plain) +
                            " | openssl base64 -A");
    ASSERT_TRUE(stored.has_value());
    preferences->setString("InventoryKey7", *stored);
    const auto item = cache.getInventory(7);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->name, "Neon");
}

TEST_F(OpensslInterop, EntryWrittenByCacheServiceDecryptsWithTheTools) {
    cache.setCache(Constants::PKeys::WinnerKey.key, "Y", CacheService::kNeverExpires);
    // The entry was written through the key constant and is fetched under its literal text, so a
    // changed key name fails here too.
    const auto plain =
        run("openssl base64 -d -A -in " + file("stored", preferences->getString("fdgFdsMi")) +
            " | openssl enc -d" + cipherOptions());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, R"({"v":-1,"data":"Y"})");
}

}  // namespace
}  // namespace LudoGame
