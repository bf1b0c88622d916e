#pragma once
// The daily-bonus pop-up of the lobby: the seven-day ladder of chips with
// today's step marked, Claim (once per showing) and the doubled claim
// through a rewarded ad. The server decides: a granted claim closes the
// pop-up and flies the reward coins to the header, a refused one closes it
// and shows the server's message instead.
//
// The ladder is filled from the lobby's last `BonusResponce` with a slot
// counter: an entry that is not "Day 1" … "Day 7" takes no slot, each other
// entry shows "+" and its chips in the next slot, and the entry of the
// player's `day` (day 7 for any day past 6) becomes the claimable step, its
// item (at index day − 1) marked white; past day 6 `dayText` names the day.
//
// One per lobby (`DailyBonusView::instance`), a component on the root of
// lobby/dailyBonus.json; what it asks of the lobby and the ad controller
// comes in as `Services`. Main thread only.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

struct DailyBonusItemView {
    platform::ui::Ref<platform::ui::Label> chipsText;
    platform::ui::Ref<platform::ui::Image> dailyBonusPanel;
};

class DailyBonusView : public platform::ui::Component {
  public:
    static inline DailyBonusView* instance = nullptr;
    static constexpr std::size_t kDays = 7;
    static constexpr platform::ui::Color kToday{1, 1, 1, 1};
    // The steps that are not today's.
    static constexpr platform::ui::Color kOtherDay = platform::ui::Color::rgb8(150, 130, 210);
    // The reward names of the doubled claim.
    static constexpr const char* kDoubleDaily = "Double Daily";
    static constexpr const char* kDoubleDailyClick = "Double Daily Click";

    struct Services {
        // The lobby's reward coins flying to the header.
        std::function<void()> coinAnimation;
        // Loads a rewarded ad; `done(true)` once one is ready, `done(false)`
        // when none is.
        std::function<void(std::function<void(bool loaded)> done)> requestRewardAd;
        // Shows the loaded ad; `rewarded` when it was watched to the end,
        // `clicked` when the player tapped it, each with the ad network's
        // token of it.
        using AdTokenAction = std::function<void(const std::string& adToken)>;
        std::function<void(AdTokenAction rewarded, AdTokenAction clicked)> showRewardAd;
        // Claims `amount` chips under `rewardName` for the video of
        // `adToken` from the web server; `done` with its reply.
        std::function<void(float amount, const std::string& rewardName, const std::string& adToken,
                           std::function<void(const std::string&)> done)>
            rewardClaim;
    };

    explicit DailyBonusView(Services services) : services_(std::move(services)) {}

    // --- fields ---
    std::optional<Ludo::model::BonusResponce> bonusResponce;
    std::array<DailyBonusItemView, kDays> dailyBonusItemView;
    platform::ui::Ref<platform::ui::Button> claimReward;
    platform::ui::Ref<platform::ui::Label> dayText;
    platform::ui::NodeRef popUp;
    std::optional<Ludo::model::Bonus> cBonus;

    // Opens the pop-up over the ladder of `bonus`.
    void show(const Ludo::model::BonusResponce& bonus);
    void hide();
    bool shown() const { return node().activeSelf(); }
    void claimRewardClick();
    void doubleClaimRewardClick();

  protected:
    void awake() override;
    void onDisable() override;

  private:
    void fill(const Ludo::model::BonusResponce& bonus);
    void bonusClaimResponseEvent(const VNT::VNObject& param);
    void claimExtra(float amount, const char* rewardName, const std::string& adToken);
    void closeWithCoins();

    Services services_;
    platform::ui::InstanceSlot<DailyBonusView> slot_{this};
    std::string dayTextDefault_;
    std::vector<platform::Subscription> buttons_;
    platform::Subscription claimAnswer_;
};

}  // namespace LudoGame
