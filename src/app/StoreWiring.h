#pragma once
// The store in the app: the desktop store billing (the backend's billing
// stand-in at the `billingUrl` setting) with its purchase sheet, the app's
// `IAPManager` over it (the splash initialises it), and the store's screens
// (store, inventory, theme details) under the kept root, below the common
// dialogs. Made once by the app after the web services and before the
// shell (whose splash initialises the billing), its screens built after
// the shell; everything given must outlive it. Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/WebServices.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/DesktopStoreBilling.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"
#include "wallet/IAPManager.h"
#include "wallet/WalletScreens.h"

namespace app {

class StoreWiring {
  public:
    struct Services {
        platform::FrameLoop& loop;
        platform::scene::SceneManager& scenes;
        LudoGame::LocalStore& store;
        WebServices& web;
        std::filesystem::path layoutFolder;
        std::string appVersion;
    };

    // The billing and IAPManager; the screens are made by build().
    StoreWiring(const Services& services, const Settings& settings);
    ~StoreWiring();
    StoreWiring(const StoreWiring&) = delete;
    StoreWiring& operator=(const StoreWiring&) = delete;

    ludo::IAPManager& iap() { return iap_; }
    // Builds the sheet and the screens, once the shell has bound the
    // layouts' texts to the language tables; what could not be built is
    // added to `problems`.
    void build(std::vector<std::string>& problems);

  private:
    std::filesystem::path layoutFolder_;
    platform::scene::SceneManager& scenes_;
    platform::services::DesktopStoreBilling billing_;
    ludo::IAPManager iap_;
    ludo::WalletScreens screens_;
    platform::ui::NodeRef sheet_;
};

}  // namespace app
