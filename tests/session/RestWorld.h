#pragma once
// The REST side of the session against an HTTPS peer on loopback: a fake
// clock frame loop, the real HTTP client trusting the peer's certificate,
// fixed device facts, calendar time that follows the fake clock, the REST
// client, the stores, the cache and App.

#include <memory>
#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/HttpsPeer.h"
#include "platform/io/LoopDriver.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "session/App.h"
#include "session/CacheService.h"
#include "session/Encrypt.h"
#include "session/EpochClock.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace LudoGame::testing {

inline constexpr std::int64_t kStartMs = 1'766'400'000'000;  // 2025-12-22T10:40:00Z
inline constexpr const char* kSecret = "5551234567";

inline platform::device::DeviceFacts testFacts() {
    platform::device::DeviceFacts facts;
    facts.deviceUniqueIdentifier = "device-1";
    facts.deviceModel = "Pixel Test";
    facts.operatingSystem = "Android OS 14 / API-34";
    facts.appVersion = "1.25";
    facts.platformName = "Android";
    return facts;
}

struct RestWorld {
    explicit RestWorld(platform::device::DeviceFacts facts = testFacts())
        : device(std::move(facts)) {}

    bool runUntil(const std::function<bool()>& done) {
        return testpeer::runUntil(loop, http, done);
    }
    // Runs frames until no request is pending.
    bool settle() {
        return runUntil([this] { return rest.pending() == 0; });
    }
    void advanceMs(std::int64_t ms) {
        clock.step(platform::Seconds(static_cast<double>(ms) / 1000.0));
    }

    testpeer::HttpsPeer peer{kSecret};
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::io::HttpClient http{loop, {peer.certFile().string()}};
    platform::device::FixedDeviceInfo device;
    FollowingEpochClock epoch{clock, kStartMs};
    RestClient rest{{loop, http, device, epoch}, {peer.baseUrl(), kSecret, "https://store/app"}};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    Encrypt encrypt;
    CacheService cache{*preferences, encrypt, epoch};
    App app;
};

}  // namespace LudoGame::testing
