#pragma once
// The lobby's free-coins button: a rewarded ad pays the next step of a
// ladder (200, 250, 300, 350 coins; a diamond ladder after it, empty) within
// a window of 30 minutes from the last step used. The button shows the sum
// still to earn and "x <steps left>", or, with every step used, the time
// until the window starts over ("0:29:05"); while something remains it
// bounces now and then to draw the eye, otherwise it cannot be pressed.
// A step is used when the ad is ready, before it is watched (closing the ad
// early does not give it back); an ad that arrives after the loader has
// given up (15 s) is not shown and uses nothing. The steps and the window
// start are kept in the preferences (`AdsHourlyCoinCount`,
// `AdsHourlyDimondCount`, `LAST_TIME_ONLOBBY`). What a watched ad pays is
// the server's to decide (claimAdReward): this ladder is only what the
// button shows.
//
// Added to the root of ads/rewardVideo.json ("getCoinButton",
// "rewardText", "adsCountText") by the app's lobby wiring; reached through
// `RewardVideoOnLobbyView::instance` while the lobby lives. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"

namespace LudoGame {

class RewardVideoOnLobbyView : public platform::ui::Component {
  public:
    static inline RewardVideoOnLobbyView* instance = nullptr;
    static constexpr std::int64_t kWindowMs = 1'800'000;
    static constexpr platform::Seconds kTick{0.95};
    static constexpr platform::Seconds kPunch{2};
    static constexpr platform::Seconds kAttentionPause{2.5};
    static constexpr const char* kRewardName = "Hourly Ad";
    static constexpr const char* kClickName = "Hourly Ad Click";

    struct Services {
        LocalStore& store;
        std::function<std::int64_t()> nowMs;  // the device clock, ms since 1970
    };
    explicit RewardVideoOnLobbyView(Services services);

    std::vector<float> coinReward = {200, 250, 300, 350};
    std::vector<float> dimondReward;
    std::int32_t claimCoinRewardCount = 0;
    std::int32_t claimDimondRewardCount = 0;
    float remainingCoin = 0;
    float remainingDimond = 0;
    std::int64_t remainingTime = 0;

    platform::ui::Ref<platform::ui::Button> getCoinButton;
    platform::ui::Ref<platform::ui::Label> rewardText;
    platform::ui::Ref<platform::ui::Label> adsCountText;

    void getCoinButtonClick();
    // Restarts the window timer.
    void callToTimer();
    // Hours, minutes and seconds, hours and minutes without leading zeros:
    // 0:29:05, 0:5:09.
    static std::string timeText(std::int64_t ms);

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void showRemaining();
    void tick(std::int64_t windowEnd);
    void attention();
    void rewardLoaded();
    bool anyLeft() const { return remainingCoin > 0 || remainingDimond > 0; }

    Services services_;
    platform::ui::InstanceSlot<RewardVideoOnLobbyView> slot_{this};
    platform::Subscription click_;
    platform::Subscription rewardReady_;
    platform::Timer timer_;
    platform::Timer attentionPause_;
    bool started_ = false;
};

}  // namespace LudoGame
