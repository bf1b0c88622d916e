/*
 * Answers the web server's requests by combining the stores that share one database connection. A
 * typical call takes `mutex_`, resolves the access token to an account with `authorize`, asks a
 * store, and wraps the outcome with `success`, `refusal` or `tokenRefusal`. Calls that read only
 * settings or their parameters take no lock. `mutex_` is not recursive, so a method that holds it
 * must not call another public method that locks. Money is kept in hundredths and becomes a
 * decimal number only when the JSON is built.
 */
#include "server/web/WebApi.h"

#include <algorithm>
#include <system_error>

#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "server/common/EmailAddress.h"
#include "server/common/SecureRandom.h"
#include "server/common/SupportChatStore.h"
#include "server/game/Wire.h"
#include "server/web/ApiReplies.h"
#include "server/web/StaticFiles.h"

namespace server::web {

namespace {

// Shown as the end of ownership of items that never expire.
constexpr std::int64_t kNeverMs = 253402300799000;  // 9999-12-31T23:59:59Z

// The amount leaves as a decimal number: a stored 4990 is sent as 49.9.
Json inventoryJson(const InventoryItem& item) {
    Json j = Json::object();
    j["id"] = item.id;
    j["type"] = static_cast<int>(item.type);
    j["payType"] = static_cast<int>(item.payType);
    j["name"] = item.name;
    j["amount"] = static_cast<double>(item.amount) / 100.0;
    j["prefabId"] = item.prefabId;
    j["image"] = item.image;
    j["expireDays"] = item.expireDays;
    j["minVersion"] = item.minVersion;
    j["maxVersion"] = item.maxVersion;
    return j;
}

Json ownedJson(const OwnedItem& owned) {
    Json j = Json::object();
    j["id"] = owned.id;
    j["inventory"] = inventoryJson(owned.item);
    // A negative `expireAt` marks an item without an end; it is sent as the far date so that the
    // field always holds a time.
    j["expireAt"] = isoTime(owned.expireAt < 0 ? kNeverMs : owned.expireAt);
    return j;
}

// Equal but for the case of ASCII letters, as user names compare.
bool sameText(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes must be compared first, since `std::equal` with three iterators reads as many
    // characters of `b` as `a` has. Bytes outside A to Z compare exactly, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// The first match wins when a key is repeated. The pointer refers into `params` and must not
// outlive it.
const std::string* findParam(const Pairs& params, std::string_view key) {
    for (const auto& [k, v] : params) {
        if (k == key) return &v;
    }
    return nullptr;
}

// Members are built in the order the class declares them, not in the order of this list. The
// stores take `*db_` and `clock_`, `ads_` reads `baseUrl_`, and `rewards_` takes `ads_` and
// `bonus_`, so those must stay declared earlier. The parameters `db`, `clock` and `baseUrl` are
// moved from, hence the members are used after that. Without a configured `imageUrlKey` each
// instance draws a random one, so nothing derived from it carries over a restart.
WebApi::WebApi(std::unique_ptr<Database> db, WallClock clock, const WebServerSettings& settings,
               std::string baseUrl, std::filesystem::path uploadDir, std::filesystem::path kycDir)
    : db_(std::move(db)),
      clock_(std::move(clock)),
      settings_(settings),
      baseUrl_(std::move(baseUrl)),
      uploadDir_(std::move(uploadDir)),
      accounts_(*db_, clock_, 1),
      store_(*db_, clock_),
      shop_(*db_, clock_),
      records_(*db_, clock_),
      orders_(*db_, clock_),
      withdrawals_(*db_, clock_),
      kyc_(*db_, clock_),
      kycDir_(std::move(kycDir)),
      imageKey_(settings.imageUrlKey.empty() ? randomHex(32) : settings.imageUrlKey),
      bonus_(kStandardBonusLadder),
      ads_(*db_, clock_, settings.ads, baseUrl_ + "upload/homebanner/", settings.storePage),
      rewards_(*db_, clock_, ads_, bonus_) {
    // A missing or unreadable key does not stop the server: `storeKey_` then stays empty, and an
    // unreadable one is also logged.
    if (!settings_.storePublicKeyFile.empty()) {
        auto key = Es256Verifier::fromPemFile(settings_.storePublicKeyFile);
        if (key) {
            storeKey_.emplace(std::move(key).value());
        } else {
            platform::Log::error("web server: no store key, store purchases are refused: " +
                                 key.error());
        }
    }
    std::lock_guard lock(mutex_);
    store_.seedDefaults();
    shop_.seedDefaults();
    EmojiCatalog(*db_).seedDefaults();
}

// The caller must already hold `mutex_`, as this reads the account store and takes no lock itself.
// `tokenKey` varies because forms name the field differently: "token" in most calls, "user.token"
// in `fcm`. An absent token yields an error just as a refused one does, so callers handle both
// with `tokenRefusal`.
platform::Result<Account> WebApi::authorize(const Pairs& params, const char* tokenKey) {
    const std::string* token = findParam(params, tokenKey);
    if (!token) return platform::Error{"Current session is expired. Please login again"};
    return accounts_.loginByToken(*token);
}

// Reads only `settings_`, so it answers without waiting for the database lock. The one game server
// is still sent as an array.
Json WebApi::appSetting() const {
    Json server = Json::object();
    server["name"] = "ludo";
    server["host"] = settings_.publicHost;
    server["tcp"] = settings_.gamePort;
    server["ws"] = settings_.wsPort;
    server["wss"] = settings_.wssPort;
    Json data = Json::object();
    data["minVersion"] = settings_.minVersion;
    data["maxVersion"] = settings_.maxVersion;
    data["message"] = settings_.maintenanceMessage;
    data["apkUrl"] = settings_.apkUrl;
    data["maintenance"] = settings_.maintenance;
    data["servers"] = Json::array({server});
    Json j = Json::object();
    j["status"] = true;
    j["message"] = "";
    j["data"] = std::move(data);
    return j;
}

Json WebApi::profile(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    // `findParam` cannot return null here, because `authorize` succeeds only when the parameter is
    // present. The token the player sent is handed back with the profile.
    return success(game::userJson(*account, *findParam(params, "token")));
}

Json WebApi::welcome(PromotionKind kind) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const auto& p : store_.promotions(kind)) {
        Json ad = Json::object();
        ad["data"] = p.data;
        ad["img"] = p.img;
        ad["popImg"] = p.popImg;
        ad["action"] = static_cast<int>(p.action);
        list.push_back(std::move(ad));
    }
    Json j = Json::object();
    j["status"] = true;
    j["message"] = "";
    j["data"] = std::move(list);
    return j;
}

Json WebApi::inventoryAll() {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const auto& item : store_.inventory()) list.push_back(inventoryJson(item));
    Json j = Json::object();
    j["status"] = true;
    j["code"] = 200;
    j["data"] = std::move(list);
    return j;
}

