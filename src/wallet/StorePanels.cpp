/*
 * Builds the store grid: each pack handed to updateItems gets a node from the item template,
 * placed by the running count of items, and its ProductItemView fills in the figures. Both panels
 * share addItem, and a second updateItems call continues the grid after the existing items.
 */
#include "wallet/StorePanels.h"

#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ScrollView.h"

namespace ludo {

namespace ui = platform::ui;

namespace {

constexpr float kColumnStep = 500;  // an item is 480 wide, 20 apart
constexpr float kRowStep = 660;     // an item is 640 high, 20 apart

}  // namespace

void StorePanel::awake() {
    container = ui::NodeRef(ui::findNode(node(), "container"));
}

ProductItemView* StorePanel::addItem() {
    // Without a container or a readable template the count stays as it was, so a failed pack
    // leaves no gap.
    ui::Node* holder = container.get();
    if (!holder) return nullptr;
    auto item = ui::LayoutLoader().loadFile(itemTemplate_, *holder);
    if (!item) {
        platform::Log::error("store: " + item.error());
        return nullptr;
    }
    ui::Node& node = **item;
    node.setName("item" + std::to_string(items_));
    // Items count from 0: the third, index 2, gets column 0 and row 1, so position 0, 660.
    const float column = static_cast<float>(items_ % 2);
    const float row = static_cast<float>(items_ / 2);
    node.setPosition({column * kColumnStep, row * kRowStep});
    ++items_;
    // The count is already raised here and rounds up to whole rows: 3 items give 2 rows, 1320
    // high.
    holder->setSizeDelta({holder->sizeDelta().x, static_cast<float>((items_ + 1) / 2) * kRowStep});
    if (auto* scroll = node.getComponentInParent<ui::ScrollView>()) scroll->refresh();
    return &node.addComponent<ProductItemView>();
}

void CoinsPanel::updateItems(const std::vector<Ludo::model::ChipShops>& packs) {
    for (const auto& pack : packs) {
        if (ProductItemView* item = addItem()) item->show(pack, digits());
    }
}

void DiamondPanel::updateItems(const std::vector<Ludo::model::DiamondShops>& packs) {
    for (const auto& pack : packs) {
        if (ProductItemView* item = addItem()) item->show(pack, digits());
    }
}

}  // namespace ludo
