/*
 * Stores records as JSON inside an encrypted envelope that carries their expiry, and reads them
 * back through the same layers in reverse. The typed methods go through updateRecord and
 * getRecord, which convert between a record and its JSON text, while setCache and getCache handle
 * the envelope, the encryption and the preferences key. Read failures end in a null result and a
 * log line rather than an error for the caller. The clock that decides expiry also feeds the
 * calendar helpers, so a validity computed here is compared on the same time scale.
 */
#include "session/CacheService.h"

#include <charconv>

#include "platform/core/Log.h"
#include "session/ConstantsPKeys.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

namespace model = Ludo::model;
using Constants::LocalKeys::EmojisKey;
using Constants::LocalKeys::inventoryKey;
using Constants::LocalKeys::ProfileKey;
using Constants::LocalKeys::WaterfallKey;

namespace {

// C++ division rounds toward zero, which would put instants before 1970 in the wrong day. For a =
// -1 and b = 86,400,000 the quotient is 0 with a remainder of -1, the signs differ, and the result
// becomes -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

void logCacheProblem(std::string_view key, std::string_view problem) {
    if (!platform::Log::enabled()) return;
    platform::Log::warning(
        std::string("cache entry \"").append(key).append("\": ").append(problem));
}

}  // namespace

void CacheService::setCache(std::string_view key, std::string_view data, std::int64_t validity) {
    if (data.empty()) {
        preferences_.deleteKey(key);
        return;
    }
    const ValidityData envelope{validity, std::string(data)};
    auto encrypted = encrypt_.ToEncryptCry(model::writeJson(envelope));
    // A failed encryption returns before the store is touched, so an earlier entry under this key
    // stays as it was.
    if (!encrypted) {
        logCacheProblem(key, "not written: " + encrypted.error());
        return;
    }
    preferences_.setString(key, *encrypted);
}

std::optional<std::string> CacheService::getCache(std::string_view key) {
    const std::string stored = preferences_.getString(key);
    if (stored.empty()) return std::nullopt;
    auto plain = encrypt_.ToDecryptCry(stored);
    if (!plain) {
        logCacheProblem(key, "does not decrypt");
        return std::nullopt;
    }
    auto envelope = model::readJson<ValidityData>(std::string_view(*plain));
    if (!envelope) {
        logCacheProblem(key, "does not read");
        return std::nullopt;
    }
    // The never-expires mark must be tested first, because -1 compared as an instant would count
    // as long past. With v = 1000 the data is returned at 999, and at 1000 the entry is deleted.
    if (envelope->v == kNeverExpires || milliSecond() < envelope->v) return envelope->data;
    preferences_.deleteKey(key);
    return std::nullopt;
}

std::optional<model::DateTime> CacheService::dateTimeFromMilliSeconds(std::string_view ms) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(ms.data(), ms.data() + ms.size(), value);
    // Requiring the parse to stop at the very end rejects trailing text such as "12ab". Empty text
    // and values beyond 64 bits already report an error, while a leading minus is accepted.
    if (error != std::errc() || end != ms.data() + ms.size()) return std::nullopt;
    if (!model::isRepresentable(value)) return std::nullopt;
    return model::DateTime{value};
}

model::DateTime CacheService::currentDateTimeIST() const {
    return model::DateTime{milliSecond() + kIstOffsetMs};
}

// Shifts the clock to IST, rounds down to midnight there, adds the days, then shifts back. If now
// is 70,000,000, the IST reading is 89,800,000, its midnight 86,400,000, and days = 0 yields
// 66,600,000, which is 18:30 UTC. Negative days give earlier midnights.
std::int64_t CacheService::addDaysInCurrentUTC(int days) const {
    const std::int64_t ist = milliSecond() + kIstOffsetMs;
    const std::int64_t istMidnight = floorDiv(ist, model::kMsPerDay) * model::kMsPerDay;
    return istMidnight + static_cast<std::int64_t>(days) * model::kMsPerDay - kIstOffsetMs;
}

template <class T>
void CacheService::updateRecord(std::string_view key, const std::optional<T>& record,
                                std::int64_t validity) {
    // A null record becomes empty text, which setCache takes as a request to delete the key.
    setCache(key, record ? model::writeJson(*record) : std::string(), validity);
}

template <class T>
std::optional<T> CacheService::getRecord(std::string_view key) {
    const auto data = getCache(key);
    if (!data) return std::nullopt;
    auto record = model::readJson<T>(std::string_view(*data));
    if (!record) {
        logCacheProblem(key, "holds no readable record");
        return std::nullopt;
    }
    return std::move(record).value();
}

void CacheService::updateProfile(const std::optional<model::User>& user, std::int64_t validity) {
    // The record type is spelled out because it cannot be deduced from std::nullopt.
    if (!user) return updateRecord<model::User>(ProfileKey.key, std::nullopt, validity);
    // Works on a copy so that the caller's signed-in user keeps the token and password; a profile
    // read back later has both empty.
    model::User stored = *user;
    stored.token.clear();
    stored.password.clear();
    updateRecord<model::User>(ProfileKey.key, stored, validity);
}

std::optional<model::User> CacheService::getProfile() {
    return getRecord<model::User>(ProfileKey.key);
}

void CacheService::updateInventory(const model::Inventory& item, std::int64_t validity) {
    updateRecord<model::Inventory>(inventoryKey(item.id), item, validity);
}

// Removes the key directly, without reading or decrypting the entry. For id 7 the key is
// "InventoryKey7".
void CacheService::removeInventory(std::int32_t id) {
    preferences_.deleteKey(inventoryKey(id));
}

std::optional<model::Inventory> CacheService::getInventory(std::int32_t id) {
    return getRecord<model::Inventory>(inventoryKey(id));
}

void CacheService::updateEmojies(const std::optional<std::vector<Emoji>>& emojis,
                                 std::int64_t validity) {
    updateRecord(EmojisKey.key, emojis, validity);
}

std::optional<std::vector<Emoji>> CacheService::getEmojies() {
    return getRecord<std::vector<Emoji>>(EmojisKey.key);
}

void CacheService::updateWaterfall(const std::optional<WaterfallRes>& waterfall,
                                   std::int64_t validity) {
    updateRecord(WaterfallKey.key, waterfall, validity);
}

std::optional<WaterfallRes> CacheService::getWaterfallRes() {
    return getRecord<WaterfallRes>(WaterfallKey.key);
}

}  // namespace LudoGame
