#include "server/web/WebSettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace server::web {

namespace {

using platform::codec::Json;

platform::Status text(const Json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_string()) return platform::Error{std::string(key) + " must be a text"};
    out = it->get<std::string>();
    return platform::success();
}

platform::Status flag(const Json& j, const char* key, bool& out) {
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_boolean()) return platform::Error{std::string(key) + " must be true or false"};
    out = it->get<bool>();
    return platform::success();
}

template <class T>
platform::Status number(const Json& j, const char* key, T& out, double low, double high) {
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_number()) return platform::Error{std::string(key) + " must be a number"};
    const double value = it->get<double>();
    if (value < low || value > high) return platform::Error{std::string(key) + " is out of range"};
    out = static_cast<T>(value);
    return platform::success();
}

}  // namespace

platform::Status readWebSettings(const Json& j, WebServerSettings& s) {
    for (auto st : {
             number(j, "webPort", s.port, 0, 65535),
             text(j, "publicHost", s.publicHost),
             text(j, "publicBaseUrl", s.publicBaseUrl),
             text(j, "certFile", s.certFile),
             text(j, "keyFile", s.keyFile),
             text(j, "secretKey", s.secretKey),
             number(j, "wsPort", s.wsPort, 0, 65535),
             number(j, "wssPort", s.wssPort, 0, 65535),
             number(j, "minVersion", s.minVersion, 0, 1e6),
             number(j, "maxVersion", s.maxVersion, 0, 1e6),
             flag(j, "maintenance", s.maintenance),
             text(j, "maintenanceMessage", s.maintenanceMessage),
             text(j, "apkUrl", s.apkUrl),
             text(j, "storePage", s.storePage),
             text(j, "contentDir", s.contentDir),
             text(j, "promotionDir", s.promotionDir),
             number(j, "maxFormBytes", s.maxFormBytes, 1024, 16.0 * 1024 * 1024),
             number(j, "maxUploadBytes", s.maxUploadBytes, 1024, 64.0 * 1024 * 1024),
             number(j, "webThreads", s.threads, 0, 64),
             number(j, "webIdleTimeoutMs", s.idleTimeoutMs, 100, 3600.0 * 1000),
             number(j, "webRequestTimeoutMs", s.requestTimeoutMs, 100, 600.0 * 1000),
             number(j, "requestWindowMs", s.requestWindowMs, 1000, 7.0 * 24 * 3600 * 1000),
             number(j, "replayMemory", s.replayMemory, 1000, 1e8),
             number(j, "minDeposit", s.minDeposit, 1, 1e7),
             number(j, "maxDeposit", s.maxDeposit, 1, 1e7),
             number(j, "minWithdrawal", s.minWithdrawal, 1, 1e7),
             text(j, "imageUrlKey", s.imageUrlKey),
             number(j, "kycImageLifetimeMs", s.kycImageLifetimeMs, 1000, 86400000),
             text(j, "googleClientId", s.googleClientId),
             text(j, "facebookAppId", s.facebookAppId),
             text(j, "idpKeyFile", s.idpKeyFile),
         }) {
        if (!st) return st;
    }
    return platform::success();
}

platform::Status loadWebSettings(const std::string& file, bool required,
                                 WebServerSettings& settings) {
    std::ifstream in(file);
    if (in) {
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto parsed = platform::codec::parseJson(buffer.str());
        if (!parsed || !parsed->is_object())
            return platform::Error{"settings file " + file + " is not a JSON object"};
        if (auto st = readWebSettings(*parsed, settings); !st)
            return platform::Error{file + ": " + st.error()};
    } else if (required) {
        return platform::Error{"cannot read settings file " + file};
    }
    if (const char* secret = std::getenv("LUDO_SECRET_KEY")) settings.secretKey = secret;
    if (const char* key = std::getenv("LUDO_IMAGE_URL_KEY")) settings.imageUrlKey = key;
    if (settings.minDeposit > settings.maxDeposit)
        return platform::Error{"minDeposit is above maxDeposit"};
    return platform::success();
}

}  // namespace server::web
