/*
 * Fills a WebServerSettings from a JSON settings file and then from environment variables,
 * checking number ranges on the way. loadWebSettings reads the file and hands its object to
 * readWebSettings, which pairs JSON keys with fields and passes the nested push limits to a
 * helper. Values are written straight into the caller's struct, so what it held before serves as
 * the defaults, and a failed load may leave it partly changed. Errors travel up as text, gaining
 * the key and then the file name as prefixes.
 */
#include "server/web/WebSettingsFile.h"

#include <cstdlib>

#include "server/common/SettingsJson.h"

namespace server::web {

namespace {

// {"freeTries": n, "firstWaitMs": ms, "maxWaitMs": ms, "forgetAfterMs": ms}, each optional.
platform::Status limits(const platform::codec::Json& j, const char* key, game::AttemptLimits& out) {
    // A missing key keeps the limits already in `out`; a key that is present with a null or a
    // plain number is an error.
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_object()) return platform::Error{std::string(key) + " must be an object"};
    constexpr double kDay = 24.0 * 3600 * 1000;
    // The waits go through doubles seeded with the current values, so a field left out of the
    // object comes back unchanged.
    double firstWait = static_cast<double>(out.firstWait.count());
    double maxWait = static_cast<double>(out.maxWait.count());
    double forgetAfter = static_cast<double>(out.forgetAfter.count());
    // All four reads run before the loop looks at the first result. `freeTries` is read directly
    // into `out`, while the three waits reach it only after every check has passed.
    for (auto st : {settingNumber(*it, "freeTries", out.freeTries, 0, 1e9),
                    settingNumber(*it, "firstWaitMs", firstWait, 0, kDay),
                    settingNumber(*it, "maxWaitMs", maxWait, 0, kDay),
                    settingNumber(*it, "forgetAfterMs", forgetAfter, 0, 30 * kDay)}) {
        if (!st) return platform::Error{std::string(key) + ": " + st.error()};
    }
    // The cast drops fractions: 1500.7 becomes 1500 ms. The largest forgetAfterMs, 30 days, is
    // 2,592,000,000 ms, too big for a 32-bit int.
    out.firstWait = game::Millis(static_cast<long long>(firstWait));
    out.maxWait = game::Millis(static_cast<long long>(maxWait));
    out.forgetAfter = game::Millis(static_cast<long long>(forgetAfter));
    return platform::success();
}

}  // namespace

platform::Status readWebSettings(const platform::codec::Json& j, WebServerSettings& s) {
    // The braced list is built in full, top to bottom, before the loop starts. Rows after a bad
    // one are therefore still read, and the error returned is that of the first bad row.
    for (auto st : {
             // Keys don't always match field names (`webThreads` sets `threads`, `adFillRate` sets
             // `ads.fillRate`). Fields without a row, such as `dataDir`, `databasePath` and
             // `gamePort`, keep the caller's values.
             settingNumber(j, "webPort", s.port, 0, 65535),
             settingText(j, "publicHost", s.publicHost),
             settingText(j, "publicBaseUrl", s.publicBaseUrl),
             settingText(j, "certFile", s.certFile),
             settingText(j, "keyFile", s.keyFile),
             settingText(j, "secretKey", s.secretKey),
             settingNumber(j, "wsPort", s.wsPort, 0, 65535),
             settingNumber(j, "wssPort", s.wssPort, 0, 65535),
             settingNumber(j, "minVersion", s.minVersion, 0, 1e6),
             settingNumber(j, "maxVersion", s.maxVersion, 0, 1e6),
             settingFlag(j, "maintenance", s.maintenance),
             settingText(j, "maintenanceMessage", s.maintenanceMessage),
             settingText(j, "apkUrl", s.apkUrl),
             settingText(j, "storePage", s.storePage),
             settingText(j, "contentDir", s.contentDir),
             settingText(j, "inventoryDir", s.inventoryDir),
             settingText(j, "promotionDir", s.promotionDir),
             settingText(j, "storePublicKeyFile", s.storePublicKeyFile),
             settingText(j, "packageName", s.packageName),
             settingNumber(j, "maxFormBytes", s.maxFormBytes, 1024, 16.0 * 1024 * 1024),
             settingNumber(j, "maxUploadBytes", s.maxUploadBytes, 1024, 64.0 * 1024 * 1024),
             settingNumber(j, "webThreads", s.threads, 0, 64),
             settingNumber(j, "webIdleTimeoutMs", s.idleTimeoutMs, 100, 3600.0 * 1000),
             settingNumber(j, "webRequestTimeoutMs", s.requestTimeoutMs, 100, 600.0 * 1000),
             settingNumber(j, "requestWindowMs", s.requestWindowMs, 1000, 7.0 * 24 * 3600 * 1000),
             settingNumber(j, "replayMemory", s.replayMemory, 1000, 1e8),
             settingNumber(j, "minDeposit", s.minDeposit, 1, 1e7),
             settingNumber(j, "maxDeposit", s.maxDeposit, 1, 1e7),
             settingNumber(j, "minWithdrawal", s.minWithdrawal, 1, 1e7),
             settingText(j, "imageUrlKey", s.imageUrlKey),
             settingNumber(j, "kycImageLifetimeMs", s.kycImageLifetimeMs, 1000, 86400000),
             settingText(j, "googleClientId", s.googleClientId),
             settingText(j, "facebookAppId", s.facebookAppId),
             settingText(j, "idpKeyFile", s.idpKeyFile),
             settingNumber(j, "adFillRate", s.ads.fillRate, 0, 1),
             settingNumber(j, "adFailRate", s.ads.failRate, 0, 1),
             settingNumber(j, "adLatencyMs", s.ads.latencyMs, 0, 10000),
             settingNumber(j, "adRewardedMs", s.ads.rewardedMs, 0, 120000),
             settingNumber(j, "adClosableAfterMs", s.ads.closableAfterMs, 0, 120000),
             settingText(j, "adTokenKey", s.ads.tokenKey),
             settingNumber(j, "pushPollMs", s.pushPollMs, 1, 60000),
             settingNumber(j, "pushHeartbeatMs", s.pushHeartbeatMs, 100, 3600.0 * 1000),
             limits(j, "pushTokensPerAddress", s.pushTokensPerAddress),
         }) {
        if (!st) return st;
    }
    return platform::success();
}

platform::Status loadWebSettings(const std::string& file, bool required,
                                 WebServerSettings& settings) {
    auto object = readSettingsObject(file, required);
    if (!object) return platform::Error{object.error()};
    // `object` has two layers: the outer one tells whether reading failed, the inner one whether
    // there is an object to apply. Without one, the settings stay as they were and the steps below
    // still run.
    if (*object) {
        if (auto st = readWebSettings(**object, settings); !st)
            return platform::Error{file + ": " + st.error()};
    }
    // Read after the file so that the environment wins; an unset variable leaves the value alone.
    if (const char* secret = std::getenv("LUDO_SECRET_KEY")) settings.secretKey = secret;
    if (const char* key = std::getenv("LUDO_AD_TOKEN_KEY")) settings.ads.tokenKey = key;
    if (const char* key = std::getenv("LUDO_IMAGE_URL_KEY")) settings.imageUrlKey = key;
    // The range checks see one number at a time, so the pair is compared once both are final. A
    // file giving only minDeposit 20000 passes its own range but fails here against the default
    // maximum of 10000; equal values are accepted.
    if (settings.minDeposit > settings.maxDeposit)
        return platform::Error{"minDeposit is above maxDeposit"};
    return platform::success();
}

}  // namespace server::web
