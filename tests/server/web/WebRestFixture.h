#pragma once
// The web server on loopback for one test with the app's own REST client in
// front of it: a frame loop on a fake clock whose epoch follows the real
// time (the server refuses requests stamped far from its own clock) and a
// phone's device facts (a product name with a space, as on the wire).

#include <memory>

#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "server/web/WebServerFixture.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"

namespace webtest {

class WebRestFixture : public WebServerFixture {
  protected:
    static platform::device::DeviceFacts facts() {
        platform::device::DeviceFacts f;
        f.deviceUniqueIdentifier = "device-1";
        f.deviceModel = "Pixel Test";
        f.operatingSystem = "Android OS 14 / API-34";
        f.appVersion = "1.25";
        f.platformName = "Android";
        f.productName = "Ludo Tavolin";  // a space on the wire
        return f;
    }

    void SetUp() override {
        WebServerFixture::SetUp();
        http_ = std::make_unique<platform::io::HttpClient>(
            loop_, platform::io::HttpClient::Options{server_->certFile().string()});
        rest_ = std::make_unique<LudoGame::RestClient>(
            LudoGame::RestClient::Services{loop_, *http_, device_, epoch_},
            LudoGame::RestClient::Settings{server_->baseUrl(), settings_.secretKey,
                                           "https://store/app"});
    }
    void TearDown() override {
        rest_.reset();
        http_.reset();
        WebServerFixture::TearDown();
    }

    platform::FakeClock clock_;
    platform::FrameLoop loop_{clock_};
    platform::device::FixedDeviceInfo device_{facts()};
    LudoGame::FollowingEpochClock epoch_{clock_, LudoGame::SystemEpochClock().nowMs()};
    std::unique_ptr<platform::io::HttpClient> http_;
    std::unique_ptr<LudoGame::RestClient> rest_;
};

}  // namespace webtest
