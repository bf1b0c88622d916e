#include "app/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace app {

namespace {

enum class Secret { No, Yes };

constexpr int kMaxPort = 65535;

// Every setting, with its default documented beside the field in Settings.h:
//   apiBaseUrl, apiBaseUrlLocal   web server base address (HTTPS, ending in "/";
//                                 the second is used when isLocal)
//   host, hostLocal               game server host (the second when isLocal)
//   tcpPort, wsPort, wssPort      game server ports: TCP 7933, WebSocket 7080
//   gameTransport                 2 raw TCP (the default), 0 WebSocket on
//                                 wsPort, 1 WebSocket over TLS on wssPort
//   connectTimeout                seconds a connection attempt may take (10)
//   isLocal                       use the "Local" addresses
//   isGZip, isEncrypt             compress / encrypt game-server messages
//   encryptKey                    transport key text (secret; empty)
//   secretKey                     request-signing secret shared with the web
//                                 server, 10 digits (secret; a development value)
//   cashGame                      real-money build
//   cacheKey, cacheSalt, cacheIv, cacheIterations
//                                 the local cache cipher (secrets but the count)
//   webClientId                   Google sign-in web client id (empty: not set up;
//                                 the embedded backend's when that runs)
//   facebookAppId                 Facebook app id (empty: not set up; likewise)
//   identityProvider              the sign-in service's address standing in for
//                                 Google and Facebook (empty: the web server's
//                                 "idp")
//   supportMail                   support mailbox
//   storePage                     the app's store page (shared links)
//   portalUrl                     the web-games portal
//   caFile                        PEM file of the CAs trusted for HTTPS (empty:
//                                 the system's)
//   billingUrl                    the app store's billing service (HTTPS,
//                                 ending in "/")
//   logViewer                     the in-app log viewer, and so logging, on
//   embeddedBackend               run the reference backend inside the app on
//                                 loopback and use it (false: the addresses
//                                 above name an external deployment)
// `S` is Settings or const Settings.
template <class S, class Visitor>
void eachSetting(S& s, Visitor&& v) {
    v("apiBaseUrl", s.apiBaseUrl, Secret::No);
    v("apiBaseUrlLocal", s.apiBaseUrlLocal, Secret::No);
    v("host", s.host, Secret::No);
    v("hostLocal", s.hostLocal, Secret::No);
    v("tcpPort", s.tcpPort, 1, kMaxPort);
    v("wsPort", s.wsPort, 1, kMaxPort);
    v("wssPort", s.wssPort, 1, kMaxPort);
    v("gameTransport", s.gameTransport, 0, 2);
    v("connectTimeout", s.connectTimeout, 1, 600);
    v("isLocal", s.isLocal);
    v("isGZip", s.isGZip);
    v("isEncrypt", s.isEncrypt);
    v("encryptKey", s.encryptKey, Secret::Yes);
    v("secretKey", s.secretKey, Secret::Yes);
    v("cashGame", s.cashGame);
    v("cacheKey", s.cacheCipher.Encryptionkey, Secret::Yes);
    v("cacheSalt", s.cacheCipher.salt, Secret::Yes);
    v("cacheIv", s.cacheCipher.iv, Secret::Yes);
    v("cacheIterations", s.cacheCipher.iterations, 1, 10'000'000);
    v("webClientId", s.webClientId, Secret::No);
    v("facebookAppId", s.facebookAppId, Secret::No);
    v("identityProvider", s.identityProvider, Secret::No);
    v("supportMail", s.supportMail, Secret::No);
    v("storePage", s.storePage, Secret::No);
    v("portalUrl", s.portalUrl, Secret::No);
    v("caFile", s.caFile, Secret::No);
    v("billingUrl", s.billingUrl, Secret::No);
    v("logViewer", s.logViewer);
    v("embeddedBackend", s.embeddedBackend);
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<bool> parseBool(std::string_view text) {
    const std::string t = lower(text);
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::optional<int> parseInt(std::string_view text, int lo, int hi) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
    return value;
}

std::string rangeText(int lo, int hi) {
    return "a whole number in " + std::to_string(lo) + ".." + std::to_string(hi);
}

// Applies one text value (from the environment or --set) to the setting
// called `name`; `origin` names the source in problems.
struct TextApplier {
    std::string_view name;
    std::string_view text;
    std::string origin;
    std::vector<std::string>& problems;
    bool found = false;

    void operator()(std::string_view n, std::string& field, Secret) {
        if (n != name) return;
        found = true;
        field = text;
    }
    void operator()(std::string_view n, bool& field) {
        if (n != name) return;
        found = true;
        if (auto v = parseBool(text)) {
            field = *v;
        } else {
            problems.push_back(origin + ": \"" + std::string(text) + "\" is not true or false");
        }
    }
    void operator()(std::string_view n, int& field, int lo, int hi) {
        if (n != name) return;
        found = true;
        if (auto v = parseInt(text, lo, hi)) {
            field = *v;
        } else {
            problems.push_back(origin + ": \"" + std::string(text) + "\" is not " +
                               rangeText(lo, hi));
        }
    }
};

struct JsonApplier {
    std::string_view name;
    const nlohmann::json& value;
    std::string origin;
    std::vector<std::string>& problems;
    bool found = false;

    void wrongType(std::string_view expected) {
        problems.push_back(origin + ": \"" + std::string(name) + "\" must be " +
                           std::string(expected) + "; keeping its default");
    }
    void operator()(std::string_view n, std::string& field, Secret) {
        if (n != name) return;
        found = true;
        if (value.is_string()) {
            field = value.get<std::string>();
        } else {
            wrongType("a text");
        }
    }
    void operator()(std::string_view n, bool& field) {
        if (n != name) return;
        found = true;
        if (value.is_boolean()) {
            field = value.get<bool>();
        } else {
            wrongType("true or false");
        }
    }
    void operator()(std::string_view n, int& field, int lo, int hi) {
        if (n != name) return;
        found = true;
        if (value.is_number_integer() && value.get<long long>() >= lo &&
            value.get<long long>() <= hi) {
            field = static_cast<int>(value.get<long long>());
        } else {
            wrongType(rangeText(lo, hi));
        }
    }
};

struct EnvironmentReader {
    const std::function<const char*(const char*)>& environment;
    std::vector<std::string>& problems;
    Settings& settings;

    template <class Field, class... Rest>
    void operator()(std::string_view name, Field&, Rest...) {
        const std::string variable = environmentName(name);
        const char* text = environment(variable.c_str());
        if (!text) return;
        TextApplier apply{name, text, variable, problems};
        eachSetting(settings, apply);
    }
};

struct Describer {
    std::ostringstream& out;

    void operator()(std::string_view n, const std::string& field, Secret secret) {
        out << n << " = " << (secret == Secret::Yes && !field.empty() ? "***" : field) << '\n';
    }
    void operator()(std::string_view n, const bool& field) {
        out << n << " = " << (field ? "true" : "false") << '\n';
    }
    void operator()(std::string_view n, const int& field, int, int) {
        out << n << " = " << field << '\n';
    }
};

void readFile(const SettingsSources& sources, SettingsLoad& load) {
    const std::string& path = *sources.file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (sources.need == FileNeed::Required) {
            load.problems.push_back("cannot read the settings file " + path +
                                    "; using the defaults");
        }
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    applySettingsText(text.str(), path, load);
}

void applyOverride(const std::string& option, SettingsLoad& load) {
    const std::size_t eq = option.find('=');
    if (eq == std::string::npos || eq == 0) {
        load.problems.push_back("--set " + option + ": expected name=value");
        return;
    }
    const std::string name = option.substr(0, eq);
    TextApplier apply{name, std::string_view(option).substr(eq + 1), "--set " + name,
                      load.problems};
    eachSetting(load.settings, apply);
    if (!apply.found) load.problems.push_back("--set: unknown setting \"" + name + "\"");
}

}  // namespace

void applySettingsText(std::string_view text, const std::string& origin, SettingsLoad& load) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        load.problems.push_back("the settings file " + origin +
                                " is not a JSON object of settings; using the defaults");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        JsonApplier apply{key, value, origin, load.problems};
        eachSetting(load.settings, apply);
        if (!apply.found) load.problems.push_back(origin + ": unknown setting \"" + key + "\"");
    }
}

std::string environmentName(std::string_view name) {
    std::string out = "LUDO_";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c)) {
            const auto before = static_cast<unsigned char>(name[i - 1]);
            if (std::islower(before) || std::isdigit(before)) out += '_';
        }
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

SettingsLoad loadSettings(const SettingsSources& sources) {
    SettingsLoad load;
    if (sources.file) readFile(sources, load);
    if (sources.environment) {
        eachSetting(load.settings,
                    EnvironmentReader{sources.environment, load.problems, load.settings});
    }
    for (const std::string& option : sources.overrides) applyOverride(option, load);
    return load;
}

std::string describe(const Settings& settings) {
    std::ostringstream out;
    eachSetting(settings, Describer{out});
    return out.str();
}

}  // namespace app
