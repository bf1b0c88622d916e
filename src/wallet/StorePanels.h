#pragma once
// The store screen's two panels: `CoinsPanel` lists the chip packs and
// `DiamondPanel` the diamond packs, one `ProductItemView` per pack made from
// the item template (wallet/productItem.json) in the panel's "container",
// two to a row; the container scrolls when it holds more than fits. Items
// are added, never removed (the store fills each panel once). Main thread
// only.

#include <filesystem>
#include <vector>

#include "platform/codec/NumberText.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/model/StoreRecords.h"
#include "wallet/ProductItemView.h"

namespace ludo {

class StorePanel : public platform::ui::Component {
  public:
    StorePanel(std::filesystem::path itemTemplate, platform::codec::DigitGrouping digits)
        : itemTemplate_(std::move(itemTemplate)), digits_(digits) {}

    platform::ui::NodeRef container;
    std::size_t itemCount() const { return items_; }

  protected:
    void awake() override;
    // A new item in the next place of the grid; nullptr when the template
    // cannot be read.
    ProductItemView* addItem();
    const platform::codec::DigitGrouping& digits() const { return digits_; }

  private:
    std::filesystem::path itemTemplate_;
    platform::codec::DigitGrouping digits_;
    std::size_t items_ = 0;
};

class CoinsPanel final : public StorePanel {
  public:
    using StorePanel::StorePanel;
    void updateItems(const std::vector<Ludo::model::ChipShops>& packs);
};

class DiamondPanel final : public StorePanel {
  public:
    using StorePanel::StorePanel;
    void updateItems(const std::vector<Ludo::model::DiamondShops>& packs);
};

}  // namespace ludo
