/*
 * Wires the pop-up's buttons once in `awake`, then follows the profile only while the panel is
 * enabled. The balance is filled first from the user that App already holds and afterwards from
 * each profile event, both through `showBalance`. Choosing an amount leaves the panel open and
 * hands an address to the in-app browser.
 */
#include "wallet/AddCashPanel.h"

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/codec/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/EventParams.h"
#include "session/ServerManager.h"
#include "wallet/KycView.h"
#include "wallet/WebViewController.h"
#include "wallet/WithdrawalView.h"

namespace LudoGame {

void AddCashPanel::awake() {
    popUp = dialog::part(node(), "popUp");
    balance_ = dialog::label(node(), "balance");
    if (auto* b = dialog::button(node(), "closeButton").get())
        buttons_.push_back(b->onClick.subscribe([this] { closeButton(); }));
    // Closes this panel before the next screen opens, as the KYC button does too.
    buttons_.push_back(dialog::onClick(dialog::button(node(), "withdrawButton"), [this] {
        hide();
        WithdrawalView::show();
    }));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "kycButton"), [this] {
        hide();
        KycView::show(KycView::kPancardTab);
    }));
    for (const float amount : kAmounts) {
        // The name is built with the same number text as the address, so 50 looks for "addCash50".
        const std::string name = "addCash" + platform::codec::floatText(amount);
        // An amount with no button in the layout is skipped.
        if (auto* b = dialog::button(node(), name).get())
            buttons_.push_back(b->onClick.subscribe([this, amount] { addCash(amount); }));
    }
    // Starts closed, until `show()` opens it.
    node().setActive(false);
}

void AddCashPanel::onEnable() {
    // With no user yet, the label keeps its text until the first profile event.
    const App* app = App::instance;
    if (app && app->user()) showBalance(app->user()->depositeAmount, app->user()->cashAmount);
    profile_ = ServerManager::ProfileEventer.subscribe([this](const VNT::VNObject& param) {
        const auto user = readParam<Ludo::model::User>(param);
        showBalance(user.depositeAmount, user.cashAmount);
    });
}

void AddCashPanel::onDisable() {
    // Drops the subscription so that a disabled panel gets no profile events; `onEnable` makes a
    // new one.
    profile_ = {};
}

void AddCashPanel::showBalance(float deposit, float winnings) {
    dialog::setText(balance_, lang::format(kBalance, {platform::codec::floatText(deposit),
                                                      platform::codec::floatText(winnings)}));
}

void AddCashPanel::show() {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
}

void AddCashPanel::hide() {
    dialog::close(node(), popUp.get());
}

void AddCashPanel::closeButton() {
    stage().playClickSound();
    hide();
}

void AddCashPanel::addCash(float amount) {
    stage().playClickSound();
    // Without a browser instance the tap only plays the sound.
    if (WebViewController::instance)
        WebViewController::instance->load(addCashUrl_ + platform::codec::floatText(amount));
}

}  // namespace LudoGame
