#pragma once
// The KYC screen of cash mode: a row of tabs ("tabs", whose children are
// buttons named after their panels' tabs) over the PAN card panel
// ("PancardPanel") and the bank account panel ("BankPanel"), with a back
// button ("backButton"). `show` opens it on the tab of the name given when
// a player is signed in, or else the lobby's login panel ("LogInPanel")
// with the screen kept closed. A tab click hides every panel and shows the
// bank panel for "Bank", the PAN card panel for any other name; the chosen
// tab's button is not usable until another is chosen. Each panel reads its
// record again whenever it shows. Added to the root of wallet/kyc.json;
// one instance, `KycView::instance`. Main thread only.

#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"

namespace LudoGame {

class KycView : public platform::ui::Component {
  public:
    static inline KycView* instance = nullptr;
    static constexpr std::string_view kPancardTab = "Pancard";
    static constexpr std::string_view kBankTab = "Bank";

    platform::ui::NodeRef pancardPanel;
    platform::ui::NodeRef bankPanel;

    static void show(std::string_view tab);
    void hide();
    void tabClick(std::string_view name);

  protected:
    void awake() override;

  private:
    void markTab(std::string_view name);

    platform::ui::NodeRef tabs_;
    platform::ui::InstanceSlot<KycView> slot_{this};
    std::vector<platform::Subscription> buttons_;
};

}  // namespace LudoGame
