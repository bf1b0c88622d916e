#pragma once
// The deployment settings of the app: one JSON settings file over built-in
// defaults, then environment variables, then `--set name=value` options.
//
// Every setting has a name (the key in the file and of `--set`) and an
// environment variable, LUDO_ followed by the name in upper snake case
// (tcpPort → LUDO_TCP_PORT, isGZip → LUDO_IS_GZIP). The defaults point at the
// reference backend on this machine; the table in Settings.cpp documents
// each one. Reading never fails: a file that is missing (when it was not
// asked for), malformed or holds a wrong value, an unknown name or a bad
// override leaves the affected values at what they were and adds a line to
// `problems`. Secret values (keys, the signing secret, the cache cipher) are
// never written out by `describe`. Plain data; any thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/Encrypt.h"

namespace app {

struct Settings {
    std::string apiBaseUrl = "https://localhost:8443/";
    std::string apiBaseUrlLocal = "https://localhost:8443/";
    std::string host = "localhost";
    std::string hostLocal = "localhost";
    int tcpPort = 7933;
    int wsPort = 7080;
    int wssPort = 7080;
    // How the game server is reached: 2 raw TCP (tcpPort), 0 WebSocket
    // (wsPort), 1 WebSocket over TLS (wssPort), as the client's VNWebType.
    int gameTransport = 2;
    // Seconds a game-server connection attempt may take before it fails.
    int connectTimeout = 10;
    bool isLocal = false;
    bool isGZip = false;
    bool isEncrypt = false;
    std::string encryptKey;
    std::string secretKey = "0123456789";
    bool cashGame = false;
    LudoGame::CacheCipherSettings cacheCipher;
    std::string webClientId;
    std::string facebookAppId;
    // The OpenID Connect issuer standing in for Google and Facebook sign-in;
    // empty: "idp" under the web server's base address.
    std::string identityProvider;
    std::string supportMail = "support@ludotavolin.example";
    std::string storePage = "https://ludotavolin.example/app";
    std::string portalUrl = "https://games.ludotavolin.example/";
    std::string caFile;
    // The app store's billing service (on the desktop the backend's billing
    // stand-in), ending in "/".
    std::string billingUrl = "https://localhost:8444/";
    // Start the reference backend inside the app and point the addresses at
    // it; false when the settings (or --server) name an external deployment.
    bool embeddedBackend = true;
    bool logViewer = false;
};

enum class FileNeed { Optional, Required };

struct SettingsSources {
    // The settings file; none means built-in defaults only.
    std::optional<std::string> file;
    // A required file that cannot be read is a problem; an optional one is not.
    FileNeed need = FileNeed::Optional;
    // Reads an environment variable (nullptr when unset); std::getenv in the app.
    std::function<const char*(const char*)> environment;
    // "name=value" texts, applied last in order.
    std::vector<std::string> overrides;
};

struct SettingsLoad {
    Settings settings;
    std::vector<std::string> problems;
};

SettingsLoad loadSettings(const SettingsSources& sources);

// Applies the text of a settings file (named `origin` in problems) to
// `load`, as loadSettings does with the file.
void applySettingsText(std::string_view text, const std::string& origin, SettingsLoad& load);

// Every setting as "name = value" lines, secrets shown as "***".
std::string describe(const Settings& settings);

// The environment variable of a setting name ("tcpPort" → "LUDO_TCP_PORT").
std::string environmentName(std::string_view name);

}  // namespace app
