#pragma once
// The whole backend (game and web servers) for the end-to-end tests: on
// loopback over `folder`, with the test's signing secret and the fast match
// timers of the game server's own tests, serving the built content's promotion pictures. Port 0
// takes any free port, so that parallel runs never clash; a restart passes the ports it had.

#include <cstdint>
#include <filesystem>

#include "platform/content/BuiltInCatalogue.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/game/ServerFixture.h"

namespace e2e {

inline server::backend::EmbeddedBackendSettings fastBackendSettings(
    const std::filesystem::path& folder, const char* secret, std::uint16_t gamePort = 0,
    std::uint16_t webPort = 0) {
    struct FastTimers : server::game::test::ServerFixture {
        using ServerFixture::fastSettings;
    };
    auto s = server::backend::loopbackBackendSettings(folder, secret);
    s.game = FastTimers::fastSettings("");
    s.game.port = gamePort;
    s.web.port = webPort;
    // A rewarded ad is watched to its end within a frame of the app's fake
    // clock, and the house network, which measures real time, vouches for it.
    s.web.ads.rewardedMs = 1;
    s.web.promotionDir =
        (platform::content::builtInContentFolder() / "Texture" / "Promotion").string();
    return s;
}

}  // namespace e2e
