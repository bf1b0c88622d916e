#pragma once
// The settings screen: the sound, music and vibration switches (the
// preferences "AUDIO", "MUSIC", "VIBRATE"; the music starts or stops at
// once), and the entries to the language, the privacy page, more games,
// the store, KYC and withdrawals (shown only in a cash-game build), the
// support chat, the support e-mail and account deletion. Entries reach
// other screens through `SettingHooks`; those that need a signed-in player
// show the login panel instead.
//
// Deleting asks first (the confirmation dialog); signed out there is
// nothing to delete; otherwise "api/v1/delete/account" with the user's
// token, and on success the lobby logs out. Kept across scenes (the board
// opens it too). Added to the root of account/settings.json by the app;
// one instance, `SettingView::instance`. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "account/SettingHooks.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Toggle.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace LudoGame {

class SettingView : public platform::ui::Component {
  public:
    static inline SettingView* instance = nullptr;

    static constexpr std::string_view kDeleteTitle = "Delete Account!";
    static constexpr std::string_view kDeleteMessage =
        "Are you sure to delete account from Ludo Tavolin?.\n You can restore your account by "
        "login to 30 days from delete request.";
    static constexpr std::string_view kAlreadyDeleted = "Your information already deleted.";
    // From one entry of the list to the next.
    static constexpr float kEntryStep = 105;

    struct Services {
        LocalStore& store;
        SettingHooks& hooks;
        RestClient* rest = nullptr;  // none: deleting says the server cannot be reached
        std::string supportMail;
        bool cashGame = false;
    };

    explicit SettingView(Services services) : services_(std::move(services)) {}

    platform::ui::Ref<platform::ui::Toggle> Audio;
    platform::ui::Ref<platform::ui::Toggle> music;
    platform::ui::Ref<platform::ui::Toggle> vibrate;
    platform::ui::NodeRef kycGo;
    platform::ui::NodeRef withdrawalGo;
    platform::ui::NodeRef popUp;

    void show();
    void hide();  // at once
    void closeButton();
    void audioClick();
    void musicClick();
    void vibrateClick();
    void languageClick();
    void privacyPolicy();
    void store();
    void moreGames();
    void anotherGames();
    void kycOpen();
    void withdrawalOpen();
    void supportChatOpen();
    void supportEmail();
    void deleteAccount();

  protected:
    void awake() override;
    void start() override;

  private:
    void close();
    // The KYC, withdrawal and support chat entries: signed in, `open`.
    void signedInEntry(void (SettingHooks::*open)());
    void confirmDeletion();

    Services services_;
    platform::ui::InstanceSlot<SettingView> slot_{this};
    std::vector<platform::Subscription> subscriptions_;
};

}  // namespace LudoGame
