#pragma once
// The inventory's theme tab: a row (`TheameItem`) for each board theme of
// the shop that fits the app's version, as TheameRows.h decides, in a
// scrolling list whose toggles form one group. Turning on the default row
// clears the cached pick ("Theame"), turning on an owned theme caches its
// owned record as the pick, without expiry; the lobby shows the pick and
// the match start plays on it. A thumbnail opens the theme's details. The
// owned items come from `App.myInventories` or, when that is empty, the
// web server (a refused answer counts as owning nothing).
// Added to wallet/inventory.json's "TheamePanel" (its "container", the
// price icons "diamondIcon", "adsIcon" and "coinsIcon" as templates) by
// InventoryView. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/ApiManager.h"
#include "session/CacheService.h"
#include "session/GameUtil.h"
#include "session/model/StoreRecords.h"
#include "wallet/TheameRows.h"

namespace ludo {

class TheameItem;

class TheamePanel : public platform::ui::Component {
  public:
    struct Services {
        LudoGame::CacheService& cache;
        LudoGame::ApiManager* api = nullptr;     // the owned items
        LudoGame::GameUtil* gameUtil = nullptr;  // thumbnails
        std::string downloadInventory;           // DOWNLOAD_INVENTORY
        std::filesystem::path itemTemplate;      // wallet/theameItem.json
        double appVersion = 0;
        // Opens the details of a theme.
        std::function<void(const Ludo::model::Inventory&)> showDetail;
    };

    explicit TheamePanel(Services services) : services_(std::move(services)) {}

    platform::ui::NodeRef container;
    platform::ui::Ref<platform::ui::BetterToggleGroup> toggleGroup;

    // Filters `data` to themes, reads the owned items and fills the list.
    void UpdateData(const Ludo::model::InventoryData& data);
    // The rows shown now, in order.
    std::vector<TheameItem*> rows() const;

  protected:
    void awake() override;

  private:
    void fill(const std::vector<Ludo::model::Inventory>& themes,
              const std::vector<Ludo::model::InventoryBuy>& owned);
    void addRow(const TheameRow& row);
    std::optional<Ludo::model::InventoryBuy> cachedPick() const;
    void setPick(const std::optional<Ludo::model::InventoryBuy>& pick);
    std::string iconSprite(PriceIcon icon) const;

    Services services_;
    std::vector<platform::Subscription> rowHandlers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
