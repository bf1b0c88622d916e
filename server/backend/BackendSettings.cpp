/*
 * Lays a JSON object over a settings struct that already holds its defaults. Small helpers copy a
 * value only when its JSON type fits the field, so an absent or mistyped key usually leaves the
 * default standing, while the two ports and the bot level can refuse the whole file. Fields are
 * written as they are read, so an error return leaves the earlier keys already applied. The frame
 * limits depend on the order in which they are read.
 */
#include "server/backend/BackendSettings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/codec/Json.h"
#include "rules/ComputerLevel.h"

namespace server::backend {

namespace {

using platform::codec::Json;

// The field's own type decides at compile time which JSON type is accepted; anything else is
// ignored without an error. Numbers pass through double, so an integer field loses its fraction:
// 2.7 is stored as 2.
template <class T>
void take(const Json& j, const char* key, T& out) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->get<std::string>();
    } else {
        if (it->is_number()) out = static_cast<T>(it->get<double>());
    }
}

// The current duration seeds the double, so a missing key writes the same value back. Fractions of
// a millisecond are cut: 1500.9 becomes 1500.
void takeMillis(const Json& j, const char* key, game::Millis& out) {
    double ms = static_cast<double>(out.count());
    take(j, key, ms);
    out = game::Millis(static_cast<long long>(ms));
}

// {"freeTries": n, "firstWaitMs": ms, "maxWaitMs": ms, "forgetAfterMs": ms}, each optional.
void takeLimits(const Json& j, const char* key, game::AttemptLimits& out) {
    const auto it = j.find(key);
    // Each member is optional on its own: {"freeTries": 3} changes the count and keeps the three
    // durations.
    if (it == j.end() || !it->is_object()) return;
    take(*it, "freeTries", out.freeTries);
    takeMillis(*it, "firstWaitMs", out.firstWait);
    takeMillis(*it, "maxWaitMs", out.maxWait);
    takeMillis(*it, "forgetAfterMs", out.forgetAfter);
}

void takeNames(const Json& j, const char* key, std::vector<std::string>& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    // Cleared only once an array is known to be there, so the file's list replaces the default
    // instead of adding to it, and [] empties it. Entries that are empty or not strings are
    // dropped.
    out.clear();
    for (const auto& name : *it)
        if (name.is_string() && !name.get_ref<const std::string&>().empty())
            out.push_back(name.get<std::string>());
}

}  // namespace

