/*
 * Shows one shop pack, of chips or of diamonds, and starts its purchase when the price button is
 * clicked. The two show overloads remember the pack, forget one of the other kind and pass the
 * figures to showPrices. The remembered pack then decides which purchase a click makes, so a view
 * can be reused for either kind.
 */
#include "wallet/ProductItemView.h"

#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "wallet/IAPManager.h"
#include "wallet/StoreTexts.h"

namespace ludo {

namespace ui = platform::ui;

void ProductItemView::awake() {
    buyButton = ui::Ref<ui::Button>(ui::find<ui::Button>(node(), "priceButton"));
    priceText = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "priceText"));
    amountText = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "amountText"));
    listPriceText = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "listPriceText"));
    if (ui::Button* button = buyButton.get()) {
        click_ = button->onClick.subscribe([this] {
            // The show overloads keep only one of the two packs set, so a click leads to one
            // purchase; before the first show neither is set and nothing happens.
            if (chipShops) priceButtonClick();
            if (diamondShops) priceDiamondButtonClick();
        });
    }
}

void ProductItemView::show(const Ludo::model::ChipShops& pack,
                           const platform::codec::DigitGrouping& digits) {
    chipShops = pack;
    // Without this, a view reused after a diamond pack would answer a click for both.
    diamondShops.reset();
    showPrices(pack.chips, pack.price, pack.mrp, "Ui/chips", digits);
}

void ProductItemView::show(const Ludo::model::DiamondShops& pack,
                           const platform::codec::DigitGrouping& digits) {
    diamondShops = pack;
    chipShops.reset();
    showPrices(pack.diamond, pack.price, pack.mrp, "Ui/diamond", digits);
}

void ProductItemView::priceButtonClick() {
    stage().playClickSound();
    // The click sound plays regardless, but with no pack or no purchase manager nothing is bought.
    if (chipShops && IAPManager::instance) {
        IAPManager::instance->BuyProductID(chipShops->platformProductId, chipShops->id,
                                           PackKind::CHIP);
    }
}

void ProductItemView::priceDiamondButtonClick() {
    stage().playClickSound();
    if (diamondShops && IAPManager::instance) {
        // The kind goes along with the ids to tell the manager that this is a diamond pack.
        IAPManager::instance->BuyProductID(diamondShops->platformProductId, diamondShops->id,
                                           PackKind::DIAMOND);
    }
}

void ProductItemView::showPrices(float amount, float price, float mrp, const char* icon,
                                 const platform::codec::DigitGrouping& digits) {
    // A reused view may have been hidden or had its button disabled, so both are restored first.
    node().setActive(true);
    if (ui::Button* button = buyButton.get()) button->setInteractable(true);
    if (auto* image = ui::find<ui::Image>(node(), "icon")) image->setSprite(icon);
    if (ui::Label* label = priceText.get()) label->setText(storePriceText(price, digits));
    if (ui::Label* label = amountText.get()) label->setText(storeAmountText(amount, digits));
    ui::Label* list = listPriceText.get();
    // The list price is shown or hidden through its parent node, so whatever else sits under that
    // parent goes with it.
    ui::Node* listParent = list ? list->node().parent() : nullptr;
    // The price and amount are already set by now, so a layout without a list price still shows
    // them.
    if (!list || !listParent) return;
    const bool shown = showsListPrice(price, mrp);
    listParent->setActive(shown);
    if (shown) list->setText(storePriceText(mrp, digits));
}

}  // namespace ludo
