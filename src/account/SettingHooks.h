#pragma once
// What the settings screen asks of screens and services of other parts of
// the app: the language pop-up, the web view, the store, KYC, withdrawals,
// the support chat, the mail composer, and the lobby's login panel and
// log-out. The app answers every call (SettingView's tests record them).
// Main thread only.

#include <string_view>

namespace LudoGame {

class SettingHooks {
  public:
    virtual ~SettingHooks() = default;
    virtual void openLanguage() = 0;
    virtual void openWebView(std::string_view url) = 0;
    virtual void openStore() = 0;
    // The KYC screen on its "Pancard" tab.
    virtual void openKyc() = 0;
    virtual void openWithdrawal() = 0;
    virtual void openSupportChat() = 0;
    // A "mailto:" address in the device's mail composer.
    virtual void openMail(std::string_view mailto) = 0;
    virtual void showLogInPanel() = 0;
    // The lobby's log-out (its logout button's work).
    virtual void logOut() = 0;
};

}  // namespace LudoGame
