/*
 * Keeps two banners and one full-screen ad on the nodes of a loaded layout, and turns button
 * presses and a one-second ticker into callbacks. build comes first, because it binds the nodes
 * that the other methods fill and switch on or off. A full-screen ad goes from showFullScreen
 * through the arrival of its picture to tick, which counts down and reports the reward, and ends
 * in finish. showing_ covers that whole span, including the wait for the picture, so a second ad
 * is refused meanwhile.
 */
#include "ads/AdSurface.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutLoader.h"

namespace com::tw::ads {

namespace {

constexpr platform::Seconds kTick{1};

void setActive(const platform::ui::NodeRef& ref, bool active) {
    if (auto* n = ref.get()) n->setActive(active);
}

}  // namespace

platform::Status AdSurface::build(platform::ui::Node& parent, const std::filesystem::path& layout) {
    auto built = platform::ui::LayoutLoader().loadFile(layout, parent);
    if (!built) return platform::Error{built.error()};
    platform::ui::Node& root = **built;
    root_ = platform::ui::NodeRef(root);
    // Returns the node even if it carries no button, and null if the layout lacks it, which the
    // check at the end of build relies on.
    const auto bind = [this, &root](std::string_view name, std::function<void()> action) {
        platform::ui::Node* node = platform::ui::findNode(root, name);
        auto* button = node ? node->getComponent<platform::ui::Button>() : nullptr;
        if (button) buttons_.push_back(button->onClick.subscribe(std::move(action)));
        return node;
    };
    bottom_.node = platform::ui::NodeRef(bind("bottomBanner", [this] {
        if (bottom_.clicked) bottom_.clicked();
        followLink(bottom_.ad.url);
    }));
    middle_.node = platform::ui::NodeRef(bind("middleBanner", [this] {
        if (middle_.clicked) middle_.clicked();
        followLink(middle_.ad.url);
    }));
    fullScreen_ = platform::ui::NodeRef(platform::ui::findNode(root, "fullScreen"));
    closeButton_ = platform::ui::NodeRef(bind("closeButton", [this] { closeFullScreen(); }));
    rewardNote_ = platform::ui::NodeRef(platform::ui::findNode(root, "rewardNote"));
    countdown_ = platform::ui::find<platform::ui::Label>(root, "countdown");
    if (auto* picture = platform::ui::findNode(root, "fullScreen")) {
        if (auto* p = platform::ui::findNode(*picture, "picture"))
            if (auto* b = p->getComponent<platform::ui::Button>())
                buttons_.push_back(b->onClick.subscribe([this] { clickFullScreen(); }));
    }
    // The reward note and the picture's button may be absent from the layout; setActive skips a
    // node that is not there.
    if (!bottom_.node || !middle_.node || !fullScreen_ || !closeButton_ || !countdown_)
        return platform::Error{layout.string() + ": a part of the ads is missing"};
    return platform::success();
}

void AdSurface::setBanner(BannerPlace place, const AdCreative& ad, std::function<void()> clicked) {
    Banner& b = banner(place);
    b.ad = ad;
    b.clicked = std::move(clicked);
    b.loaded = true;
    platform::ui::Node* node = b.node.get();
    if (!node) return;
    auto* picture = platform::ui::find<platform::ui::Image>(*node, "picture");
    if (services_.pictures && picture) {
        platform::ui::Ref<platform::ui::Image> target(picture);
        services_.pictures->loadImage(ad.img, picture, {});
    }
    // wanted is kept apart from loaded, so a banner hidden before its ad arrives stays hidden when
    // the ad does.
    node->setActive(b.wanted);
}

void AdSurface::setBannerVisible(BannerPlace place, bool visible) {
    Banner& b = banner(place);
    b.wanted = visible;
    setActive(b.node, visible && b.loaded);
}

void AdSurface::removeBanner(BannerPlace place) {
    Banner& b = banner(place);
    b.loaded = false;
    b.clicked = {};
    setActive(b.node, false);
}

bool AdSurface::bannerVisible(BannerPlace place) const {
    const auto* node = banner(place).node.get();
    return node && node->activeSelf();
}

void AdSurface::showFullScreen(const AdCreative& ad, FullScreenEvents events) {
    platform::ui::Node* screen = fullScreen_.get();
    if (showing_ || !screen || !services_.pictures) {
        // The refusal goes to the new caller's events; events_ still belongs to the ad being
        // shown.
        if (events.failed) events.failed(showing_ ? "another ad is on screen" : "no ad surface");
        return;
    }
    showing_ = true;
    shown_ = ad;
    events_ = std::move(events);
    auto* picture = platform::ui::find<platform::ui::Image>(*screen, "picture");
    services_.pictures->loadImage(
        ad.img, picture,
        [this, alive = std::weak_ptr<int>(alive_)](std::optional<std::string> sprite) {
            // The surface may be gone or the ad closed by the time the picture arrives. alive is
            // tested first because showing_ is itself a member of the surface.
            if (alive.expired() || !showing_) return;
            if (!sprite) {
                // The state is reset before the call, so failed may ask for another ad at once.
                showing_ = false;
                auto failed = std::move(events_.failed);
                events_ = {};
                if (failed) failed("the creative's picture did not load");
                return;
            }
            // The countdown starts here, so time spent loading the picture does not shorten the
            // ad.
            leftMs_ = shown_.durationMs;
            setActive(fullScreen_, true);
            setActive(rewardNote_, shown_.rewarded);
            ticker_ = services_.scheduler.every(
                kTick,
                [this] {
                    leftMs_ -= 1000;
                    tick();
                },
                platform::TimeKind::Real);
            // Draws the starting state at once; the ticker's first call comes a second later.
            tick();
            if (events_.opened) events_.opened();
        });
}

void AdSurface::tick() {
    if (!showing_) return;
    const bool done = leftMs_ <= 0;
    // A rewarded video may be closed at any time, forgoing its reward.
    setActive(closeButton_, done || shown_.rewarded);
    if (auto* label = countdown_.get()) {
        label->node().setActive(!done);
        // Rounds up to whole seconds: 2500 ms shows 3, then 2 at 1500 and 1 at 500, and the next
        // tick reaches -500 and ends the countdown after three seconds.
        label->setText(std::to_string((leftMs_ + 999) / 1000));
    }
    if (done) {
        ticker_.cancel();
        setActive(rewardNote_, false);
        if (shown_.rewarded && events_.rewarded) {
            // Moved out and cleared before the call, so the reward is reported once and the
            // running callback survives if it closes the ad, which empties events_.
            auto rewarded = std::move(events_.rewarded);
            events_.rewarded = {};
            rewarded();
        }
    }
}

void AdSurface::closeFullScreen() {
    if (!showing_) return;
    finish();
}

void AdSurface::finish() {
    ticker_.cancel();
    showing_ = false;
    setActive(fullScreen_, false);
    // Taken out before events_ is emptied and called last, so the callback finds the surface free
    // and may show the next ad.
    auto closed = std::move(events_.closed);
    events_ = {};
    if (closed) closed();
}

void AdSurface::clickFullScreen() {
    if (!showing_) return;
    if (events_.clicked) events_.clicked();
    followLink(shown_.url);
}

void AdSurface::followLink(const std::string& url) {
    if (url.empty() || !services_.links) return;
    if (auto opened = services_.links->open(url); !opened)
        platform::Log::error("ad click-through: " + opened.error());
}

}  // namespace com::tw::ads
