/*
 * Joins the billing, the purchase manager and the wallet screens, and gives them callbacks into
 * the message view and the lobby. Construction only connects the objects; build() later creates
 * the nodes, and the destructor removes the purchase sheet again.
 */
#include "app/StoreWiring.h"

#include "account/MessageView.h"
#include "lobby/LobbyView.h"
#include "platform/services/PurchaseSheet.h"
#include "platform/ui/LayoutLoader.h"

namespace app {

namespace {

void tell(std::string_view text) {
    if (LudoGame::MessageView::instance) LudoGame::MessageView::instance->show(text);
}

}  // namespace

// Members initialise in the order the class declares them, so billing_ must stay declared before
// iap_, which is given it here.
StoreWiring::StoreWiring(const Services& services, const Settings& settings)
    : layoutFolder_(services.layoutFolder),
      scenes_(services.scenes),
      billing_(services.loop, services.web.http(),
               {settings.billingUrl, services.web.deviceFacts().packageName}),
      iap_({services.web.rest(), services.store, billing_, tell}),
      screens_({services.scenes, services.layoutFolder, services.web.rest(), services.web.api(),
                services.web.cache(), services.web.gameUtil(),
                platform::codec::digitGroupingFor(services.web.deviceFacts().language),
                services.appVersion,
                [] {
                    // The lobby is looked up when the callback runs, so a call while there is none
                    // does nothing.
                    if (LudoGame::LobbyView* lobby = LudoGame::LobbyView::instance)
                        lobby->showLogInPanel();
                },
                [] {
                    if (LudoGame::LobbyView* lobby = LudoGame::LobbyView::instance)
                        lobby->claimRewardCoinAnimation();
                }}) {}

void StoreWiring::build(std::vector<std::string>& problems) {
    // A failure of the screens is only recorded; the purchase sheet is still attempted.
    if (platform::Status built = screens_.build(); !built)
        problems.push_back("store: " + built.error());
    platform::ui::Node& kept = scenes_.keptRoot();
    auto sheet = platform::ui::LayoutLoader().loadFile(
        layoutFolder_ / "services" / "purchaseSheet.json", kept);
    if (!sheet) {
        problems.push_back("purchase sheet: " + sheet.error());
        return;
    }
    (*sheet)->addComponent<platform::services::PurchaseSheet>();
    sheet_ = platform::ui::NodeRef(*sheet);
}

StoreWiring::~StoreWiring() {
    // The sheet hangs under the kept root, which this object does not own, so it is destroyed
    // here; the ref is empty if build() never made it.
    if (platform::ui::Node* n = sheet_.get()) n->destroy();
}

}  // namespace app
