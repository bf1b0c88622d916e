/*
 * Runs a button that pays out a ladder of rewards step by step and counts down to the ladder's
 * restart. The stored counts of used steps give the remaining sums, and those sums decide the
 * label, whether the button can be pressed and whether it bounces. A click requests an ad; once it
 * is ready, rewardLoaded uses up a step, stores the new window start and shows the ad. A repeating
 * timer compares the clock with the window's end and clears the counts when it has passed.
 * showRemaining must run after a count changes, because anyLeft reads the sums it computes.
 */
#include "ads/RewardVideoOnLobbyView.h"

#include <charconv>
#include <cstdio>
#include <numeric>

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/lang/LanguageController.h"
#include "ads/AdController.h"
#include "ads/AdRewardClaim.h"
#include "lobby/LobbyView.h"
#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/codec/NumberText.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

namespace PKeys = Constants::PKeys;

namespace {

// Adds up the steps not yet used: with 200, 250, 300, 350 and one used, 250 + 300 + 350 = 900. A
// negative count is taken as 0, and a count at or past the ladder's end gives 0, as does an empty
// ladder.
float sumFrom(const std::vector<float>& ladder, std::int32_t used) {
    if (used < 0) used = 0;
    if (static_cast<std::size_t>(used) >= ladder.size()) return 0;
    return std::accumulate(ladder.begin() + used, ladder.end(), 0.0f);
}

std::int64_t storedWindowStart(const LocalStore& store) {
    const std::string text = store.get(PKeys::LAST_TIME_ONLOBBY);
    // Empty or unreadable text leaves the start at 0, which puts the window's end in 1970, so the
    // first tick finds it over and resets the counts.
    std::int64_t start = 0;
    std::from_chars(text.data(), text.data() + text.size(), start);
    return start;
}

}  // namespace

RewardVideoOnLobbyView::RewardVideoOnLobbyView(Services services)
    : services_(std::move(services)) {}