platform::Status loadSettingsFile(const std::string& path, bool required,
                                  BackendSettings& settings) {
    std::ifstream in(path);
    if (!in) {
        if (required) return platform::Error{"cannot read settings file " + path};
        return platform::success();
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = platform::codec::parseJson(buffer.str());
    // Once the file opens, bad content is an error even when the file is not required.
    if (!parsed || !parsed->is_object())
        return platform::Error{"settings file " + path + " is not a JSON object"};
    const Json& j = *parsed;
    auto& g = settings.game;
    auto& m = g.lobby.match;
    take(j, "dataDir", settings.dataDir);
    take(j, "databaseUrl", settings.databaseUrl);
    take(j, "bindAddress", g.bindAddress);
    // Read into an int because the 16-bit field could not hold a value such as 65536 for the check
    // below to refuse.
    int port = g.port;
    take(j, "gamePort", port);
    if (port < 0 || port > 65535) return platform::Error{"gamePort out of range"};
    g.port = static_cast<std::uint16_t>(port);
    // Stricter than gamePort: null counts as absent, but a string or a fraction is an error
    // instead of being ignored or cut.
    if (const auto ws = j.find("gameWsPort"); ws != j.end() && !ws->is_null()) {
        if (!ws->is_number_integer() || ws->get<long long>() < 0 || ws->get<long long>() > 65535)
            return platform::Error{"gameWsPort must be a port number (0 = any free)"};
        g.wsPort = static_cast<std::uint16_t>(ws->get<long long>());
    }
    takeNames(j, "trustedProxies", g.trustedProxies);
    take(j, "serverId", g.lobby.serverId);
    take(j, "isGZip", g.codec.gzip);
    take(j, "isEncrypt", g.codec.encrypt);
    take(j, "encryptKey", g.codec.key);
    // Clamped while still a double, so the cast back gets a value in range: 100 is raised to 1024,
    // and a huge number is lowered to kHardLimit.
    double maxFrame = g.limits.maxFrameBytes;
    take(j, "maxFrameBytes", maxFrame);
    g.limits.maxFrameBytes = static_cast<std::uint32_t>(
        std::min<double>(std::max<double>(maxFrame, 1024), game::FrameCodec::kHardLimit));
    // The upper bound is the maxFrameBytes settled just above, so this must come after it: with a
    // maximum of 4096, a guest limit of 10000 becomes 4096.
    double guestFrame = g.limits.guestFrameBytes;
    take(j, "guestFrameBytes", guestFrame);
    g.limits.guestFrameBytes = static_cast<std::uint32_t>(
        std::min<double>(std::max<double>(guestFrame, 1024), g.limits.maxFrameBytes));
    takeMillis(j, "frameTimeoutMs", g.limits.frameTimeout);
    takeMillis(j, "guestIdleTimeoutMs", g.limits.guestIdleTimeout);
    take(j, "maxConnectionsPerAddress", g.limits.maxPerAddress);
    g.limits.maxPerAddress = std::max(g.limits.maxPerAddress, 1);
    take(j, "messagesPerSecond", g.limits.messagesPerSecond);
    take(j, "messageBurst", g.limits.burst);
    takeMillis(j, "playerWaitMs", m.playerWait);
    takeMillis(j, "gameWaitMs", m.gameWait);
    takeMillis(j, "initDelayMs", m.initDelay);
    takeMillis(j, "turnTimeMs", m.turnTime);
    takeMillis(j, "moveDelayMs", m.moveDelay);
    takeMillis(j, "noMoveDelayMs", m.noMoveDelay);
    takeMillis(j, "botDelayMinMs", m.botDelayMin);
    takeMillis(j, "botDelayMaxMs", m.botDelayMax);
    takeMillis(j, "turboDurationMs", m.turboDuration);
    take(j, "maxSkips", m.maxSkips);
    take(j, "botsInFunGames", m.botsInFunGames);
    takeMillis(j, "settleRetryMs", m.settleRetry);
    if (const auto it = j.find("botLevel"); it != j.end()) {
        // A value that is not a string takes the same path as an unknown name, so even null is
        // refused here.
        const auto level =
            it->is_string() ? LudoGame::rules::levelNamed(it->get<std::string>()) : std::nullopt;
        if (!level) return platform::Error{R"(botLevel must be "easy", "normal" or "hard")"};
        m.botLevel = *level;
    }
    takeMillis(j, "privateCodeLifetimeMs", g.lobby.privateCodeLifetime);
    takeNames(j, "avatarNames", g.lobby.avatars);
    takeLimits(j, "passwordTriesPerAccount", g.lobby.signIn.passwordsPerAccount);
    takeLimits(j, "passwordTriesPerAddress", g.lobby.signIn.passwordsPerAddress);
    takeLimits(j, "signUpsPerAddress", g.lobby.signIn.signUpsPerAddress);
    takeLimits(j, "wrongCodesPerAccount", g.lobby.codes.perAccount);
    takeLimits(j, "wrongCodesPerAddress", g.lobby.codes.perAddress);
    take(j, "passwordIterations", g.lobby.passwordIterations);
    take(j, "cashGame", g.lobby.cashGame);
    // The field counts hundredths and the file whole units: a stored 50000 is offered as 500.0,
    // then converted back even if the key is absent.
    double startChips = static_cast<double>(g.lobby.startChips) / 100.0;
    take(j, "startChips", startChips);
    g.lobby.startChips = moneyFromUnits(startChips);
    take(j, "seedDemoData", settings.seedDemoData);
    return platform::success();
}

}  // namespace server::backend
