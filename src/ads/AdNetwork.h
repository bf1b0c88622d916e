#pragma once
// The outside ad network as the app's ad manager sees it: start it, load a
// creative of a format for an ad unit, and report a rewarded video watched
// to its end or a followed click-through, each answered with the network's
// signed token, which the web server's reward claim checks. The desktop
// build talks to the house ad network of the reference backend
// (HouseAdNetworkClient); tests script one; a phone build puts the real
// network's SDK behind it. Callbacks come on the main thread. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace com::tw::ads {

enum class AdFormat { Banner, Middle, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// The network's name of a format ("banner", "middle", "interstitial",
// "rewarded", "rewardedinterstitial", "appopen").
std::string_view formatName(AdFormat format);

struct AdCreative {
    std::string id;               // the impression
    std::string img;              // the picture's address
    std::string url;              // where a click-through goes
    std::int64_t durationMs = 0;  // how long it runs before it may close (or rewards)
    bool rewarded = false;
};

class AdNetwork {
  public:
    using Loaded = std::function<void(platform::Result<AdCreative>)>;
    using Token = std::function<void(platform::Result<std::string>)>;

    virtual ~AdNetwork() = default;
    // Starts the network; `done` once it can load.
    virtual void initialize(std::function<void()> done) = 0;
    virtual void load(AdFormat format, const std::string& unitId, Loaded done) = 0;
    // The completion token of a rewarded creative shown to its end.
    virtual void completed(const AdCreative& ad, Token done) = 0;
    // The click token of a creative whose click-through was followed.
    virtual void clicked(const AdCreative& ad, Token done) = 0;
};

}  // namespace com::tw::ads
