#pragma once
// The game-selection panel, one controller for the lobby's four panels
// (online classic and turbo, local, against the computer, private tables).
// It branches on the lobby's `gameType`; each panel's layout carries only
// the controls its mode needs, and a control that is absent is skipped.
//
// The player picks a colour, a player count, single or team play and an
// entry fee from the games the server offers (filtered by player count,
// stepped with plus and minus), then joins an online room, creates or joins
// a private table, starts a game against the computer or opens the local
// set-up. The toggles' choices are kept in the preferences for the boards.
// While shown it listens to the list, join and private-table answers. The
// automatic preselection and the 1 s list refresh at opening run only on a
// panel that has a "check" label.
//
// The classic list holds bite games too (`gameSubType` BITE): a panel with
// the mode toggles ("classicModeToggle", "biteModeToggle") shows them while
// its list has bite games and steps through the games of the chosen mode
// only; on every other panel only the classic games are offered. The shared
// online panel's title names its mode (classic or turbo). Needs a LobbyView above it or
// `LobbyView::instance`; without one it does nothing. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/lang/TextKeys.h"
#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"
#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Toggle.h"
#include "session/model/MatchRecords.h"
#include "session/model/Responce.h"

namespace LudoGame {

class LobbyView;

class SelectionColor : public platform::ui::Component {
  public:
    static constexpr platform::Seconds kPreselectDelay{0.1};
    static constexpr platform::Seconds kRefreshDelay{1};
    static constexpr platform::ui::Color kTabOn{1, 1, 1, 1};
    static constexpr platform::ui::Color kTabOff{200.0f / 255, 200.0f / 255, 200.0f / 255,
                                                 128.0f / 255};
    static constexpr lang::Key kClassicTitle = lang::Key::online_classic;
    static constexpr lang::Key kTurboTitle = lang::Key::online_turbo;
    static constexpr lang::Key kBiteNote = lang::Key::bite_note;

    enum class Mode { Classic, Bite };

    platform::ui::Ref<platform::ui::BetterToggleGroup> selectPinColorToggleGroup;
    platform::ui::Ref<platform::ui::BetterToggleGroup> selectPinPlayerToggleGroup;
    platform::ui::Ref<platform::ui::BetterToggleGroup> selectSingleOrTeamupToggleGroup;
    platform::ui::Ref<platform::ui::BetterToggleGroup> selectModeToggleGroup;
    std::vector<platform::ui::Ref<platform::ui::Toggle>> pinToggleButtons;
    std::int32_t pinToggleIndex = 1;
    std::int32_t playerToggleIndex = 0;
    std::optional<Ludo::model::GameListResponse> gameListResponse;
    platform::ui::Ref<platform::ui::Label> check;
    platform::ui::NodeRef createPrivateTablePanel;
    platform::ui::NodeRef joinPrivateTablePanel;
    std::vector<platform::ui::Ref<platform::ui::Button>> privateTableButton;
    platform::ui::Ref<platform::ui::InputField> privateJoinRoomCode;
    Ludo::model::Responce responce;
    std::vector<Ludo::model::Game> filtergame;
    platform::ui::Ref<platform::ui::Label> EntryAmountText;
    platform::ui::Ref<platform::ui::Label> WinAmountText;
    platform::ui::Ref<platform::ui::Label> title;
    platform::ui::Ref<platform::ui::Label> modeNote;
    Mode mode = Mode::Classic;
    platform::ui::Ref<platform::ui::Button> minusButton;
    platform::ui::Ref<platform::ui::Button> addButton;
    platform::ui::Ref<platform::ui::Button> playButton;
    std::int32_t increaseDecreaseNumber = -1;
    std::int32_t gameID = 0;

    // Shows the panel (the opening runs when it becomes active).
    void show();
    bool shown() const;

    // --- controls ---
    void add();
    void minus();
    void OnPlayButtonClick();
    void playWithFriendPlayButtonClick();
    void createButtonPrivateTableClick();
    void joinButtonPrivateTableClick();
    void privateJoinRoomClick();
    void withComputerPlayerButtonClick();
    void nextButtonClick();
    // On a shown panel against the computer or for pass-and-play: chooses
    // the colour and the player count as a player would once the opening's
    // preselection has run, then presses play (against the computer) or
    // next and the local set-up's play. Timed sequences.
    void playOffline(std::string_view colourToggle, std::string_view playersToggle);
    void backButtonClick();

    // --- behaviour shared with the lobby and notifications ---
    void againCallForGameListRequest();
    void gameFilter(std::int32_t maxPlayer);
    // Preselects "2" or "4" players and the game with that id (or the last
    // one) once a list is there; a timed sequence.
    void selectGameId(std::string players, std::int32_t gameIdselected);

    void OnPinTogglePlayerClick(platform::ui::Toggle& toggle);
    void OnPinToggleColorClick(platform::ui::Toggle& toggle);
    void OnSingleTeamUpButtonClick(platform::ui::Toggle& toggle);
    void OnModeToggleClick(platform::ui::Toggle& toggle);

  protected:
    void awake() override;
    void onEnable() override;
    void update(const platform::Time& time) override;
    void onDisable() override;

  private:
    LobbyView* lobby() const;
    std::int32_t type() const;
    void stepUp();
    void showSelected();
    bool offered(const Ludo::model::Game& game) const;
    void showModes();
    void filterForChosenPlayers();
    void colourTabs(bool createShown);
    void close();
    platform::Sequence preselect(std::string players, std::int32_t gameIdselected);

    void OnGameListResponse(const VNT::VNObject& param);
    void OnRoomJoined(const VNT::VNObject& param);
    void PrivateCreateResponseEvent(const VNT::VNObject& param);
    void PrivateJoinResponseEvent(const VNT::VNObject& param);
    bool acceptPrivateAnswer(LobbyView& lobbyView, const VNT::VNObject& param);

    bool started_ = false;
    bool closing_ = false;
    std::vector<platform::Subscription> buttons_;
    std::vector<platform::Subscription> listening_;
    platform::TimerGroup timers_;
    platform::Sequence preselection_;
};

}  // namespace LudoGame
