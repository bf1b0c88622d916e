#pragma once
// One pack of the store screen: its amount, its price on the buy button and
// the list price struck through when there is one (see StoreTexts.h). The
// buy button buys the pack through `IAPManager` with its product id, pack
// id and kind. Added by CoinsPanel and DiamondPanel to each item made from
// wallet/productItem.json ("icon", "amountText", "listPrice" with
// "listPriceText", "priceButton" with "priceText"). Main thread only.

#include <optional>

#include "platform/codec/NumberText.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/model/StoreRecords.h"

namespace ludo {

class ProductItemView : public platform::ui::Component {
  public:
    platform::ui::Ref<platform::ui::Button> buyButton;
    platform::ui::Ref<platform::ui::Label> priceText;
    platform::ui::Ref<platform::ui::Label> amountText;
    platform::ui::Ref<platform::ui::Label> listPriceText;
    std::optional<Ludo::model::ChipShops> chipShops;
    std::optional<Ludo::model::DiamondShops> diamondShops;

    void show(const Ludo::model::ChipShops& pack, const platform::codec::DigitGrouping& digits);
    void show(const Ludo::model::DiamondShops& pack, const platform::codec::DigitGrouping& digits);

    void priceButtonClick();
    void priceDiamondButtonClick();

  protected:
    void awake() override;

  private:
    void showPrices(float amount, float price, float mrp, const char* icon,
                    const platform::codec::DigitGrouping& digits);

    platform::Subscription click_;
};

}  // namespace ludo
