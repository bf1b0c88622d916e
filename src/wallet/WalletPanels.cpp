#include "wallet/WalletPanels.h"

#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "wallet/AddCashPanel.h"
#include "wallet/WithdrawRules.h"
#include "wallet/WithdrawalView.h"

namespace LudoGame {

platform::Status buildWalletPanels(platform::ui::Node& holder,
                                   const std::filesystem::path& layoutFolder, LocalStore& store,
                                   const RestClient* rest) {
    const std::filesystem::path folder = layoutFolder / "wallet";
    auto addCash = platform::ui::LayoutLoader().loadFile(folder / "addCash.json", holder);
    if (!addCash) return platform::Error{addCash.error()};
    (*addCash)->addComponent<AddCashPanel>(rest ? rest->siteUrl().ADD_CASH : std::string());

    auto withdrawal = platform::ui::LayoutLoader().loadFile(folder / "withdrawal.json", holder);
    if (!withdrawal) return platform::Error{withdrawal.error()};
    if (platform::ui::Node* list = platform::ui::findNode(**withdrawal, "list"))
        list->addComponent<WithdrawListAdapter>(folder / "withdrawRow.json",
                                                wallet::localUtcOffsetMinutes());
    (*withdrawal)->addComponent<WithdrawalView>(store);
    return platform::success();
}

}  // namespace LudoGame
