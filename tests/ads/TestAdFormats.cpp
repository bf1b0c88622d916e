// The ad formats and the ad controller against a scripted ad network, drawn
// on a headless stage with the fake clock: each format's load, drop and
// reload rule, the rewarded callbacks, the app-open expiry, the unit choice,
// the resume rule and the controller's gates.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "ads/AdController.h"
#include "ads/AdSurface.h"
#include "ads/HouseAdManager.h"
#include "platform/core/FrameLoop.h"
#include "platform/ui/Stage.h"

namespace {

using namespace com::tw::ads;

// Answers each load at once from a script of creatives (empty: no fill),
// counts what was asked, and vouches for completions and clicks.
class ScriptedNetwork final : public AdNetwork {
  public:
    // Also numbers the creatives: the first load yields "ad1", the second "ad2". A load refused
    // for lack of fill counts as well.
    int loads = 0;
    std::vector<std::string> units;
    bool fill = true;
    bool vouches = true;
    std::vector<std::string> proofs;

    void initialize(std::function<void()> done) override {
        if (done) done();
    }
    void load(AdFormat format, const std::string& unitId, Loaded done) override {
        ++loads;
        units.push_back(unitId);
        if (!fill) return done(platform::Error{"No fill."});
        // Rewarded creatives run 3000 ms and the others 2000 ms. The tests' watches of 3.5 s and
        // 2.5 s outlast them, while 1.5 s ends a rewarded one early.
        const bool rewarded =
            format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
        done(AdCreative{"ad" + std::to_string(loads), "pic", "", rewarded ? 3000 : 2000, rewarded});
    }
    void completed(const AdCreative& ad, Token done) override {
        // A refusal returns before anything is recorded, so no token exists for that ad. Clicks
        // are confirmed regardless of this switch.
        if (!vouches) return done(platform::Error{"not confirmed"});
        proofs.push_back(ad.id + ".complete");
        done(ad.id + ".complete");
    }
    void clicked(const AdCreative& ad, Token done) override {
        proofs.push_back(ad.id + ".click");
        done(ad.id + ".click");
    }
};

// Pictures that load at once (or fail, when told).
class InstantPictures final : public LudoGame::PictureServices {
  public:
    bool works = true;
    void loadImage(std::string_view, platform::ui::Image*, SpriteCallback callback) override {
        // An empty optional is how a failed picture reaches the caller; the callback runs inside
        // the call, so a show succeeds or fails at once.
        if (callback) callback(works ? std::optional<std::string>("pic") : std::nullopt);
    }
    void loadAsset(std::string_view, platform::ui::Image*) override {}
    bool showPicture(const platform::media::Picture&, platform::ui::Image*) override {
        return false;
    }
};

// Members are declared in order of dependence: the loop needs the clock, the surface the loop and
// pictures, and the manager the network and surface.
struct AdWorld {
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    ScriptedNetwork network;
    InstantPictures pictures;
    AdSurface surface{{loop.scheduler(), &pictures, nullptr}};
    // Separate from the fake clock: watch() plays ads without ageing them, and a test ages an
    // app-open ad by changing this value. The manager's lambda reads it afresh at each call.
    std::int64_t nowMs = 1'000'000;
    HouseAdManager manager{network, surface, [this] { return nowMs; }};

