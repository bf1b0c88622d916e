#pragma once
// The fair-dice result of an online match: the line on the winner and
// loser screens ("Fair dice: verified", or a warning when anything does
// not match or the server sent no reveal), and the details dialog it opens
// (`FairDiceView`: the commitment, the seeds, each roll and its
// derivation). The check itself is `fairplay::DiceWatch`, which the board
// feeds with the match's messages. The replay screen shows the same line
// for a stored record. One dialog per board (`instance`). Main thread only.

#include <string>
#include <vector>

#include "fairplay/DiceWatch.h"
#include "platform/core/Event.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"

namespace LudoGame {

inline constexpr platform::ui::Color kFairDiceGood = platform::ui::Color::rgb8(124, 252, 124);
inline constexpr platform::ui::Color kFairDiceWarning = platform::ui::Color::rgb8(255, 96, 64);

// What the result line says, and in which colour.
struct FairDiceLine {
    std::string text;  // empty: no line (the server keeps no fair dice)
    platform::ui::Color color;
    std::vector<std::string> details;
};

// The line for a match watched live; a match whose reveal did not come is a
// warning too.
FairDiceLine fairDiceLine(const fairplay::DiceWatch& watch);
// The line for a checked record.
FairDiceLine fairDiceLine(const fairplay::DiceVerdict& verdict);

class FairDiceView : public platform::ui::Component {
  public:
    static inline FairDiceView* instance = nullptr;

    void show(const std::vector<std::string>& lines);
    void hide();
    // Sets `lineNode` (with its "caption" label) from `line`, shown only when
    // there is something to say; a tap opens the details.
    static void bindLine(platform::ui::Node& lineNode, FairDiceLine line,
                         std::vector<platform::Subscription>& subscriptions);

  protected:
    void awake() override;

  private:
    platform::ui::InstanceSlot<FairDiceView> slot_{this};
    platform::ui::NodeRef content_;
    platform::Subscription close_;
};

}  // namespace LudoGame
