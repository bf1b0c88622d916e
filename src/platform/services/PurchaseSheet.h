#pragma once
// The store's own purchase sheet on the desktop, the part of the billing
// service the player sees: it rises over the app with the product's title,
// its price and the store's name, and asks Buy or Cancel. While the store
// takes the payment it says so with both buttons off; a failure stays on
// the sheet with one button to close it. The app never draws into it.
// Built by the app from services/purchaseSheet.json ("sheet", "storeName",
// "productTitle", "priceText", "statusText", "buyButton", "cancelButton",
// "closeButton") under the kept root; reached through
// `PurchaseSheet::instance`. Main thread only.

#include <functional>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/services/StoreBilling.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace platform::services {

class PurchaseSheet : public ui::Component {
  public:
    static inline PurchaseSheet* instance = nullptr;
    static constexpr std::string_view kProcessing = "Processing your payment...";

    // Shows `product`; `buy` or `cancel` runs once, on the player's choice
    // (the close button and the back key cancel too).
    void ask(const StoreProduct& product, std::function<void()> buy, std::function<void()> cancel);
    // The payment is under way: no choice left.
    void showProcessing();
    // The purchase failed: `text` with a button that closes the sheet.
    void showFailure(std::string_view text);
    void close();
    bool shown() const { return node().activeSelf(); }

  protected:
    void awake() override;
    void update(const Time& time) override;

  private:
    void choose(bool buy);
    void setButtons(bool choosing);

    ui::InstanceSlot<PurchaseSheet> slot_{this};
    ui::Ref<ui::Label> title_;
    ui::Ref<ui::Label> price_;
    ui::Ref<ui::Label> status_;
    ui::NodeRef buyNode_;
    ui::NodeRef cancelNode_;
    ui::NodeRef closeNode_;
    Subscription buyClick_;
    Subscription cancelClick_;
    Subscription closeClick_;
    std::function<void()> buy_;
    std::function<void()> cancel_;
};

}  // namespace platform::services
