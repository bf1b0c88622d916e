#pragma once
// One theme up close: its name, thumbnail, price and how long it is kept
// ("for 30 day's"), with a buy button for themes that cost something. Buy
// asks "Do you want to buy <name> THEAM" ("Buy?"); yes posts the purchase
// under "Please Wait" (the web server takes the price in diamonds or
// coins), shows the server's message, and the inventory reads what the
// player owns again; the details close either way. Built by the wallet's
// screens from wallet/theameDetail.json ("popUp", "titleText", "thumbnail",
// "priceText", "validityText", "buyButton", "closeButton");
// `TheameDetailView::instance`. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/ApiManager.h"
#include "session/GameUtil.h"
#include "session/model/StoreRecords.h"
#include "session/utils/Singleton.h"

namespace ludo {

class TheameDetailView final : public LudoGame::utils::Singleton<TheameDetailView> {
  public:
    static constexpr std::string_view kBuyTitle = "Buy?";
    static constexpr std::string_view kNoAnswer =
        "The purchase could not be completed. Please check your connection and try again.";

    struct Services {
        LudoGame::ApiManager* api = nullptr;
        LudoGame::GameUtil* gameUtil = nullptr;
        std::string downloadInventory;
        // After a purchase answer: the inventory reads the owned items again.
        std::function<void()> purchased;
    };

    explicit TheameDetailView(Services services) : services_(std::move(services)) {}

    platform::ui::Ref<platform::ui::Label> titleText;
    platform::ui::Ref<platform::ui::Image> thumbnail;
    platform::ui::Ref<platform::ui::Label> priceText;
    platform::ui::Ref<platform::ui::Label> validityText;
    platform::ui::NodeRef buyButton;
    std::optional<Ludo::model::Inventory> item;

    void show(const Ludo::model::Inventory& theme);
    void hide() override;
    void buy();

  protected:
    void awake() override;

  private:
    void purchase(const Ludo::model::Inventory& theme);

    Services services_;
    platform::ui::NodeRef popUp_;
    platform::Subscription buy_;
    platform::Subscription close_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
