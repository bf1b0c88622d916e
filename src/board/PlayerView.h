#pragma once
// One of the four seats around the board: name, picture, dice with its
// rolling animation and face, turn ring, skip marks, turbo score, gift
// button, chat bubble and emoji spot, place badges and the seat's four pins.
// It shows values and forwards the dice click; the board controller fills
// it from server records and the offline engine drives it directly. A
// component on the seat's node (built from seat.json), created by the
// board. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/lang/TextKeys.h"
#include "board/DiceBag.h"
#include "board/RandomSource.h"
#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

class BoardView;
class PinView;

// What a seat shows of the turn: the glow behind its dice pulses while it is
// the seat's turn, and a label tells a person at this device what to do.
enum class TurnCue {
    None,     // not the seat's turn
    Waiting,  // its turn, played elsewhere (an opponent, the computer) or rolling
    Roll,     // a person here may roll: "Your turn"
    Move,     // a person here must tap one of the marked pins: "Tap a pin"
};

class PlayerView : public platform::ui::Component {
  public:
    PlayerView(BoardView& board, int seat);
    ~PlayerView() override;

    std::string userName;
    platform::ui::Button* gift = nullptr;
    platform::ui::Node* chatTextShowImage = nullptr;
    platform::ui::Label* chatText = nullptr;
    platform::ui::Node* emojiImage = nullptr;
    platform::ui::Label* playerName = nullptr;
    platform::ui::Image* PlayerImage = nullptr;
    platform::ui::Image* timeFinishImage = nullptr;
    platform::ui::Image* colorBox = nullptr;
    platform::ui::Image* numbreDiceHolder = nullptr;
    platform::ui::Button* numbreDiceButton = nullptr;
    platform::ui::Image* localPlayerImage = nullptr;
    platform::ui::Button* diseSpriteHolderr = nullptr;
    std::array<std::string, 6> numberDiceImages{"Dice/1", "Dice/2", "Dice/3",
                                                "Dice/4", "Dice/5", "Dice/6"};
    platform::ui::Node* winnerImageHolder = nullptr;
    platform::ui::Image* RunImageHolder = nullptr;
    std::vector<platform::ui::Image*> skipTrunImage;
    std::vector<PinView*> pinViewList;
    std::int32_t diceColor = 0;
    std::int32_t numberGot = 0;
    platform::ui::Node* rollingDiceAnim = nullptr;
    platform::ui::Node* searchingImages = nullptr;
    bool canDiceRoll = false;
    bool diceTrunForSkip = false;
    std::int32_t noOfSkip = 0;
    std::int32_t score = 0;
    std::vector<std::int32_t> numbers;
    std::int32_t continueNum = 0;
    std::int32_t sequence = 0;
    std::int32_t numforsix = 0;
    platform::ui::Node* scoreBox = nullptr;
    platform::ui::Label* scoreText = nullptr;
    platform::ui::Node* turnGlow = nullptr;  // behind the dice
    platform::ui::Node* turnCueBox = nullptr;
    platform::ui::Label* turnCueText = nullptr;
    platform::ui::Node* teamBadge = nullptr;
    platform::ui::Label* teamText = nullptr;
    Ludo::model::DiceTrunData diceTrunData;

    int seatIndex() const { return seat_; }

    void OnDiceClick();
    void diceTurnEvent(const VNT::VNObject& param);
    void pinTurnEvent(const VNT::VNObject& param);
    void pinTurnForTeamUP(std::int32_t value);
    void stopDiceRoll();
    void updateScore();
    void giftClick();
    PinView* findPinViewByPinId(std::int32_t id) const;
    // An offline dice value from this seat's bag.
    std::int32_t diceNumber();
    // The chance behind `diceNumber`; the operating system's entropy unless set.
    void setRandom(std::unique_ptr<RandomSource> random) { random_ = std::move(random); }
    // The seat's bag fields as a bag, and back.
    DiceBag bag() const { return {numbers, continueNum, sequence, numforsix}; }
    void showBag(const DiceBag& bag);

    // --- used by the board ---
    // Colours every mark green, then the first `red` marks red.
    void showSkipMarks(std::int32_t red);
    // Colours the first `red` marks red, leaving the others as they are.
    void markSkips(std::int32_t red);
    void startTurnRing(std::int32_t maxTime, std::int32_t currentTime);
    void stopTurnRing();
    void setDiceFaceShown(bool shown);
    // The face shown dimmed with its value: the seat's last roll, kept in
    // sight after the turn has passed on.
    void showLastRoll();
    void setRolling(bool rolling);
    void setSearching(bool searching);
    void showTurnCue(TurnCue cue);
    TurnCue turnCue() const { return cue_; }
    // The team badge of team-up play ("Team 1" or "Team 2"); 0 hides it.
    void showTeam(int team);

    static constexpr platform::ui::Color kSkipRed = platform::ui::Color::rgb8(118, 19, 12);
    static constexpr platform::ui::Color kSkipGreen = platform::ui::Color::rgb8(48, 118, 12);
    static constexpr float kLastRollOpacity = 0.6f;
    static constexpr lang::Key kYourTurn = lang::Key::your_turn;
    static constexpr lang::Key kTapAPin = lang::Key::tap_a_pin;
    // The team labels' colours: gold for team 1, light blue for team 2.
    static constexpr platform::ui::Color kTeamColours[2] = {
        platform::ui::Color::rgb8(255, 198, 26), platform::ui::Color::rgb8(127, 211, 255)};

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void showValue(std::int32_t value, bool online, bool localRoll);

    BoardView& board_;
    int seat_;
    platform::Subscription diceTurnSub_;
    std::vector<platform::Subscription> controls_;
    platform::Timer rollResult_;
    platform::Timer stopRoll_;
    platform::Timer ring_;
    float ringElapsed_ = 0;
    float ringMax_ = 0;
    TurnCue cue_ = TurnCue::None;
    std::unique_ptr<RandomSource> random_;
};

}  // namespace LudoGame
