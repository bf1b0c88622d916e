/*
 * Builds the store, inventory and theme detail screens under one "Wallet" node and removes them
 * with that node. build makes the node first, then loads each layout and attaches its view,
 * stopping at the first layout that fails. The inventory and the detail screen refer to each other
 * only through callbacks that look up the other's instance when called.
 */
#include "wallet/WalletScreens.h"

#include "platform/ui/LayoutLoader.h"
#include "wallet/InventoryView.h"
#include "wallet/StoreTexts.h"
#include "wallet/StoreView.h"
#include "wallet/TheameDetailView.h"

namespace ludo {

namespace ui = platform::ui;

// Destroying the root takes the screens below it along. The reference is empty when build was
// never called.
WalletScreens::~WalletScreens() {
    if (ui::Node* n = root_.get()) n->destroy();
}

platform::Status WalletScreens::build() {
    // An existing root ends the call here, so a second one does not add another set of screens.
    if (root_) return platform::success();
    ui::Node& kept = services_.scenes.keptRoot();
    ui::Node& root = kept.addChild("Wallet");
    root.setKeepOnLoad(true);
    root.setAsFirstSibling();  // the dialogs draw over the screens
    // Stored before the layouts are loaded, so the destructor also removes a tree whose building
    // stopped at an error.
    root_ = ui::NodeRef(root);
    const std::filesystem::path folder = services_.layoutFolder / "wallet";
    // The same download address goes to the theme list and to the detail screen.
    const std::string downloads = services_.rest.siteUrl().DOWNLOAD_INVENTORY;

    const auto load = [&](const char* file) -> platform::Result<ui::Node*> {
        return ui::LayoutLoader().loadFile(folder / file, root);
    };
    auto store = load("store.json");
    if (!store) return platform::Error{store.error()};
    (*store)->addComponent<StoreView>(StoreView::Services{
        services_.digits, folder / "productItem.json", services_.rewardClaimed});

    auto inventory = load("inventory.json");
    if (!inventory) return platform::Error{inventory.error()};
    TheamePanel::Services theames{services_.cache,
                                  &services_.api,
                                  &services_.gameUtil,
                                  downloads,
                                  folder / "theameItem.json",
                                  appVersionNumber(services_.appVersion),
                                  [](const Ludo::model::Inventory& theme) {
                                      // The detail screen is loaded only further down, so its
                                      // instance is looked up at the time of the tap, not captured
                                      // here.
                                      if (TheameDetailView::instance)
                                          TheameDetailView::instance->show(theme);
                                  }};
    (*inventory)
        ->addComponent<InventoryView>(
            InventoryView::Services{&services_.rest, std::move(theames), services_.logIn});

    auto detail = load("theameDetail.json");
    if (!detail) return platform::Error{detail.error()};
    (*detail)->addComponent<TheameDetailView>(
        TheameDetailView::Services{&services_.api, &services_.gameUtil, downloads, [] {
                                       // The way back: the detail screen can have the inventory
                                       // read its data again without holding a pointer to it.
                                       if (InventoryView::instance)
                                           InventoryView::instance->refreshData();
                                   }});
    return platform::success();
}

}  // namespace ludo
