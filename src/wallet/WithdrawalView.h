#pragma once
// The withdrawal screen of cash mode: the winnings ("cashText", `kWinnings`
// in the player's language, from the signed-in user and each profile), the amount field
// ("amountIF"), the withdraw button
// ("withdrawButton"), the list of earlier requests ("list", a
// WithdrawListAdapter) and the back button ("backButton").
//
// Each showing fetches the list (`getWithdrawRequest`). `withdrawRequest`
// checks the trimmed amount (WithdrawRules.h) and sends it as typed,
// trimmed; the field is emptied on the reply, whose message is shown, and
// an accepted request fetches the list again. A row's cancel asks "Do you
// want to cancel this request?" and on "Yes" sends the cancel, then shows
// the reply's message (and fetches the list when it was accepted). The
// server decides and moves the money; the balance arrives with its next
// profile. Added to the root of wallet/withdrawal.json; one instance,
// `WithdrawalView::instance`. Main thread only.

#include <string_view>
#include <vector>

#include "account/lang/TextKeys.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"
#include "wallet/WithdrawListAdapter.h"

namespace LudoGame {

class WithdrawalView : public platform::ui::Component {
  public:
    static inline WithdrawalView* instance = nullptr;
    static constexpr std::string_view kCancelQuestion = "Do you want to cancel this request?";
    // The winnings line: the amount for "{0}".
    static constexpr lang::Key kWinnings = lang::Key::withdraw_winnings;

    explicit WithdrawalView(LocalStore& store) : store_(store) {}

    platform::ui::Ref<platform::ui::InputField> amountIF;
    platform::ui::Ref<WithdrawListAdapter> withdrawListAdapter;

    // Activates the screen (the list is fetched as it shows).
    static void show();
    void hide();
    void withdrawRequest();
    void getWithdrawRequest();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void cancelRequest(const ludo::WithdrawModel& item);
    void showWinnings(float cash);

    LocalStore& store_;
    platform::ui::InstanceSlot<WithdrawalView> slot_{this};
    platform::ui::Ref<platform::ui::Label> cashText_;
    std::vector<platform::Subscription> buttons_;
    platform::Subscription itemClick_;
    platform::Subscription profile_;
};

}  // namespace LudoGame
