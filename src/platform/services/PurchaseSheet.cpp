/*
 * Runs the purchase sheet through its states: choosing, processing, and failed with a close
 * button. `ask` opens it with two callbacks, and the player's choice uses up both; `cancel_` being
 * set is what marks that the choice is still open. The widgets are looked up once in `awake`, so
 * it must run before the other methods can show anything.
 */
#include "platform/services/PurchaseSheet.h"

#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"

namespace platform::services {

void PurchaseSheet::awake() {
    title_ = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "productTitle"));
    price_ = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "priceText"));
    status_ = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "statusText"));
    buyNode_ = ui::NodeRef(ui::findNode(node(), "buyButton"));
    cancelNode_ = ui::NodeRef(ui::findNode(node(), "cancelButton"));
    closeNode_ = ui::NodeRef(ui::findNode(node(), "closeButton"));
    const auto onClick = [](ui::NodeRef& at, std::function<void()> action) {
        ui::Node* n = at.get();
        ui::Button* button = n ? n->getComponent<ui::Button>() : nullptr;
        // A missing node or button gives an empty subscription, so a layout without it still
        // loads.
        return button ? button->onClick.subscribe(std::move(action)) : Subscription();
    };
    buyClick_ = onClick(buyNode_, [this] { choose(true); });
    cancelClick_ = onClick(cancelNode_, [this] { choose(false); });
    closeClick_ = onClick(closeNode_, [this] { close(); });
}

void PurchaseSheet::ask(const StoreProduct& product, std::function<void()> buy,
                        std::function<void()> cancel) {
    buy_ = std::move(buy);
    cancel_ = std::move(cancel);
    if (auto* t = title_.get()) t->setText(product.title);
    if (auto* p = price_.get()) p->setText(product.priceText);
    // Clears the text an earlier payment may have left, as the sheet is reused.
    if (auto* s = status_.get()) s->setText("");
    setButtons(true);
    node().setActive(true);
}

void PurchaseSheet::showProcessing() {
    if (auto* s = status_.get()) s->setText(std::string(kProcessing));
    setButtons(false);
}

void PurchaseSheet::showFailure(std::string_view text) {
    if (auto* s = status_.get()) s->setText(std::string(text));
    setButtons(false);
    // Must follow `setButtons`, which hides the close button in both of its modes.
    if (auto* n = closeNode_.get()) n->setActive(true);
}

void PurchaseSheet::close() {
    // Closing while the player could still choose is a cancel.
    if (cancel_) {
        choose(false);
        return;
    }
    node().setActive(false);
}

void PurchaseSheet::update(const Time&) {
    // Back works while the player can choose or the close button shows. During processing neither
    // holds, so the sheet stays up until the payment is answered.
    if (stage().backHeld() && (cancel_ || (closeNode_ && closeNode_->activeSelf()))) close();
}

void PurchaseSheet::choose(bool buy) {
    // Both callbacks are cleared before the chosen one runs, so a second click does nothing more
    // and the callback may call `ask` again without its new callbacks being wiped.
    std::function<void()> chosen = std::exchange(buy ? buy_ : cancel_, nullptr);
    buy_ = nullptr;
    cancel_ = nullptr;
    // After Buy the sheet stays open to show the progress and a possible failure.
    if (!buy) node().setActive(false);
    if (chosen) chosen();
}

void PurchaseSheet::setButtons(bool choosing) {
    if (auto* n = buyNode_.get()) n->setActive(choosing);
    if (auto* n = cancelNode_.get()) n->setActive(choosing);
    if (auto* n = closeNode_.get()) n->setActive(false);
}

}  // namespace platform::services
