#pragma once
// The private-table panel of the lobby: the table's code and entry fee, the
// signed-in player, the friends who have joined (three opponent slots, each
// with an invite button that opens the share sheet with the code), Start for
// the host, and leaving with a confirmation (the back button or the device
// back key). The host form opens after a create, the guest form after a
// join, and after a restart the lobby's rejoin picks the form by the table's
// `createdBy`. The room-join answer that follows the host's start opens the
// online board; an expired code (or a host who left) opens the no-opponent
// dialog.
//
// It listens to the table's events from the first time it is shown until
// the lobby scene goes, also while hidden. One per lobby
// (`PrivateTableShareView::instance`), a component on the root of
// lobby/privateTableShare.json. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lobby/LobbyContext.h"
#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/ServerManager.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

// One opponent slot.
struct PrivateTablePlayerShareView {
    platform::ui::Ref<platform::ui::Button> shareButton;
    platform::ui::Ref<platform::ui::Label> fullName;
    platform::ui::Ref<platform::ui::Image> playerImage;
};

class PrivateTableShareView : public platform::ui::Component {
  public:
    static inline PrivateTableShareView* instance = nullptr;
    static constexpr std::size_t kSlots = 3;

    explicit PrivateTableShareView(LobbyContext context);

    // --- fields ---
    std::array<PrivateTablePlayerShareView, kSlots> privateTablePlayerShareView;
    platform::ui::Ref<platform::ui::Image> userImage;
    platform::ui::Ref<platform::ui::Label> fullName;
    platform::ui::Ref<platform::ui::Label> entryAmount;
    platform::ui::Ref<platform::ui::Label> createRoomCode;
    platform::ui::NodeRef startPrivateGame;
    platform::ui::NodeRef privatRoomExitPanel;
    std::optional<Ludo::model::PrivatePlayerList> privatePlayerList;

    // --- operations ---
    void showForCreatRoom();
    void showForJoinRoom();
    void hide();
    bool shown() const { return node().activeSelf(); }
    void startGamePrivate();
    void backButtonClick();
    void yesButtonClick();
    void noButtonClick();
    void exitCloseButton();
    // The invitation with the table's code, through the share sheet.
    void shareClick();

  protected:
    void awake() override;
    void update(const platform::Time& time) override;
    void onDestroy() override;

  private:
    enum class Form { Host, Guest };

    void open(Form form);
    void listen();
    void showPlayer(platform::ui::Image* picture, const std::string& image);
    // Click sound; `request` with the table's stored code, or the
    // connection message when the game server is not connected.
    void requestWithCode(void (ServerManager::*request)(const VNT::VNObject&));

    void onPlayerList(const VNT::VNObject& param);
    void onUnJoin(const VNT::VNObject& param);
    void onCodeExpired(const VNT::VNObject& param);
    void onRoomJoined(const VNT::VNObject& param);
    void onStart(const VNT::VNObject& param);

    LobbyContext context_;
    platform::ui::InstanceSlot<PrivateTableShareView> slot_{this};
    std::vector<platform::Subscription> buttons_;
    std::vector<platform::Subscription> events_;
};

}  // namespace LudoGame
