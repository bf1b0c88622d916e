#pragma once
// The six ad formats of `HouseAdManager`, each holding at most one ad and
// deciding when it is loaded again and when it is dropped:
//
// | format                | reloads on its own                    | dropped when |
// |-----------------------|---------------------------------------|---------------------------------------|
// | bottom banner         | no                                    | its load fails (the view is
// forgotten) | | middle banner         | no (hidden after each load request)   | its load fails |
// | interstitial          | after close and after failing to show | closed, failed to show | |
// rewarded              | no                                    | closed, failed to show | |
// rewarded interstitial | after failing to show                 | impression, click, close, failed
// | | app-open              | after close and after failing to show | closed, failed, 4 hours after
// loading |
//
// Loading while a full-screen ad is held does nothing; a banner load replaces
// the banner. An answer that comes for a load that has been replaced, or
// after the format is gone, is dropped. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdNetwork.h"
#include "ads/AdSurface.h"

namespace com::tw::ads {

using NowMs = std::function<std::int64_t()>;

// What every format works with.
struct FormatServices {
    AdNetwork& network;
    AdSurface& surface;
    NowMs nowMs;
};

class BannerAdManager {
  public:
    BannerAdManager(FormatServices services, BannerPlace place, std::string unitId);
    // Replaces the banner with a new one; it shows when loaded (the middle
    // banner stays hidden until shown).
    void load();
    void show();
    void hide();
    // A banner view exists: loading or loaded, not failed.
    bool available() const { return view_; }
    const std::string& unitId() const { return unitId_; }

  private:
    FormatServices s_;
    BannerPlace place_;
    std::string unitId_;
    bool view_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The full-screen formats share holding one creative and loading it.
class FullScreenAd {
  public:
    FullScreenAd(FormatServices services, AdFormat format, std::string unitId);
    bool held() const { return ad_.has_value(); }
    const std::string& unitId() const { return unitId_; }

  protected:
    // Loads unless an ad is held or on its way; then `loaded` or `failed`.
    void request(Done loaded, std::function<void(const std::string&)> failed);
    void drop() { ad_.reset(); }
    // Shows the held ad; the events are those of the surface.
    void present(AdSurface::FullScreenEvents events);
    // Asks the network for the token of the shown ad's reward or click.
    enum class ProofKind { Reward, Click };
    void prove(ProofKind kind, Proof callback);

    FormatServices s_;
    std::optional<AdCreative> ad_;
    std::optional<AdCreative> onScreen_;

  private:
    AdFormat format_;
    std::string unitId_;
    bool loading_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class InterstitialAdManager : public FullScreenAd {
  public:
    InterstitialAdManager(FormatServices s, std::string unitId);
    void load();
    void show();
};

class RewardedAdManager : public FullScreenAd {
  public:
    RewardedAdManager(FormatServices s, std::string unitId);
    // `loaded` at once when an ad is held.
    void load(Done loaded, Done failed);
    void show(Proof clicked, Proof rewarded);

  private:
    Proof onRewardReceived_;
    Proof onRewardClick_;
};

class RewardedInterstitialAdManager : public FullScreenAd {
  public:
    RewardedInterstitialAdManager(FormatServices s, std::string unitId);
    void load();
    void show(Proof clicked, Proof rewarded);
};

class AppOpenAdManager : public FullScreenAd {
  public:
    static constexpr std::int64_t kLifetimeMs = 4LL * 3600 * 1000;
    AppOpenAdManager(FormatServices s, std::string unitId);
    // Held and not yet expired.
    bool fresh() const;
    void load();
    void show();
    bool isShowingAd() const { return isShowingAd_; }

  private:
    std::int64_t expiry_ = 0;
    bool isShowingAd_ = false;
};

}  // namespace com::tw::ads
