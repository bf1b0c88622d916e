#pragma once
// The low-coin offer: a pop-up the lobby opens when the profile shows fewer
// than 500 chips. It offers the next multiple of 100 above the shortfall
// (a shortfall of 1 offers 100, 500 offers 600, 349.5 offers 400) for a
// rewarded ad, which starts by itself after a countdown of 5 s ("Video
// Starting in 05", one tick a second of real time) or at once from its
// watch button; the close button hides the offer and stops the countdown.
// An ad that arrives after the loader has given up (15 s) is not shown.
// What the ad pays is the server's to decide (claimAdReward).
//
// Added to the root of ads/adIntro.json ("popUp", "message", "countdown",
// "watchButton", "closeButton") by the app's lobby wiring; reached through
// `AdIntroView::instance` while the lobby lives. Main thread only.

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class AdIntroView : public platform::ui::Component {
  public:
    static inline AdIntroView* instance = nullptr;
    static constexpr std::int64_t kCountdownMs = 5000;
    static constexpr platform::Seconds kTick{1};
    static constexpr float kDefaultOffer = 300;
    static constexpr const char* kRewardName = "Low Coin Ad";
    static constexpr const char* kClickName = "Low Coin Ad Click";

    float rewardCoin = kDefaultOffer;
    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::Label> message;
    platform::ui::Ref<platform::ui::Label> countdown;

    // The coins offered for a shortfall of `coins` chips.
    static float offerFor(float coins);
    void setRewardCoin(float coins);
    // Opens the offer and starts its countdown.
    void show();
    void hide();
    // Starts the ad at once.
    void showAd();
    bool shown() const { return node().activeSelf(); }

  protected:
    void awake() override;
    void onDisable() override;

  private:
    void tick();

    platform::ui::InstanceSlot<AdIntroView> slot_{this};
    platform::Subscription watch_;
    platform::Subscription close_;
    platform::Timer countdown_;
    std::int64_t leftMs_ = 0;
};

}  // namespace LudoGame
