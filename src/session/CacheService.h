#pragma once
// Encrypted, validity-stamped entries in the preferences store, and the
// calendar helpers that compute their validity.
//
// An entry is the `Encrypt::ToEncryptCry` text of the JSON
// {"v": validity, "data": "<the record's JSON as a string>"}; `v` is the
// instant (ms since the Unix epoch) until which the entry is valid, -1 for
// never. An entry is valid while now < v, so one whose v is the current
// millisecond has expired; an expired entry is deleted when read. An entry
// that does not decrypt or does not read is treated as missing and left in
// place. The typed entries hold the user's profile (without their token and
// password: credentials stay out of the preferences file), one shop item
// per id, the emoji list and the ad mediation settings. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Preferences.h"
#include "session/Encrypt.h"
#include "session/EpochClock.h"
#include "session/model/AccountRecords.h"
#include "session/model/AdRecords.h"
#include "session/model/DateTime.h"
#include "session/model/StoreRecords.h"

namespace LudoGame {

class CacheService {
  public:
    // The envelope of an entry.
    struct ValidityData {
        std::int64_t v = 0;  // valid while now < v; -1: never expires
        std::optional<std::string> data;

        template <class Self, class V>
        static void fields(Self& self, V& visitor) {
            visitor.field("v", self.v);
            visitor.field("data", self.data);
        }
        bool operator==(const ValidityData&) const = default;
    };

    static constexpr std::int64_t kNeverExpires = -1;
    // Indian Standard Time is UTC+5:30.
    static constexpr std::int64_t kIstOffsetMs = 19'800'000;

    CacheService(platform::Preferences& preferences, const Encrypt& encrypt,
                 const EpochClock& clock)
        : preferences_(preferences), encrypt_(encrypt), clock_(clock) {}

    // Empty data deletes the key.
    void setCache(std::string_view key, std::string_view data, std::int64_t validity);
    // The data of a valid entry; null when absent, empty, unreadable or
    // expired (an expired entry is deleted).
    std::optional<std::string> getCache(std::string_view key);

    // Now in milliseconds since 1970-01-01 00:00 UTC.
    std::int64_t milliSecond() const { return clock_.nowMs(); }
    // 1970-01-01 plus `ms` (decimal text); null for text that is not a
    // whole number or an instant outside years 0001 to 9999.
    static std::optional<Ludo::model::DateTime> dateTimeFromMilliSeconds(std::string_view ms);
    // Now as the wall-clock reading in India (UTC plus 5 h 30 min).
    Ludo::model::DateTime currentDateTimeIST() const;
    // The start of today in Indian Standard Time plus `days` days, in
    // milliseconds since the Unix epoch (IST midnight minus 19,800,000).
    std::int64_t addDaysInCurrentUTC(int days) const;

    // A null record deletes the entry; a get is null when the entry is
    // missing, unreadable or expired.
    void updateProfile(const std::optional<Ludo::model::User>& user, std::int64_t validity);
    std::optional<Ludo::model::User> getProfile();
    void updateInventory(const Ludo::model::Inventory& item, std::int64_t validity);
    void removeInventory(std::int32_t id);
    std::optional<Ludo::model::Inventory> getInventory(std::int32_t id);
    void updateEmojies(const std::optional<std::vector<Emoji>>& emojis, std::int64_t validity);
    std::optional<std::vector<Emoji>> getEmojies();
    void updateWaterfall(const std::optional<WaterfallRes>& waterfall, std::int64_t validity);
    std::optional<WaterfallRes> getWaterfallRes();

  private:
    template <class T>
    void updateRecord(std::string_view key, const std::optional<T>& record, std::int64_t validity);
    template <class T>
    std::optional<T> getRecord(std::string_view key);

    platform::Preferences& preferences_;
    const Encrypt& encrypt_;
    const EpochClock& clock_;
};

}  // namespace LudoGame
