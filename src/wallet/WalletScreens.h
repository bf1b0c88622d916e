#pragma once
// The store's screens, made once by the app and kept for the run under the
// scene manager's kept root (below the common dialogs, which open over
// them): the store (`StoreView`), the inventory (`InventoryView`) and a
// theme's details (`TheameDetailView`). Layouts come from
// `layoutFolder`/wallet/. Main thread only; everything given must outlive
// the screens.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/codec/NumberText.h"
#include "platform/core/Result.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/ApiManager.h"
#include "session/CacheService.h"
#include "session/GameUtil.h"
#include "session/RestClient.h"

namespace ludo {

class WalletScreens {
  public:
    struct Services {
        platform::scene::SceneManager& scenes;
        std::filesystem::path layoutFolder;
        LudoGame::RestClient& rest;
        LudoGame::ApiManager& api;
        LudoGame::CacheService& cache;
        LudoGame::GameUtil& gameUtil;
        platform::codec::DigitGrouping digits;
        std::string appVersion;
        std::function<void()> logIn;          // the lobby's login panel
        std::function<void()> rewardClaimed;  // the lobby's reward coins
    };

    explicit WalletScreens(Services services) : services_(std::move(services)) {}
    ~WalletScreens();
    WalletScreens(const WalletScreens&) = delete;
    WalletScreens& operator=(const WalletScreens&) = delete;

    // Loads the screens, hidden; an error names the layout at fault.
    platform::Status build();
    // The node that holds them (nullptr before `build`).
    platform::ui::Node* root() const { return root_.get(); }

  private:
    Services services_;
    platform::ui::NodeRef root_;
};

}  // namespace ludo