    AdWorld() {
        // The surface gets its nodes from the real layout file, so this has to succeed before any
        // ad can be shown.
        const auto built = surface.build(
            stage.root(), std::filesystem::path(LUDO_SOURCE_DIR) / "assets/layouts/ads/ads.json");
        EXPECT_TRUE(built) << built.error();
        manager.init(std::nullopt, {});
    }
    void watch(double seconds) { loop.advance(platform::Seconds(seconds)); }
};

TEST(AdFormats, AnInterstitialReloadsAfterItClosesAndIsNotReadyBeforeThat) {
    AdWorld w;
    w.manager.loadInterstitialAd();
    w.manager.loadInterstitialAd();  // one held: no second request
    EXPECT_EQ(w.network.loads, 1);
    w.manager.showInterstitialIfReady();
    EXPECT_TRUE(w.surface.fullScreenShowing());
    w.manager.showInterstitialIfReady();  // on screen already: not shown twice
    // 2.5 s is longer than the 2 s creative, so the close below comes after the ad has run its
    // time.
    w.watch(2.5);
    w.surface.closeFullScreen();
    EXPECT_FALSE(w.surface.fullScreenShowing());
    EXPECT_EQ(w.network.loads, 2) << "the next is loaded at once";
    EXPECT_TRUE(w.manager.isInterstitialAvailable());
}

TEST(AdFormats, AFullScreenAdWhosePictureFailsIsDroppedAndReloaded) {
    AdWorld w;
    w.manager.loadInterstitialAd();
    // Switched off only after the load, so the ad is held and the failure happens while showing
    // it.
    w.pictures.works = false;
    w.manager.showInterstitialIfReady();
    EXPECT_FALSE(w.surface.fullScreenShowing());
    // One load for the dropped ad and one for its replacement. The replacement is only held;
    // nothing shows it until the next request to show.
    EXPECT_EQ(w.network.loads, 2);
}

TEST(AdFormats, ARewardedAdWatchedToTheEndRewardsOnceAndClosedEarlyRewardsNothing) {
    AdWorld w;
    int loaded = 0;
    w.manager.loadRewardedAd([&] { ++loaded; }, {});
    w.manager.loadRewardedAd([&] { ++loaded; }, {});  // held: loaded at once, no request
    // The second call is answered from the held ad, so both callers hear of success though the
    // network was asked once.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(w.network.loads, 1);
    std::vector<std::string> rewards, clicks;
    w.manager.showRewardedAdIfReady([&](const AdProof& p) { clicks.push_back(p.token); },
                                    [&](const AdProof& p) { rewards.push_back(p.token); });
    w.surface.clickFullScreen();
    w.surface.clickFullScreen();
    EXPECT_EQ(clicks, std::vector<std::string>{"ad1.click"}) << "one click callback per ad";
    w.watch(3.5);
    // The token carries the creative's id, which shows that the reward belongs to the ad that was
    // watched.
    EXPECT_EQ(rewards, std::vector<std::string>{"ad1.complete"});
    w.surface.closeFullScreen();
    EXPECT_FALSE(w.manager.isRewardAvailable()) << "no reload on its own";
    EXPECT_EQ(w.network.loads, 1);

    w.manager.loadRewardedAd({}, {});
    w.manager.showRewardedAdIfReady({}, [&](const AdProof& p) { rewards.push_back(p.token); });
    // The 3 s creative is closed halfway. The further 3 s bring the total to 4.5 s, so a timer
    // that survived the close would have paid by then.
    w.watch(1.5);
    w.surface.closeFullScreen();
    w.watch(3);
    EXPECT_EQ(rewards.size(), 1u) << "closed early: no reward";
}

TEST(AdFormats, AWatchedVideoTheNetworkDoesNotConfirmIsToldAndPaysNothing) {
    AdWorld w;
    // Builds the dialog by hand as Message/popUp/message with a label. The MessageView is added
    // last, and the ASSERT below makes sure it has found that label before its text is read.
    platform::ui::Node& dialog = w.stage.root().addChild("Message");
    dialog.addChild("popUp").addChild("message").addComponent<platform::ui::Label>();
    auto& message = dialog.addComponent<LudoGame::MessageView>();
    // The load and the show still succeed; only the confirmation at the end of the video is
    // refused.
    w.network.vouches = false;
    w.manager.loadRewardedAd({}, {});
    std::vector<std::string> rewards;
    w.manager.showRewardedAdIfReady({}, [&](const AdProof& p) { rewards.push_back(p.token); });
    w.watch(3.5);
    EXPECT_TRUE(rewards.empty());
    ASSERT_TRUE(message.message.get());
    // Compared with the language table and not with a literal, so the test holds if the wording
    // changes.
    EXPECT_EQ(message.message->text(), lang::text(lang::Key::reward_not_confirmed));
}

TEST(AdFormats, ARewardedLoadWithoutFillFails) {
    AdWorld w;
    w.network.fill = false;
    int failed = 0;
    w.manager.loadRewardedAd({}, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(w.manager.isRewardAvailable());
}

TEST(AdFormats, ARewardedInterstitialIsDroppedAtItsImpression) {
    AdWorld w;
    w.manager.loadInterstitialRewardedAd({}, {});
    std::vector<std::string> rewards;
    w.manager.showInterstitialRewardedIfReady(
        {}, [&](const AdProof& p) { rewards.push_back(p.token); });
    // Asked while ad1 is still on screen. An ad still held would answer this without a request, as
    // with the rewarded format, and the count would stay at 1.
    w.manager.loadInterstitialRewardedAd({}, {});
    EXPECT_EQ(w.network.loads, 2) << "dropped on screen, so the next may load";
    w.watch(3.5);
    // ad1 still pays after ad2 was loaded, so the callbacks stay with the ad being shown and not
    // with the one held.
    EXPECT_EQ(rewards, std::vector<std::string>{"ad1.complete"});
}

TEST(AdFormats, AnAppOpenAdExpiresFourHoursAfterLoading) {
    AdWorld w;
    w.manager.initOpenAppAd();
    EXPECT_TRUE(w.manager.isOpenAppAvailable());
    // Moves the time by exactly the lifetime: the limit itself already counts as expired.
    w.nowMs += AppOpenAdManager::kLifetimeMs;
    EXPECT_FALSE(w.manager.isOpenAppAvailable());
    w.manager.showOpenAppAdIfReady();
    EXPECT_FALSE(w.surface.fullScreenShowing()) << "a stale ad is not shown";
    w.manager.initOpenAppAd();
    // The count covers the refused show and the new init together, so only one replacement was
    // requested.
    EXPECT_EQ(w.network.loads, 2) << "and is replaced";
    w.manager.showOpenAppAdIfReady();
    EXPECT_TRUE(w.surface.fullScreenShowing());
    w.watch(2.5);
    w.surface.closeFullScreen();
    EXPECT_EQ(w.network.loads, 3) << "the next loads after a close";
}

TEST(AdFormats, ABannerThatFailsIsForgottenAndTheMiddleOneStaysHidden) {
    AdWorld w;
    w.manager.initAdaptiveBottomBanner();
    EXPECT_TRUE(w.surface.bannerVisible(BannerPlace::Bottom));
    w.manager.initAdaptiveMiddleBanner();
    // The middle banner is loaded but waits for an explicit show, unlike the bottom one, which is
    // visible straight after its init.
    EXPECT_FALSE(w.surface.bannerVisible(BannerPlace::Middle));
    w.manager.showAdaptiveMiddleBanner();
    EXPECT_TRUE(w.surface.bannerVisible(BannerPlace::Middle));
    // The bottom banner is on screen at this point; a refresh without fill must take it down and
    // not leave the old one standing.
    w.network.fill = false;
    w.manager.refreshAdaptiveBottomBanner();
    EXPECT_FALSE(w.manager.isAdaptiveBottomBannerAvailable());
    EXPECT_FALSE(w.surface.bannerVisible(BannerPlace::Bottom));
}

TEST(AdUnits, TheTestUnitThenTheWaterfallsMappingThenTheLiveUnit) {
    AdMobAdManagerScriptable settings;
    Mediation mediation;
    // The mapping is keyed by the live unit's id, so a waterfall entry replaces one unit and
    // leaves the rest alone.
    mediation.adUnits[settings.androidAdUnits.interstitialAdUnit] = AdUnit{"mapped", "", ""};
    EXPECT_EQ(chooseUnit(settings, mediation, &AdMobAdUnits::interstitialAdUnit), "mapped");
    // The rewarded unit has no entry in the mapping and falls back to its live id.
    EXPECT_EQ(chooseUnit(settings, mediation, &AdMobAdUnits::rewardedAdUnit),
              settings.androidAdUnits.rewardedAdUnit);
    EXPECT_EQ(chooseUnit(settings, std::nullopt, &AdMobAdUnits::interstitialAdUnit),
              settings.androidAdUnits.interstitialAdUnit);
    // The mapping is still in place here, so this shows that the test switch takes precedence over
    // it.
    settings.isTestAd = true;
    EXPECT_EQ(chooseUnit(settings, mediation, &AdMobAdUnits::interstitialAdUnit),
              settings.testAndroidAdUnits.interstitialAdUnit);
}

// A manager that records which operations reach it.
struct ControllerWorld {
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    ScriptedNetwork network;
    InstantPictures pictures;
    AdSurface surface{{loop.scheduler(), &pictures, nullptr}};
    // Counted in ticks of 100 ns, 10,000,000 to the second, as the away times below are computed.
    std::int64_t fileTime = 0;
    AdController controller{
        {loop.scheduler(),
         [](auto done) {
             // The waterfall is answered at once, with a single mapping from "house/interstitial"
             // to "other", so a request for "other" proves that the mapping was used.
             WaterfallRes res{true, {}};
             Mediation first;
             first.adUnits["house/interstitial"] = AdUnit{"other", "", ""};
             res.data.push_back(first);
             done(res);
         },
         [this] { return fileTime; }},
        std::make_unique<HouseAdManager>(network, surface, [] { return std::int64_t{0}; })};
    ControllerWorld() {
        const auto built = surface.build(
            stage.root(), std::filesystem::path(LUDO_SOURCE_DIR) / "assets/layouts/ads/ads.json");
        EXPECT_TRUE(built) << built.error();
    }
};

TEST(AdController, StartsOnScheduleWithTheWaterfallsUnits) {
    ControllerWorld w;
    w.controller.start();
    w.loop.advance(platform::Seconds(1.5));
    EXPECT_TRUE(w.controller.isInit());
    w.loop.advance(platform::Seconds(1.0));  // the app-open ad at once after 1 s
    EXPECT_EQ(w.network.units, std::vector<std::string>{"house/app-open"});
    w.loop.advance(platform::Seconds(3.5));
    // After 6 s in all, the banners and the interstitial have followed. The interstitial was asked
    // for as "other", so the waterfall's unit reached the manager.
    EXPECT_EQ(w.network.units, (std::vector<std::string>{"house/app-open", "house/banner-adaptive",
                                                         "house/banner-center", "other"}));
}

TEST(AdController, AnAppOpenAdAfterMoreThanThirtySecondsAway) {
    struct Case {
        std::int64_t awaySeconds;
        bool shown;
    };
    // The two cases sit on either side of the limit: exactly 30 s away shows nothing, 31 s does.
    for (const Case c : {Case{30, false}, Case{31, true}}) {
        ControllerWorld w;
        w.controller.start();
        // Long enough for the scheduled app-open ad to be loaded, so only the time away decides
        // whether one is shown.
        w.loop.advance(platform::Seconds(3));
        w.fileTime = 1'000 * 10'000'000LL;
        w.controller.OnApplicationPause(true);
        // For 31 s this adds 310,000,000 ticks between the pause and the resume.
        w.fileTime += c.awaySeconds * 10'000'000LL;
        w.controller.OnApplicationPause(false);
        EXPECT_EQ(w.surface.fullScreenShowing(), c.shown) << c.awaySeconds;
    }
}

TEST(AdController, ASwitchedOffFormatCallsNeitherCallback) {
    ControllerWorld w;
    w.controller.start();
    w.loop.advance(platform::Seconds(3));
    w.controller.isRewardVideo = false;
    int calls = 0;
    w.controller.RequestRewardAd([&] { ++calls; }, [&] { ++calls; });
    // A switched-off format is ignored, not failed: the caller must not wait for an answer from
    // either callback.
    EXPECT_EQ(calls, 0);
    w.controller.isRewardVideo = true;
    int ready = 0;
    // The event is static and so not tied to this controller; one successful request must raise it
    // once, besides calling the caller's own callback.
    auto sub = AdController::OnRewardVideoLoaded.subscribe([&] { ++ready; });
    w.controller.RequestRewardAd([&] { ++calls; }, {});
    // The switched-off request added nothing, so the single call comes from the request made after
    // the format was enabled.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ready, 1);
}

}  // namespace
