#pragma once
// The game-information dialog of the online board: the entry fee, the prize,
// the least and most players of the current game and, at a private table,
// the name "Play With Friends" (otherwise the name keeps its text). Opens
// with the pop-up sound and animation, closes with the closing animation
// (its close button plays the click sound). Added to the root of its layout
// (shell/information.json: "popUp", "gameName", "entryAmount", "winAmount",
// "minplayer", "Maxplayer", "closeButton"); reached through
// `InformationView::instance`. Main thread only.

#include "account/lang/TextKeys.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

class InformationView : public platform::ui::Component {
  public:
    static inline InformationView* instance = nullptr;
    static constexpr lang::Key kPrivateTableName = lang::Key::play_with_friend;

    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::Label> gameName;
    platform::ui::Ref<platform::ui::Label> entryAmount;
    platform::ui::Ref<platform::ui::Label> winAmount;
    platform::ui::Ref<platform::ui::Label> minplayer;
    platform::ui::Ref<platform::ui::Label> Maxplayer;

    // `game` is the current game; "roomCategory" 1 in `store` is a private table.
    void show(const Ludo::model::Game& game, const LocalStore& store);
    void hide();

  protected:
    void awake() override;

  private:
    platform::ui::InstanceSlot<InformationView> slot_{this};
    platform::Subscription close_;
};

}  // namespace LudoGame
