#pragma once
// Where the ads are drawn: on the app's own UI tree (ads/ads.json, kept
// across scenes, above every screen). The bottom banner runs along the foot
// of the screen, the middle banner (a 300 by 250 rectangle at twice that
// size) sits in the centre; the full-screen formats cover everything with
// the creative, a countdown, a close control once the countdown has run and
// the click-through on the picture. A rewarded creative earns its reward when
// its countdown ends; closing it sooner earns nothing.
//
// It only draws and reports what the player does; the format objects
// (AdFormats) decide what is loaded, kept and dropped. Main thread only.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdNetwork.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "platform/core/Scheduler.h"
#include "platform/device/LinkOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/GameUtil.h"

namespace com::tw::ads {

enum class BannerPlace { Bottom, Middle };

class AdSurface {
  public:
    struct FullScreenEvents {
        std::function<void()> opened;    // on screen (also the impression)
        std::function<void()> clicked;   // the click-through was followed
        std::function<void()> rewarded;  // a rewarded creative ran to its end
        std::function<void()> closed;
        std::function<void(const std::string& error)> failed;  // could not be shown
    };

    struct Services {
        platform::Scheduler& scheduler;
        LudoGame::PictureServices* pictures = nullptr;  // none: nothing can be drawn
        platform::device::LinkOpener* links = nullptr;
    };

    explicit AdSurface(Services services) : services_(services) {}
    // Loads the layout under `parent` (the scene manager's kept root).
    platform::Status build(platform::ui::Node& parent, const std::filesystem::path& layout);

    // A loaded banner: its picture is set and it shows unless hidden.
    void setBanner(BannerPlace place, const AdCreative& ad, std::function<void()> clicked);
    void setBannerVisible(BannerPlace place, bool visible);
    // Takes the banner off the screen and forgets it.
    void removeBanner(BannerPlace place);
    bool bannerVisible(BannerPlace place) const;

    // Shows `ad` full screen once its picture is there.
    void showFullScreen(const AdCreative& ad, FullScreenEvents events);
    bool fullScreenShowing() const { return showing_; }
    // The controls the player uses (the layout's buttons call these).
    void closeFullScreen();
    void clickFullScreen();

  private:
    struct Banner {
        platform::ui::NodeRef node;
        AdCreative ad;
        std::function<void()> clicked;
        bool wanted = true;
        bool loaded = false;
    };
    Banner& banner(BannerPlace place) { return place == BannerPlace::Bottom ? bottom_ : middle_; }
    const Banner& banner(BannerPlace place) const {
        return place == BannerPlace::Bottom ? bottom_ : middle_;
    }
    void followLink(const std::string& url);
    void tick();
    void finish();

    Services services_;
    platform::ui::NodeRef root_;
    Banner bottom_;
    Banner middle_;
    platform::ui::NodeRef fullScreen_;
    platform::ui::NodeRef closeButton_;
    platform::ui::NodeRef rewardNote_;
    platform::ui::Ref<platform::ui::Label> countdown_;
    std::vector<platform::Subscription> buttons_;

    bool showing_ = false;
    AdCreative shown_;
    FullScreenEvents events_;
    std::int64_t leftMs_ = 0;
    platform::Timer ticker_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace com::tw::ads
