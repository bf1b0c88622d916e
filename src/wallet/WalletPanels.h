#pragma once
// The wallet's screens of the lobby, loaded from wallet/ under `holder`:
// the add-cash pop-up, the withdrawal screen with its list and the KYC
// screen with its PAN card and bank account panels. The in-app browser is
// not among them: it lives across scenes (WebViewController). Main thread
// only.

#include <filesystem>

#include "platform/core/Result.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Node.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "wallet/KycPhotos.h"

namespace LudoGame {

struct WalletServices {
    LocalStore& store;
    // Gives the payment page's address; none: the amounts open nothing.
    const RestClient* rest = nullptr;
    // The KYC photos' chooser and folder; either missing: no KYC screen
    // (lobby tests without devices).
    platform::device::ImagePicker* picker = nullptr;
    KycPhotos* kycPhotos = nullptr;
};

// The first layout that fails is named.
platform::Status buildWalletPanels(platform::ui::Node& holder,
                                   const std::filesystem::path& layoutFolder,
                                   const WalletServices& services);

}  // namespace LudoGame
