#pragma once
// The add-cash pop-up of cash mode: one button per amount (kAmounts, named
// "addCash<amount>" in wallet/addCash.json) opens the payment page,
// `ADD_CASH` followed by the amount's default decimal text, in the in-app
// browser; "closeButton" closes. "balance" shows the deposit and winnings
// of the latest profile (`kBalance`, in the player's language), so that a
// payment is seen arriving. As the
// wallet's one door in the lobby it also leads, closing itself, to the
// withdrawal screen ("withdrawButton") and the KYC screen ("kycButton"). The server
// decides what it accepts and credits; this panel never changes a balance.
// Added to the root of its layout ("popUp"); one instance,
// `AddCashPanel::instance`. Main thread only.

#include <array>
#include <string>
#include <vector>

#include "account/lang/TextKeys.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class AddCashPanel : public platform::ui::Component {
  public:
    static inline AddCashPanel* instance = nullptr;
    // The balance line: the deposit for "{0}", the winnings for "{1}".
    static constexpr lang::Key kBalance = lang::Key::add_cash_balance;
    // Rupees, as the buttons offer them.
    static constexpr std::array<float, 6> kAmounts = {50, 100, 200, 500, 1000, 2000};

    // `addCashUrl` is the payment page's address without the amount.
    explicit AddCashPanel(std::string addCashUrl) : addCashUrl_(std::move(addCashUrl)) {}

    platform::ui::NodeRef popUp;

    void show();
    void hide();
    void closeButton();
    void addCash(float amount);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void showBalance(float deposit, float winnings);

    std::string addCashUrl_;
    platform::Subscription profile_;
    platform::ui::Ref<platform::ui::Label> balance_;
    platform::ui::InstanceSlot<AddCashPanel> slot_{this};
    std::vector<platform::Subscription> buttons_;
};

}  // namespace LudoGame
