/*
 * Loads the wallet's layouts under one holder node and attaches the components that run them.
 * buildWalletPanels goes through add cash, withdrawal and KYC in that order and returns at the
 * first layout that fails, leaving the nodes already loaded in the holder. KYC is built only when
 * both of its device services are given, and its result is then the result of the whole call.
 */
#include "wallet/WalletPanels.h"

#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "wallet/AddCashPanel.h"
#include "wallet/BankPanel.h"
#include "wallet/KycView.h"
#include "wallet/PancardPanel.h"
#include "wallet/WithdrawRules.h"
#include "wallet/WithdrawalView.h"

namespace LudoGame {

namespace {

// Dereferences the picker and the photo store without a check, so the caller must have made sure
// that both are set.
platform::Status buildKyc(platform::ui::Node& holder, const std::filesystem::path& folder,
                          const WalletServices& services) {
    auto kyc = platform::ui::LayoutLoader().loadFile(folder / "kyc.json", holder);
    if (!kyc) return platform::Error{kyc.error()};
    // Both document panels are given the same store, picker and photo folder.
    const KycDocumentPanel::Services panel{services.store, *services.picker, *services.kycPhotos};
    platform::ui::Node* pan = platform::ui::findNode(**kyc, "PancardPanel");
    platform::ui::Node* bank = platform::ui::findNode(**kyc, "BankPanel");
    // Both nodes are looked up before a component is added, so a layout lacking one of them is
    // reported without being half wired.
    if (!pan || !bank) return platform::Error{"wallet/kyc.json: a KYC panel is missing"};
    pan->addComponent<PancardPanel>(panel);
    bank->addComponent<BankPanel>(panel);
    (*kyc)->addComponent<KycView>();
    return platform::success();
}

}  // namespace

platform::Status buildWalletPanels(platform::ui::Node& holder,
                                   const std::filesystem::path& layoutFolder,
                                   const WalletServices& services) {
    const std::filesystem::path folder = layoutFolder / "wallet";
    auto addCash = platform::ui::LayoutLoader().loadFile(folder / "addCash.json", holder);
    if (!addCash) return platform::Error{addCash.error()};
    (*addCash)->addComponent<AddCashPanel>(services.rest ? services.rest->siteUrl().ADD_CASH
                                                         : std::string());

    auto withdrawal = platform::ui::LayoutLoader().loadFile(folder / "withdrawal.json", holder);
    if (!withdrawal) return platform::Error{withdrawal.error()};
    // A layout without a "list" node is no error: the screen is still built, just without the
    // adapter. The UTC offset is read once here and handed to the adapter for its row dates.
    if (platform::ui::Node* list = platform::ui::findNode(**withdrawal, "list"))
        list->addComponent<WithdrawListAdapter>(folder / "withdrawRow.json",
                                                wallet::localUtcOffsetMinutes());
    (*withdrawal)->addComponent<WithdrawalView>(services.store);

    // With either service missing the KYC screen is left out and the call still succeeds.
    if (services.picker && services.kycPhotos) return buildKyc(holder, folder, services);
    return platform::success();
}

}  // namespace LudoGame
