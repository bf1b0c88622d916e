#pragma once
// One row of the theme panel: the theme's name, its thumbnail (a button that
// opens the theme's details), its price (icon and amount in a price box) or,
// for the default theme and the themes the player owns, a toggle with a
// caption; `inventoryBuy` is the owned record of an owned theme. Added by
// TheamePanel to each row made from wallet/theameItem.json ("nameText",
// "thumbnail", "priceBox" with "priceIcon" and "amountText", "toggle" with
// "caption"). Main thread only.

#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Toggle.h"
#include "session/model/StoreRecords.h"

namespace ludo {

class TheameItem : public platform::ui::Component {
  public:
    platform::ui::Ref<platform::ui::Label> nameText;
    platform::ui::Ref<platform::ui::Image> thumbnail;
    platform::ui::Ref<platform::ui::Button> thumbnailButton;
    platform::ui::NodeRef priceBox;
    platform::ui::Ref<platform::ui::Image> priceIcon;
    platform::ui::Ref<platform::ui::Label> amountText;
    platform::ui::Ref<platform::ui::Toggle> toggle;
    platform::ui::Ref<platform::ui::Label> caption;
    std::optional<Ludo::model::InventoryBuy> inventoryBuy;

  protected:
    void awake() override;
};

}  // namespace ludo
