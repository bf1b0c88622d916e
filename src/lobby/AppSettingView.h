#pragma once
// The update and maintenance dialog of the lobby: a message and the buttons
// Update, Cancel and OK, in three forms (forced update, optional update,
// maintenance). Every opening plays the pop-up sound and the pop-up
// animation. Update opens the settings' `apkUrl` (or the store page when it
// is empty) in the external browser and leaves the dialog open; Cancel
// closes it and zeroes the version limits of the in-memory settings, so the
// check stays quiet until the settings are fetched again; OK closes it.
// Added to the root of lobby/appSetting.json ("popUp", "message",
// "updateButton", "cancelButton", "okButton"); reached through
// `AppSettingView::instance`. Main thread only.

#include <string>
#include <string_view>

#include "lobby/LobbyHooks.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class AppSettingView : public platform::ui::Component {
  public:
    static inline AppSettingView* instance = nullptr;

    AppSettingView(LobbyHooks* hooks, std::string shareUrl)
        : hooks_(hooks), shareUrl_(std::move(shareUrl)) {}

    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::Label> message;
    platform::ui::Ref<platform::ui::Button> updateButton;
    platform::ui::Ref<platform::ui::Button> cancelButton;
    platform::ui::Ref<platform::ui::Button> okButton;

    void showforMinVersion(std::string_view msg);
    void showforMinVersionAndMaxVersion(std::string_view msg);
    void maintenance(std::string_view msg);

    void updateButtonClick();
    void cancelButtonClick();
    void okButtonClick();

  protected:
    void awake() override;

  private:
    void open(std::string_view msg);
    void close();

    LobbyHooks* hooks_;  // none: Update opens nothing
    std::string shareUrl_;
    platform::ui::InstanceSlot<AppSettingView> slot_{this};
    platform::Subscription update_;
    platform::Subscription cancel_;
    platform::Subscription ok_;
};

}  // namespace LudoGame
