/*
 * Fills the inventory screen from two sources: the header follows the player's profile through a
 * subscription held while the screen is enabled, and the theme tab shows an item list fetched from
 * the web server. show starts that fetch, and requested_ keeps it from running again unless it
 * fails. A good reply is stored in inventoryData before refreshData passes it to theamePanel.
 */
#include "wallet/InventoryView.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Toggle.h"
#include "session/App.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace ludo {

namespace ui = platform::ui;
namespace dialog = LudoGame::dialog;
namespace model = Ludo::model;
using LudoGame::LoaderView;

void InventoryView::awake() {
    Singleton::awake();
    chipsText = dialog::label(node(), "chipsText");
    diamondText = dialog::label(node(), "diamondText");
    if (ui::Node* panel = ui::findNode(node(), "TheamePanel")) {
        theamePanel = ui::Ref<TheamePanel>(&panel->addComponent<TheamePanel>(services_.theames));
    }
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); });
}

void InventoryView::show() {
    const LudoGame::App* app = LudoGame::App::instance;
    if (!app || !app->user()) {
        if (services_.logIn) services_.logIn();
        return;
    }
    dialog::playPopUpSound();
    node().setActive(true);
    node().setAsLastSibling();
    if (!requested_) requestItems();
}

void InventoryView::hide() {
    node().setActive(false);
}

void InventoryView::openTabByIndex(int index) {
    show();
    // show returns without opening the screen when nobody is signed in, and the tab is then left
    // alone.
    if (!node().activeSelf()) return;
    // The theme tab is the only one with items.
    if (auto* tab = ui::find<ui::Toggle>(node(), "theameTab"); tab && index == 0) {
        tab->setIsOn(true);
    }
}

void InventoryView::refreshData() {
    if (inventoryData && theamePanel) theamePanel->UpdateData(*inventoryData);
}

void InventoryView::onEnable() {
    // The balance may have changed while the screen was disabled and not subscribed, so the header
    // is filled at once.
    refreshHeader();
    profile_ = LudoGame::ServerManager::ProfileEventer.subscribe(
        [this](const VNT::VNObject&) { refreshHeader(); });
}

void InventoryView::onDisable() {
    profile_ = {};
}

void InventoryView::requestItems() {
    LudoGame::RestClient* rest = services_.rest;
    if (!rest) return;
    // Set before the request, so that showing the screen again while it runs does not send a
    // second one.
    requested_ = true;
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    const auto failed = [this, alive = std::weak_ptr<int>(alive_)](const std::string& why) {
        if (alive.expired()) return;
        platform::Log::warning("INVENTORY_ALL: " + why);
        requested_ = false;  // the next showing asks again
        if (LoaderView::instance) LoaderView::instance->hide();
        // A player who has already closed the screen is not interrupted with the message.
        if (node().activeInHierarchy() && LudoGame::MessageView::instance)
            LudoGame::MessageView::instance->show(kNoItems);
    };
    rest->wsGet(
        rest->siteUrl().INVENTORY_ALL_PRODUCT_LIST_URL,
        [this, alive = std::weak_ptr<int>(alive_), failed](const std::string& body) {
            if (alive.expired()) return;
            platform::Log::info("INVENTORY_ALL " + body);
            auto data = model::readJson<model::InventoryData>(std::string_view(body));
            // An unreadable body or a false status ends like a lost connection: the overlay is
            // hidden and the next showing asks again.
            if (!data || !data->status) return failed("not an item list");
            inventoryData = std::move(data).value();
            refreshData();
            if (LoaderView::instance) LoaderView::instance->hide();
        },
        failed);
}

void InventoryView::refreshHeader() {
    const LudoGame::App* app = LudoGame::App::instance;
    const auto& user = app ? app->user() : std::nullopt;
    // Without an app or a signed-in user both amounts are shown as 0.
    dialog::setText(chipsText, platform::codec::floatText(user ? user->totalAmount : 0));
    dialog::setText(diamondText, platform::codec::floatText(user ? user->diamondAmount : 0));
}

}  // namespace ludo
