#pragma once
// The desktop build's `AdNetwork`: the house ad network of the reference
// backend, over the app's signed REST client ("adnet/v1/ad/<format>",
// "adnet/v1/complete", "adnet/v1/click"). A reply of no fill, a refusal or a
// failed request reaches the caller as an error text. Main thread only.

#include <memory>
#include <string>

#include "ads/AdNetwork.h"
#include "session/RestClient.h"

namespace com::tw::ads {

class HouseAdNetworkClient final : public AdNetwork {
  public:
    explicit HouseAdNetworkClient(LudoGame::RestClient& rest) : rest_(rest) {}

    void initialize(std::function<void()> done) override;
    void load(AdFormat format, const std::string& unitId, Loaded done) override;
    void completed(const AdCreative& ad, Token done) override;
    void clicked(const AdCreative& ad, Token done) override;

  private:
    void token(const std::string& path, const AdCreative& ad, Token done);

    LudoGame::RestClient& rest_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace com::tw::ads
