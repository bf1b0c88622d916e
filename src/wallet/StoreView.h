#pragma once
// The store screen: the player's chips and diamonds in its header, a tab
// for the chip packs (`CoinsPanel`) and one for the diamond packs
// (`DiamondPanel`), each pack bought through the app store. The first
// opening asks for the pack list of the running platform (through
// IAPManager, which registers the packs' products with the store) under the
// "Please Wait" overlay and fills both panels; later openings reuse them.
// While it is shown it follows the player's profile (the header figures
// change when a purchase is credited) and the daily bonus claim (a claim
// closes the store and the lobby plays its reward coins). A pack list that
// does not come leaves the panels empty and says so.
// Built by the wallet's screens from wallet/store.json ("chipsText",
// "diamondText", "closeButton", the tabs "coinsTab" and "diamondsTab", the
// panels "CoinsPanel" and "DiamondPanel"); `StoreView::instance`. Main
// thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/codec/NumberText.h"
#include "platform/core/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Toggle.h"
#include "session/model/StoreRecords.h"
#include "session/utils/Singleton.h"
#include "wallet/StorePanels.h"

namespace ludo {

class StoreView final : public LudoGame::utils::Singleton<StoreView> {
  public:
    static constexpr std::string_view kNoPacks =
        "The store could not be reached. Please check your connection and try again.";

    struct Services {
        platform::codec::DigitGrouping digits;
        std::filesystem::path itemTemplate;  // wallet/productItem.json
        // The lobby's reward-coin animation, after a bonus claim.
        std::function<void()> rewardClaimed;
    };

    explicit StoreView(Services services) : services_(std::move(services)) {}

    std::optional<Ludo::model::ShopProduct> shopProduct;
    platform::ui::Ref<platform::ui::Label> chipsText;
    platform::ui::Ref<platform::ui::Label> diamondText;
    platform::ui::Ref<CoinsPanel> coinsPanel;
    platform::ui::Ref<DiamondPanel> diamondPanel;

    // Plays the pop-up sound and shows the store.
    void show();
    void hide() override;
    void closeButton();
    // 0: chips, 1: diamonds.
    void openTab(int index);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void requestPacks();
    void packsArrived(const Ludo::model::ShopProduct& list);
    void refreshHeader();

    Services services_;
    bool requested_ = false;
    platform::ui::Ref<platform::ui::Toggle> coinsTab_;
    platform::ui::Ref<platform::ui::Toggle> diamondsTab_;
    platform::Subscription close_;
    std::vector<platform::Subscription> shown_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