// The id is parsed before the lock is taken, so malformed ids never wait for the database. Code
// 400 means the id is no number, 404 that no such item exists.
Json WebApi::inventoryById(std::string_view id) {
    const auto number = parseId(id);
    if (!number) return refusal(400, "This item is not available.");
    std::lock_guard lock(mutex_);
    const auto item = store_.inventoryItem(*number);
    if (!item) return refusal(404, "This item is not available.");
    return success(inventoryJson(*item));
}

Json WebApi::inventoryPurchased(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    Json list = Json::array();
    for (const auto& owned : store_.purchased(account->id)) list.push_back(ownedJson(owned));
    return success(std::move(list));
}

Json WebApi::recentMatches(const Pairs& params) {
    constexpr int kRecent = 10;
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    Json list = Json::array();
    for (const auto& r : records_.recent(account->id, kRecent)) {
        Json j = Json::object();
        j["roomName"] = r.roomName;
        j["gameId"] = r.gameId;
        j["endedAt"] = r.endedAt;
        j["record"] = r.record;
        list.push_back(std::move(j));
    }
    return success(std::move(list));
}

// The token is checked before the id, so a signed-out player gets the token refusal even for a bad
// id. What `buy` refuses reaches the player as its own error text with code 400.
Json WebApi::inventoryBuy(std::string_view id, const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    const auto number = parseId(id);
    if (!number) return refusal(400, "This item is not available.");
    auto bought = store_.buy(account->id, *number);
    if (!bought) return refusal(400, bought.error());
    return success(ownedJson(*bought), "Purchase successful.");
}

Json WebApi::emojiAll() {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const auto& e : store_.emojis()) {
        Json j = Json::object();
        j["id"] = e.id;
        j["payType"] = static_cast<int>(e.payType);
        j["name"] = e.name;
        j["amount"] = static_cast<double>(e.amount) / 100.0;
        j["prefabId"] = e.prefabId;
        j["image"] = "";
        list.push_back(std::move(j));
    }
    return success(std::move(list));
}

