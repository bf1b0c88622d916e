// The in-house promotions against the reference web server on loopback: the
// reply of api/v1/ads reaches the lobby's banner slider 3 s after it came,
// with the server's home-banner folder before each picture's name, and the
// slider's cells download and show those pictures (served by the web
// server from the app's built promotional art).

#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdTwView.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Stage.h"
#include "server/common/SecureRandom.h"
#include "server/web/WebRestFixture.h"
#include "session/CacheService.h"
#include "session/EpochClock.h"
#include "session/GameUtil.h"
#include "session/PictureLoader.h"
#include "session/RestClient.h"

namespace webtest {
namespace {

using namespace std::chrono_literals;
using LudoGame::AdTwView;
using LudoGame::HomeSliderScrollView;

class InHouseAds : public WebRestFixture {
  protected:
    void adjust(server::web::WebServerSettings& s) override { s.promotionDir = LUDO_PROMOTION_DIR; }

    void SetUp() override {
        WebRestFixture::SetUp();
        pictures_ = std::make_unique<LudoGame::PictureLoader>(
            LudoGame::PictureLoader::Services{*rest_, *preferences_, epoch_}, folder_ / "image");
        gameUtil_.setPictureServices(pictures_.get());
        ads_ = std::make_unique<AdTwView>(loop_, rest_.get());
    }
    void TearDown() override {
        ads_.reset();
        if (slider_) slider_->node().destroy();
        loop_.tick();
        pictures_.reset();
        WebRestFixture::TearDown();
    }

    // A slider as the lobby has one: a carousel with the real cell layout.
    HomeSliderScrollView& makeSlider() {
        if (slider_) slider_->node().destroy();
        platform::ui::Node& node = stage_.root().addChild("homeSlider");
        node.setSizeDelta({1000, 300});
        node.addComponent<platform::ui::Carousel>().setCellSize(1000);
        slider_ = &node.addComponent<HomeSliderScrollView>(
            std::filesystem::path(LUDO_SOURCE_DIR) / "assets/layouts/lobby/homeSliderCell.json",
            &gameUtil_);
        loop_.tick();
        return *slider_;
    }
    bool run(const std::function<bool()>& done) { return testpeer::runUntil(loop_, *http_, done); }

    platform::ui::Stage stage_{loop_};
    std::unique_ptr<platform::Preferences> preferences_ = platform::Preferences::inMemory();
    LudoGame::Encrypt encrypt_;
    LudoGame::CacheService cache_{*preferences_, encrypt_, epoch_};
    LudoGame::GameUtil gameUtil_{cache_};
    std::unique_ptr<LudoGame::PictureLoader> pictures_;
    std::unique_ptr<AdTwView> ads_;
    HomeSliderScrollView* slider_ = nullptr;
};

TEST_F(InHouseAds, TheServersPromotionsReachTheSliderWithTheirPictures) {
    HomeSliderScrollView& slider = makeSlider();
    const auto builtIn = HomeSliderScrollView::builtIn().size();
    ASSERT_EQ(slider.items().size(), builtIn);

    ads_->loadDataFromServer();
    ASSERT_TRUE(run([&] { return ads_->received(); }));
    ASSERT_EQ(ads_->sliderItems().size(), 2u);
    const std::string folder = server_->baseUrl() + "upload/homebanner/";
    EXPECT_EQ(ads_->sliderItems()[0].adTw.img, folder + "invite.png");
    EXPECT_EQ(ads_->sliderItems()[1].adTw.img, folder + "turbo.png");
    EXPECT_EQ(slider.items().size(), builtIn) << "the slider changes 3 s after the reply";

    loop_.advance(3.1s);
    ASSERT_EQ(slider.items().size(), 2u);
    EXPECT_EQ(slider.context.SelectedIndex, 0);
    // Each cell downloads its picture; the item keeps it.
    ASSERT_TRUE(run([&] {
        return !slider.items()[0].imgSprite.empty() && !slider.items()[1].imgSprite.empty();
    }));
    for (const auto& item : slider.items()) {
        EXPECT_TRUE(std::filesystem::exists(item.imgSprite)) << item.imgSprite;
    }

    // A lobby opened again gets the kept list at once, without a request.
    HomeSliderScrollView& again = makeSlider();
    EXPECT_EQ(again.items().size(), builtIn);
    ads_->loadDataFromServer();
    EXPECT_EQ(again.items().size(), 2u);
    EXPECT_FALSE(again.items()[0].imgSprite.empty()) << "the pictures come along";
}

TEST_F(InHouseAds, AFailedRequestLeavesTheBuiltInBannersAndMayBeAskedAgain) {
    HomeSliderScrollView& slider = makeSlider();
    server_->stop();
    ads_->loadDataFromServer();
    ads_->loadDataFromServer();  // one request at a time
    EXPECT_EQ(http_->inFlight(), 1u);
    ASSERT_TRUE(run([&] { return !ads_->requesting(); }));
    EXPECT_FALSE(ads_->received());
    loop_.advance(4s);
    EXPECT_EQ(slider.items().size(), HomeSliderScrollView::builtIn().size());
    ads_->loadDataFromServer();
    EXPECT_TRUE(ads_->requesting()) << "asked again, as the lobby does when back online";
}

}  // namespace
}  // namespace webtest
