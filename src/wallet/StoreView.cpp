/*
 * Runs the store screen around one pack request. awake attaches the panels, show starts the
 * request if none has been made, and the answer goes through packsArrived into the panels.
 * Subscriptions that matter while the store is open live in shown_, filled by onEnable and emptied
 * by onDisable, while the close button's lasts as long as the view. Callbacks that outlive a call
 * hold a weak reference to alive_, which expires with the view.
 */
#include "wallet/StoreView.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "platform/codec/NumberText.h"
#include "platform/ui/Find.h"
#include "session/App.h"
#include "session/EventParams.h"
#include "session/ServerManager.h"
#include "wallet/IAPManager.h"

namespace ludo {

namespace ui = platform::ui;
namespace dialog = LudoGame::dialog;
using LudoGame::LoaderView;
using LudoGame::ServerManager;

void StoreView::awake() {
    Singleton::awake();
    chipsText = dialog::label(node(), "chipsText");
    diamondText = dialog::label(node(), "diamondText");
    coinsTab_ = ui::Ref<ui::Toggle>(ui::find<ui::Toggle>(node(), "coinsTab"));
    diamondsTab_ = ui::Ref<ui::Toggle>(ui::find<ui::Toggle>(node(), "diamondsTab"));
    // The panels are components added here to named nodes of the layout; if a node is missing, its
    // ref stays empty and the later code skips that panel.
    if (ui::Node* panel = ui::findNode(node(), "CoinsPanel")) {
        coinsPanel = ui::Ref<CoinsPanel>(
            &panel->addComponent<CoinsPanel>(services_.itemTemplate, services_.digits));
    }
    if (ui::Node* panel = ui::findNode(node(), "DiamondPanel")) {
        diamondPanel = ui::Ref<DiamondPanel>(
            &panel->addComponent<DiamondPanel>(services_.itemTemplate, services_.digits));
    }
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); });
}

void StoreView::show() {
    dialog::playPopUpSound();
    node().setActive(true);
    node().setAsLastSibling();
    // The store is already active at this point, so the overlay raised by the request comes after
    // it.
    if (!requested_) requestPacks();
}

void StoreView::hide() {
    node().setActive(false);
}

void StoreView::closeButton() {
    stage().playClickSound();
    hide();
}

void StoreView::openTab(int index) {
    // Index 1 means diamonds and every other value falls back to chips. The toggles' own handlers
    // call this method too when they are switched on.
    ui::Toggle* tab = (index == 1 ? diamondsTab_ : coinsTab_).get();
    if (tab) tab->setIsOn(true);
    if (auto* panel = coinsPanel.get()) panel->node().setActive(index != 1);
    if (auto* panel = diamondPanel.get()) panel->node().setActive(index == 1);
}

void StoreView::onEnable() {
    // Profile events are not followed while the store is closed, so the header is read afresh on
    // each opening before listening again.
    refreshHeader();
    shown_.clear();
    shown_.push_back(
        ServerManager::ProfileEventer.subscribe([this](const VNT::VNObject&) { refreshHeader(); }));
    shown_.push_back(
        ServerManager::BonusClaimResponseEventer.subscribe([this](const VNT::VNObject& param) {
            // A refused claim, with a false status, leaves the store open.
            if (!LudoGame::readParam<Ludo::model::Responce>(param).status) return;
            hide();
            if (services_.rewardClaimed) services_.rewardClaimed();
        }));
    // The tabs only switch panels.
    if (ui::Toggle* tab = coinsTab_.get()) {
        shown_.push_back(tab->onValueChanged.subscribe([this](bool on) {
            if (on) openTab(0);
        }));
    }
    if (ui::Toggle* tab = diamondsTab_.get()) {
        shown_.push_back(tab->onValueChanged.subscribe([this](bool on) {
            if (on) openTab(1);
        }));
    }
}

void StoreView::onDisable() {
    shown_.clear();
}

void StoreView::requestPacks() {
    IAPManager* iap = IAPManager::instance;
    // Without an IAPManager requested_ stays false, so the next opening tries again.
    if (!iap) return;
    // Set before the call, so reopening while the answer is pending sends no second request; the
    // failure callback clears it.
    requested_ = true;
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    iap->getShopProducts(
        [this, alive = std::weak_ptr<int>(alive_)](const Ludo::model::ShopProduct& list) {
            if (!alive.expired()) packsArrived(list);
        },
        [this, alive = std::weak_ptr<int>(alive_)] {
            if (alive.expired()) return;
            // The next opening asks again.
            requested_ = false;
            if (LoaderView::instance) LoaderView::instance->hide();
            // The failure is told only if the store is still showing; a player who has closed it
            // meanwhile is not interrupted.
            if (node().activeInHierarchy() && LudoGame::MessageView::instance)
                LudoGame::MessageView::instance->show(kNoPacks);
        });
}

void StoreView::packsArrived(const Ludo::model::ShopProduct& list) {
    // The list is kept whole for readers of shopProduct; a list without data adds no items but
    // still ends the overlay.
    shopProduct = list;
    if (list.data) {
        if (auto* panel = coinsPanel.get()) panel->updateItems(list.data->chipShops);
        if (auto* panel = diamondPanel.get()) panel->updateItems(list.data->diamondShops);
    }
    if (LoaderView::instance) LoaderView::instance->hide();
}

void StoreView::refreshHeader() {
    const LudoGame::App* app = LudoGame::App::instance;
    // With no app or no signed-in user both figures fall back to 0.
    const auto& user = app ? app->user() : std::nullopt;
    dialog::setText(chipsText, platform::codec::floatText(user ? user->totalAmount : 0));
    dialog::setText(diamondText, platform::codec::floatText(user ? user->diamondAmount : 0));
}

}  // namespace ludo