std::string RewardVideoOnLobbyView::timeText(std::int64_t ms) {
    // Whole seconds, with the rest cut off and negative times shown as zero. For 4,205,000 ms this
    // is 4205 s: 4205 / 3600 = 1 hour, 70 % 60 = 10 minutes, 5 seconds, so "1:10:05".
    const std::int64_t seconds = ms < 0 ? 0 : ms / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void RewardVideoOnLobbyView::awake() {
    getCoinButton = dialog::button(node(), "getCoinButton");
    rewardText = dialog::label(node(), "rewardText");
    adsCountText = dialog::label(node(), "adsCountText");
    click_ = dialog::onClick(getCoinButton, [this] { getCoinButtonClick(); });
    rewardReady_ =
        com::tw::ads::AdController::OnRewardVideoLoaded.subscribe([this] { attention(); });
    claimCoinRewardCount = services_.store.get(PKeys::AdsHourlyCoinCount);
    claimDimondRewardCount = services_.store.get(PKeys::AdsHourlyDimondCount);
}

void RewardVideoOnLobbyView::start() {
    started_ = true;
    // The sums must be ready before attention asks anyLeft; until then both are 0 and the button
    // would be disabled.
    showRemaining();
    callToTimer();
    attention();
}

void RewardVideoOnLobbyView::onEnable() {
    // The first enable can come before start has computed the sums, so start launches the timer
    // itself and this covers later enables.
    if (started_) callToTimer();
}

void RewardVideoOnLobbyView::onDisable() {
    timer_.cancel();
    attentionPause_.cancel();
}

void RewardVideoOnLobbyView::showRemaining() {
    remainingCoin = sumFrom(coinReward, claimCoinRewardCount);
    remainingDimond = sumFrom(dimondReward, claimDimondRewardCount);
    const auto show = [this](float sum, const std::vector<float>& ladder, std::int32_t used) {
        dialog::setText(rewardText, platform::codec::floatText(sum));
        dialog::setText(adsCountText,
                        "x " + std::to_string(static_cast<std::int64_t>(ladder.size()) - used));
        if (auto* count = adsCountText.get()) count->node().setActive(true);
    };
    // Diamonds count only once the coins are used up, the same order in which rewardLoaded spends
    // them.
    if (remainingCoin > 0) {
        show(remainingCoin, coinReward, claimCoinRewardCount);
    } else if (remainingDimond > 0) {
        show(remainingDimond, dimondReward, claimDimondRewardCount);
    } else if (auto* count = adsCountText.get()) {
        count->setText("");
        count->node().setActive(false);
    }
}

void RewardVideoOnLobbyView::callToTimer() {
    // The end is fixed when the timer is made. Whoever stores a new window start has to call this
    // again, or the ticks go on measuring the old window. Real time keeps the countdown
    // independent of the game's time scale.
    const std::int64_t windowEnd = storedWindowStart(services_.store) + kWindowMs;
    timer_ = stage().loop().scheduler().every(
        kTick, [this, windowEnd] { tick(windowEnd); }, platform::TimeKind::Real);
}

void RewardVideoOnLobbyView::tick(std::int64_t windowEnd) {
    remainingTime = windowEnd - services_.nowMs();
    // The window is over: both ladders start again from their first step, in memory and in the
    // store. The timer then stops, as there is nothing left to count down until another step is
    // used.
    if (remainingTime <= 0) {
        claimCoinRewardCount = 0;
        claimDimondRewardCount = 0;
        services_.store.set(PKeys::AdsHourlyCoinCount, 0);
        services_.store.set(PKeys::AdsHourlyDimondCount, 0);
        showRemaining();
        attention();
        timer_.cancel();
        return;
    }
    if (anyLeft()) {
        dialog::setText(rewardText, platform::codec::floatText(
                                        remainingCoin > 0 ? remainingCoin : remainingDimond));
        if (auto* count = adsCountText.get()) count->node().setActive(true);
    } else {
        dialog::setText(rewardText, timeText(remainingTime));
        if (auto* count = adsCountText.get()) count->node().setActive(false);
    }
}

void RewardVideoOnLobbyView::attention() {
    platform::ui::Button* button = getCoinButton.get();
    if (!button) return;
    platform::ui::Node& target = button->node();
    auto* tweens = stage().tweens();
    // This can be called in the middle of a bounce, when an ad loads. Dropping the running tween
    // and the pending pause keeps a single bounce cycle going, and the scale is set back because a
    // tween cut short may leave the button enlarged.
    if (tweens) tweens->kill(target);
    attentionPause_.cancel();
    target.setScale(1);
    if (!anyLeft()) {
        button->setInteractable(false);
        callToTimer();
        return;
    }
    button->setInteractable(true);
    if (!tweens) return;
    // A bounce of 2 s, then a pause of 2.5 s before attention runs again, so the cycle takes about
    // 4.5 s. It ends by itself when a later call finds nothing left.
    tweens->play(target, platform::anim::punchScale(target, {0.5f, 0.5f}, kPunch, 3, 0.5f))
        .onComplete([this, ref = platform::ui::NodeRef(target)] {
            if (auto* n = ref.get()) n->setScale(1);
            attentionPause_ = stage().loop().scheduler().after(
                kAttentionPause, [this] { attention(); }, platform::TimeKind::Real);
        });
}

void RewardVideoOnLobbyView::getCoinButtonClick() {
    // A player who is not signed in gets the log-in panel even while the button is disabled, since
    // this check comes first.
    if (!App::instance || !App::instance->user()) {
        if (auto* lobby = LobbyView::instance) lobby->showLogInPanel();
        return;
    }
    if (auto* button = getCoinButton.get(); !button || !button->interactable()) return;
    auto* ads = com::tw::ads::AdController::instance;
    if (!ads) {
        platform::Log::error("free coins: no ad controller");
        return;
    }
    dialog::showLoader(lang::text(LoaderView::kLoading));
    // The answer may come after the lobby and this view are gone; the Ref then yields null and the
    // answer is ignored.
    platform::ui::Ref<RewardVideoOnLobbyView> self(*this);
    ads->RequestRewardAd(
        [self] {
            if (auto* view = self.get()) view->rewardLoaded();
        },
        [] {
            platform::Log::info("free coins: no rewarded ad");
            dialog::hideLoader();
        });
}

void RewardVideoOnLobbyView::rewardLoaded() {
    // The loader gave up waiting: the player has moved on.
    if (!LoaderView::instance || !LoaderView::instance->shown()) return;
    dialog::hideLoader();
    // The window or the counts may have changed while the ad was loading. A sum above zero also
    // means that the count is below its ladder's size, which the indexing below relies on.
    if (!anyLeft()) return;
    float step = 0;
    if (remainingCoin > 0) {
        // The old count picks the step and the raised one is stored: with a count of 1 the step is
        // 250, 2 is stored, and 650 with "x 2" remains on show.
        step = coinReward[static_cast<std::size_t>(claimCoinRewardCount++)];
        services_.store.set(PKeys::AdsHourlyCoinCount, claimCoinRewardCount);
    } else {
        step = dimondReward[static_cast<std::size_t>(claimDimondRewardCount++)];
        services_.store.set(PKeys::AdsHourlyDimondCount, claimDimondRewardCount);
    }
    showRemaining();
    if (!anyLeft()) {
        if (auto* button = getCoinButton.get()) button->setInteractable(false);
    }
    // Each step used restarts the full window. The time has to be stored before callToTimer reads
    // it back; otherwise an expired old window could clear the count just raised.
    services_.store.set(PKeys::LAST_TIME_ONLOBBY, std::to_string(services_.nowMs()));
    callToTimer();
    if (auto* ads = com::tw::ads::AdController::instance) {
        // The first callback claims double the step under its own name, the second the plain step:
        // 500 or 250 for the second coin step. The step is captured by value because the count has
        // already moved on.
        ads->ShowRewardAd(
            [step](const com::tw::ads::AdProof& proof) {
                claimAdReward(kClickName, step * 2, proof);
            },
            [step](const com::tw::ads::AdProof& proof) {
                claimAdReward(kRewardName, step, proof);
            });
    }
}

}  // namespace LudoGame
