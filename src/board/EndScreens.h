#pragma once
// The screens that end a board: the winner screen (`CongratulationView`),
// the loser screen (`LoseView`), the disconnect screen (`DisconnectView`)
// and the no-opponent dialog (`RequirePlayerNotFoundView`, shared with
// private tables). Each is one instance on the board (`instance` while it
// exists), a component on its layout's root node, hidden until shown. Rows
// of the result screens come from the board's last full player update, in
// the order of places (ResultOrder): the winners first, then the others'
// places, then those who left. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"

namespace LudoGame {

class BoardView;

// Rows of a result screen: `row0`…`row3`, each with `image`, `name` and
// `chips` (the result), a `place` medal, a `prize` mark beside a result
// that wins something and a turbo `score`.
class ResultRows {
  public:
    std::vector<platform::ui::Node*> noOfPlayersWinPanel;
    std::vector<platform::ui::Image*> playersImage;
    std::vector<platform::ui::Label*> playersName;
    std::vector<platform::ui::Label*> playersChips;
    std::vector<platform::ui::Image*> placeImage;
    std::vector<platform::ui::Node*> prizeImage;
    std::vector<platform::ui::Label*> scoreText;

    platform::ui::Node* fairDiceNode = nullptr;

    void wire(platform::ui::Node& root);
    // Fills a row: its place medal (none for 0), name and result (a result
    // of "+" and an amount shows the prize mark) and, when given, a score.
    void fill(std::size_t row, int place, const std::string& name, const std::string& chips,
              std::optional<int> score = std::nullopt);
    // The fair-dice line of the board's online match.
    void showFairDice(const BoardView& board);

  private:
    std::vector<platform::Subscription> fairDiceTap_;
};

class CongratulationView : public platform::ui::Component, public ResultRows {
  public:
    static inline CongratulationView* instance = nullptr;
    explicit CongratulationView(BoardView& board) : board_(board) {}

    platform::ui::Node* particle1 = nullptr;
    platform::ui::Node* particle2 = nullptr;

    void show(int NoOfPlayer);
    void showForLocalPlayer(int NoOfPlayer);
    void backButtonClick();

  protected:
    void awake() override;

  private:
    void open();
    BoardView& board_;
    platform::ui::InstanceSlot<CongratulationView> slot_{this};
    platform::Subscription back_;
};

class LoseView : public platform::ui::Component, public ResultRows {
  public:
    static inline LoseView* instance = nullptr;
    explicit LoseView(BoardView& board) : board_(board) {}

    void show(int noOfPlayers);
    void backButtonClick();

  protected:
    void awake() override;

  private:
    BoardView& board_;
    platform::ui::InstanceSlot<LoseView> slot_{this};
    platform::Subscription back_;
};

class DisconnectView : public platform::ui::Component {
  public:
    static inline DisconnectView* instance = nullptr;
    explicit DisconnectView(BoardView& board) : board_(board) {}

    platform::ui::Label* message = nullptr;

    void show(std::string_view msg);
    void hide();
    void backButton();

  protected:
    void awake() override;

  private:
    BoardView& board_;
    platform::ui::InstanceSlot<DisconnectView> slot_{this};
    platform::Subscription back_;
};

class RequirePlayerNotFoundView : public platform::ui::Component {
  public:
    static inline RequirePlayerNotFoundView* instance = nullptr;
    explicit RequirePlayerNotFoundView(BoardView& board) : board_(board) {}

    platform::ui::Label* message = nullptr;

    void show(std::string_view msg);
    void backButtonClick();

  protected:
    void awake() override;

  private:
    BoardView& board_;
    platform::ui::InstanceSlot<RequirePlayerNotFoundView> slot_{this};
    platform::Subscription back_;
};

// The result text of a player's row ("+12.5", "Playing", "Left", …); empty
// for a status that leaves the row unfilled.
std::string resultText(int status, float winAmount, bool localPlayer, bool loserScreen);
// The shortest decimal text of a 32-bit float (12.5, 40).
std::string floatText(float value);

}  // namespace LudoGame
