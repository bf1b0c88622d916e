#pragma once
// The inventory screen: the player's chips and diamonds in its header and,
// on its theme tab, `TheamePanel` with the board themes to buy and to pick.
// Showing it needs a signed-in player (otherwise the lobby's login panel
// opens). The first showing asks for the shop's items under the "Please
// Wait" overlay and fills the selected tab; later showings refresh the
// header only, and `refreshData` fills the tab again (after a purchase).
// While shown it follows the player's profile. Built by the wallet's
// screens from wallet/inventory.json ("chipsText", "diamondText",
// "closeButton", the tab "theameTab", the panel "TheamePanel");
// `InventoryView::instance`. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/RestClient.h"
#include "session/model/StoreRecords.h"
#include "session/utils/Singleton.h"
#include "wallet/TheamePanel.h"

namespace ludo {

class InventoryView final : public LudoGame::utils::Singleton<InventoryView> {
  public:
    static constexpr std::string_view kNoItems =
        "The items could not be loaded. Please check your connection and try again.";

    struct Services {
        LudoGame::RestClient* rest = nullptr;
        TheamePanel::Services theames;
        // Opens the lobby's login panel.
        std::function<void()> logIn;
    };

    explicit InventoryView(Services services) : services_(std::move(services)) {}

    platform::ui::Ref<platform::ui::Label> chipsText;
    platform::ui::Ref<platform::ui::Label> diamondText;
    platform::ui::Ref<TheamePanel> theamePanel;
    std::optional<Ludo::model::InventoryData> inventoryData;

    void show();
    void hide() override;
    // Shows the screen on tab `index` (0: themes).
    void openTabByIndex(int index);
    void refreshData();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void requestItems();
    void refreshHeader();

    Services services_;
    bool requested_ = false;
    platform::Subscription close_;
    platform::Subscription profile_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
