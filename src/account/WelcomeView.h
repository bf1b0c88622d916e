#pragma once
// A welcome pop-up of the lobby: one promotion's picture from the web
// server (a name alone is looked up in its home-banner folder). Once the
// picture has arrived it waits 5 s and opens; a picture that cannot be had
// never opens. A tap on the picture runs the promotion's action (the lobby's
// banner action: a page, the browser or a purchase), and a promotion that
// sells a product makes it known to the store first. Close hides it.
//
// The lobby makes one copy (lobby/welcome.json) per promotion of its
// hourly fetch; `WelcomeView::instance` is the copy made last. Each copy
// opens and closes itself (rather than only the last one), so that two
// promotions never leave one opened empty and the other shut. What it asks
// of the lobby and the store comes in as `Services`. Main thread only.

#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/GameUtil.h"
#include "session/model/AdRecords.h"

namespace LudoGame {

class WelcomeView : public platform::ui::Component {
  public:
    static inline WelcomeView* instance = nullptr;
    static constexpr platform::Seconds kOpenAfter{5};

    struct Services {
        GameUtil* gameUtil = nullptr;  // the picture download; none: no picture
        std::string homeBannerFolder;  // "…/upload/homebanner/"
        std::function<void(const Ludo::model::AdTw&)> bannerAction;
        std::function<void(const std::string& productId)> registerProduct;
    };

    explicit WelcomeView(Services services) : services_(std::move(services)) {}

    platform::ui::Ref<platform::ui::Image> welComeImage;
    Ludo::model::AdTw data;

    void open(Ludo::model::AdTw item);
    void onImageClick();
    void close();
    bool shown() const { return node().activeSelf(); }

  protected:
    void awake() override;

  private:
    Services services_;
    platform::ui::InstanceSlot<WelcomeView> slot_{this};
    platform::ui::NodeRef popUp_;
    platform::Timer opening_;
    platform::Subscription picture_;
    platform::Subscription close_;
};

}  // namespace LudoGame
