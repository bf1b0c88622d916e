/*
 * Hands the one JSON object read from the settings file to a typed reader per billing key and
 * turns the first failure into an error that names the file.
 */
#include "server/billing/BillingSettingsFile.h"

#include "server/common/SettingsJson.h"

namespace server::billing {

platform::Status loadBillingSettings(const std::string& file, bool required, BillingSettings& s) {
    auto object = readSettingsObject(file, required);
    if (!object) return platform::Error{object.error()};
    // The result holds an optional: no object here means an optional file was absent, so `s` keeps
    // its values.
    if (!*object) return platform::success();
    const platform::codec::Json& j = **object;
    // All five readers run before the first result is looked at, so after an error `s` may already
    // hold other new values.
    for (auto st : {
             settingNumber(j, "billingPort", s.port, 0, 65535),
             settingText(j, "storeSigningKeyFile", s.signingKeyFile),
             settingText(j, "storePublicKeyFile", s.publicKeyFile),
             settingText(j, "packageName", s.packageName),
             settingText(j, "billingPublicBaseUrl", s.publicBaseUrl),
         }) {
        if (!st) return platform::Error{file + ": " + st.error()};
    }
    return platform::success();
}

}  // namespace server::billing
