/*
 * Offers coins for watching a video. `show` opens the pop-up and starts a countdown; its end or
 * the watch button leads to `showAd`, which puts up the loader and asks the ad controller for a
 * rewarded ad. Once loaded, the ad is shown with separate claims for the reward and for a click.
 * Hiding, disabling and `showAd` each stop the countdown.
 */
#include "ads/AdIntroView.h"

#include <cmath>
#include <cstdio>

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/lang/LanguageController.h"
#include "ads/AdController.h"
#include "ads/AdRewardClaim.h"
#include "platform/codec/NumberText.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

float AdIntroView::offerFor(float coins) {
    // Goes to the next hundred strictly above: 250 - 50 + 100 gives 300, and an exact 300 gives
    // 400.
    return coins - std::fmod(coins, 100.0f) + 100;
}

void AdIntroView::awake() {
    popUp = dialog::part(node(), "popUp");
    message = dialog::label(node(), "message");
    countdown = dialog::label(node(), "countdown");
    watch_ = dialog::onClick(dialog::button(node(), "watchButton"), [this] { showAd(); });
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); });
}

void AdIntroView::setRewardCoin(float coins) {
    if (!message.get()) {
        rewardCoin = kDefaultOffer;
        return;
    }
    rewardCoin = offerFor(coins);
    dialog::setText(message, lang::format(lang::Key::watch_video_receive,
                                          {platform::codec::floatText(rewardCoin)}));
}

void AdIntroView::show() {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
    leftMs_ = kCountdownMs;
    // Shows the starting number at once; the timer's first tick comes only after `kTick`.
    tick();
    countdown_ = stage().loop().scheduler().every(
        kTick,
        [this] {
            leftMs_ -= 1000;
            tick();
        },
        platform::TimeKind::Real);
}

void AdIntroView::tick() {
    // Below zero, not at it, so "00" gets its own tick: 3000 ms shows 03, 02, 01, 00 and starts
    // the ad on the fourth tick.
    if (leftMs_ < 0) {
        showAd();
        return;
    }
    char seconds[24];
    std::snprintf(seconds, sizeof seconds, "%02lld", static_cast<long long>(leftMs_ / 1000));
    dialog::setText(countdown, lang::format(lang::Key::video_starting_in, {seconds}));
}

void AdIntroView::hide() {
    countdown_.cancel();
    dialog::close(node(), popUp.get());
}

void AdIntroView::onDisable() {
    countdown_.cancel();
}

void AdIntroView::showAd() {
    // Otherwise a later tick could ask for a second ad.
    countdown_.cancel();
    auto* ads = com::tw::ads::AdController::instance;
    if (!ads) {
        platform::Log::error("low-coin offer: no ad controller");
        hide();
        return;
    }
    dialog::showLoader(lang::text(LoaderView::kLoading));
    // Copied so the callbacks need nothing from this view, which is hidden before the player sees
    // the ad, and a later `setRewardCoin` cannot change the amount.
    const float offer = rewardCoin;
    ads->RequestRewardAd(
        [offer] {
            // The loader gave up waiting: the player has moved on.
            if (!LoaderView::instance || !LoaderView::instance->shown()) return;
            dialog::hideLoader();
            // Looked up again, as the controller may have gone while the ad loaded.
            if (auto* shown = com::tw::ads::AdController::instance) {
                shown->ShowRewardAd(
                    [offer](const com::tw::ads::AdProof& proof) {
                        // A click claims double: with an offer of 300 it claims 600, and the
                        // reward claims 300.
                        claimAdReward(kClickName, offer * 2, proof);
                    },
                    [offer](const com::tw::ads::AdProof& proof) {
                        claimAdReward(kRewardName, offer, proof);
                    });
            }
        },
        [] {
            platform::Log::info("low-coin offer: no rewarded ad");
            dialog::hideLoader();
        });
    hide();
}

}  // namespace LudoGame