Json WebApi::adsWaterfall(std::string_view appId, const Pairs& params) const {
    // One entry: the in-house ad network with the app's own units.
    (void)params;
    Json mediation = Json::object();
    mediation["id"] = 1;
    mediation["mediationName"] = "local";
    mediation["appId"] = appId;
    mediation["adUnits"] = Json::object();
    mediation["priority"] = 1;
    mediation["status"] = true;
    Json j = Json::object();
    j["status"] = true;
    j["data"] = Json::array({mediation});
    return j;
}

Json WebApi::fcm(const Pairs& params) {
    const std::string* token = findParam(params, "token");
    // The literal text "empty" counts as no token, like a missing or blank one. The upper bound
    // limits what a single request can store.
    if (!token || token->empty() || *token == "empty" || token->size() > 4096)
        return refusal(400, "A push token is required.");
    std::lock_guard lock(mutex_);
    // The device is bound to the signed-in player only, whatever name the
    // form gives.
    auto account = authorize(params, "user.token");
    if (!account) return tokenRefusal(account);
    const std::string* userName = findParam(params, "user.userName");
    // The name is optional: without one the token goes to the signed-in account, while a different
    // one is refused. Case is ignored, so "Ravi" matches "ravi".
    if (userName && !sameText(*userName, account->userName))
        return refusal(kTokenRefused, "A push token can only be registered for your own account.");
    if (auto st = store_.savePushToken(account->userName, *token); !st) {
        platform::Log::error("fcm: " + st.error());
        return refusal(500, "The push token could not be stored.");
    }
    return success(nullptr, "Push token saved.");
}

// Needs no access token; reports are filed under the device id. Only the listed keys are copied,
// so extra parameters are never stored.
Json WebApi::installReferrer(const Pairs& params) {
    static const char* kKeys[] = {"appName",
                                  "versionCode",
                                  "versionName",
                                  "androidVersion",
                                  "phoneModel",
                                  "platform",
                                  "deviceId",
                                  "referrerUrl",
                                  "referrerClickTime",
                                  "appInstallTime",
                                  "instantExperienceLaunched"};
    const std::string* deviceId = findParam(params, "deviceId");
    if (!deviceId || deviceId->empty() || deviceId->size() > 200)
        return refusal(400, "A device id is required.");
    Json report = Json::object();
    for (const char* key : kKeys) {
        const std::string* value = findParam(params, key);
        if (value && value->size() > 1000) return refusal(400, "A field is too long.");
        // Absent fields are written as empty text, so each stored report has the same set of keys.
        report[key] = value ? *value : std::string();
    }
    std::lock_guard lock(mutex_);
    if (auto st = store_.saveInstallReport(*deviceId, platform::codec::writeCompact(report)); !st) {
        platform::Log::error("installreferrer: " + st.error());
        return refusal(500, "The report could not be stored.");
    }
    return success(nullptr, "Install recorded.");
}

Json WebApi::forgotPassword(const Pairs& params) const {
    const std::string* email = findParam(params, "email");
    if (!email || !plausibleEmail(*email))
        return refusal(400, "Please enter a valid e-mail address.");
    // The same answer whether or not the account exists, so that nobody
    // learns which addresses have one.
    Json j = Json::object();
    j["status"] = true;
    j["message"] = "If an account exists for this e-mail, we have sent instructions to it.";
    return j;
}

// The steps are ordered so that the account keeps pointing at an existing file: write the new
// picture, store its address, and only then delete the old one. A failure at the second step
// removes the new file again and leaves the old picture in place.
Json WebApi::profileImageUpdate(const Pairs& params, const UploadedFile* file) {
    Json j = Json::object();
    // Fills the shared reply `j` and returns a copy, so each refusal carries `data` as null.
    const auto refuse = [&j](std::string_view message) {
        j["status"] = false;
        j["message"] = message;
        j["data"] = nullptr;
        return j;
    };
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) {
        j = tokenRefusal(account);
        return j;
    }
    if (!file || file->content.empty()) return refuse("Please choose a picture.");
    if (file->content.size() > settings_.maxUploadBytes) return refuse("The picture is too large.");
    // The type is judged from the bytes, not from the name sent, and also supplies the extension
    // of the stored file.
    const char* extension = pictureExtension(file->content);
    if (!extension) return refuse("The picture must be a JPEG or PNG image.");
    // The stored name is ours alone; the sent file name is never used.
    const std::string name = std::to_string(account->id) + "-" + randomHex(8) + "." + extension;
    const std::filesystem::path folder = uploadDir_ / "image";
    const std::filesystem::path path = folder / name;
    if (!writeNewFile(path, file->content)) return refuse("The picture could not be stored.");
    std::error_code ec;
    const std::string address = baseUrl_ + "upload/image/" + name;
    if (auto st = store_.setProfileImage(account->id, address); !st) {
        // The overload with `ec` does not throw, so a failed removal still ends in the refusal
        // below.
        std::filesystem::remove(path, ec);
        return refuse("The picture could not be stored.");
    }
    // The picture it replaces goes, when it was one of this server's uploads.
    const std::string imagePrefix = baseUrl_ + "upload/image/";
    // `account` was read before the update, so `image` is still the previous address. The dash
    // after the id matters: for account 42 the prefix ends in "42-", which does not match a file
    // of account 421.
    if (account->image.rfind(imagePrefix + std::to_string(account->id) + "-", 0) == 0) {
        const std::string previous = account->image.substr(imagePrefix.size());
        // The remainder must be a single plain file name, so the deletion cannot reach outside
        // `folder`.
        if (previous.find('/') == std::string::npos && plainRelativePath(previous))
            std::filesystem::remove(folder / previous, ec);
    }
    j["status"] = true;
    j["message"] = "Profile picture updated.";
    j["data"] = address;
    return j;
}

// `failed` lets the caller tell a failure of the network from an ordinary refusal: unknown formats
// and no fill leave it false, and only the `Failed` outcome sets it.
Json WebApi::adServe(std::string_view format, bool& failed) {
    failed = false;
    if (!HouseAdNetwork::knownFormat(format)) return refusal(404, "Unknown ad format.");
    // The wait comes before the lock; holding `mutex_` through it would stall every other call
    // that needs the database.
    ads_.wait();
    std::lock_guard lock(mutex_);
    auto served = ads_.serve(format);
    if (served.outcome == HouseAdNetwork::Outcome::Failed) {
        failed = true;
        return refusal(503, "The ad network failed.");
    }
    if (served.outcome == HouseAdNetwork::Outcome::NoFill) return refusal(204, "No fill.");
    return success(std::move(served.creative));
}

// No player is identified here: the impression id alone is exchanged for a token. The account
// comes in only at `rewardClaim`, which takes an `adToken` together with the access token.
Json WebApi::adComplete(const Pairs& params) {
    const std::string* id = findParam(params, "id");
    if (!id) return refusal(400, "This ad is not known.");
    std::lock_guard lock(mutex_);
    auto token = ads_.complete(*id);
    if (!token) return refusal(400, token.error());
    return success(*token);
}

Json WebApi::adClick(const Pairs& params) {
    const std::string* id = findParam(params, "id");
    if (!id) return refusal(400, "This ad is not known.");
    std::lock_guard lock(mutex_);
    auto token = ads_.click(*id);
    if (!token) return refusal(400, token.error());
    return success(*token);
}

// Both the account and the ad token are needed, and `RewardClaims` decides whether the pair pays
// out. Its refusals bring their own code and message, which are passed on unchanged.
Json WebApi::rewardClaim(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    const std::string* name = findParam(params, "name");
    const std::string* adToken = findParam(params, "adToken");
    if (!name || !adToken) return refusal(400, "This video cannot be rewarded.");
    auto result = rewards_.claim(account->id, *name, *adToken);
    // The refusal must be ruled out first, since `std::get` below throws when the result holds the
    // other type.
    if (const auto* no = std::get_if<RewardRefusal>(&result)) return refusal(no->code, no->message);
    const auto& paid = std::get<RewardPaid>(result);
    Json data = Json::object();
    data["name"] = *name;
    // `amount` is what this claim paid and `totalAmount` the chips reported with it, both
    // converted from hundredths.
    data["amount"] = moneyToFloat(paid.amount);
    data["totalAmount"] = moneyToFloat(paid.chips);
    return success(
        std::move(data),
        "You received " + platform::codec::floatText(moneyToFloat(paid.amount)) + " coins.");
}

// Returns plain rows, not a JSON reply, and asks for no token. The rows are copied out under the
// lock, so the caller can use them after it is released.
std::vector<LeaderboardRow> WebApi::leaderboard(int limit) {
    std::lock_guard lock(mutex_);
    return store_.leaderboard(limit);
}

}  // namespace server::web
