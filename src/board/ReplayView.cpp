/*
 * Feeds the steps made from a match record to the live board one at a time, counting down the
 * record's time between them. The constructor builds the steps and the first wait, `awake` wires
 * the controls, and `update` does the rest each frame: back key first, then the countdown, then at
 * most one step. The buttons only change flags, the speed or the screen; `update` reads those
 * flags and is the one place that delivers. `showState` redraws the controls from the same fields
 * after each change.
 */
#include "board/ReplayView.h"

#include <algorithm>

#include "account/lang/LanguageController.h"
#include "board/BoardView.h"
#include "board/FairDiceView.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace ui = platform::ui;

namespace {

constexpr const char* kChosenSprite = "Ui/button-gold";
constexpr const char* kOtherSprite = "Ui/button-secondary";

}  // namespace

// The steps are read from `match_`, the member, because the parameter has been moved from by then;
// this relies on `match_` being declared before `steps_`.
ReplayView::ReplayView(BoardView& board, Match match, Exits exits)
    : board_(board),
      match_(std::move(match)),
      exits_(std::move(exits)),
      steps_(replaySteps(match_.record)) {
    // The total adds the record's full times, without the `kLongestWait` limit, so the clock shows
    // the length of the match and not of the replay.
    for (const auto& s : steps_) totalMs_ += s.afterMs;
    wait_ = waitBefore(0);
}

ReplayView::~ReplayView() = default;

void ReplayView::awake() {
    ui::Node& root = node();
    clock_ = ui::find<ui::Label>(root, "clock");
    if (auto* title = ui::find<ui::Label>(root, "title")) title->setText(match_.title);
    if (auto* subtitle = ui::find<ui::Label>(root, "subtitle")) subtitle->setText(match_.subtitle);
    if (auto* play = ui::findNode(root, "playButton"))
        playCaption_ = ui::find<ui::Label>(*play, "caption");
    stepButton_ = ui::find<ui::Button>(root, "stepButton");
    const auto onClick = [&](std::string_view name, std::function<void()> action) {
        // The handler outlives `awake`, so it holds `this` and its own copy of the action rather
        // than references to locals. A button missing from the layout is skipped.
        if (auto* button = ui::find<ui::Button>(root, name))
            controls_.push_back(button->onClick.subscribe([this, action = std::move(action)] {
                stage().playClickSound();
                action();
            }));
    };
    onClick("backButton", [this] { leave(); });
    onClick("playButton", [this] { playPressed(); });
    onClick("stepButton", [this] { step(); });
    for (int factor : kSpeeds)
        onClick("speed" + std::to_string(factor), [this, factor] { setSpeed(factor); });
    if (auto* line = ui::findNode(root, "fairDice"))
        FairDiceView::bindLine(*line, fairDiceLine(match_.dice), fairDiceTap_);
}

void ReplayView::start() {
    stage().loop().setTimeScale(speed_);
    showState();
}

void ReplayView::onDestroy() {
    // The time scale belongs to the loop, not to this view, so without this the next screen would
    // keep running at ×2 or ×4.
    stage().loop().setTimeScale(1);
}

double ReplayView::waitBefore(std::size_t index) const {
    if (index >= steps_.size()) return 0;
    // Milliseconds to seconds, then the limit: 1500 gives 1.5, while 12000 gives 3.0. An index
    // past the last step gives 0.
    return std::min(static_cast<double>(steps_[index].afterMs) / 1000.0, kLongestWait);
}

void ReplayView::update(const platform::Time& time) {
    // The back key acts once per press.
    const bool back = stage().backHeld();
    // Acts only on the change from released to held. The return also keeps a step from being
    // delivered in the frame that leaves.
    if (back && !backHeld_) {
        backHeld_ = true;
        leave();
        return;
    }
    backHeld_ = back;
    if (finished() || (!playing_ && !stepAsked_)) return;
    // Game time: the speed is the loop's time scale.
    if (playing_) wait_ -= time.deltaTime.count();
    if (playing_ && wait_ > 0) return;
    BoardView* board = board_.get();
    // The step stays due while a pin walks and is tried again next frame. `stepAsked_` stays set
    // too, so several presses during one walk still give a single step.
    if (!board || board->isMovePinAnim) return;
    deliver(steps_[next_]);
    // The clock moves by the full recorded time: a 12 s gap is waited for 3 s, yet adds 12 s here.
    shownMs_ += steps_[next_].afterMs;
    ++next_;
    stepAsked_ = false;
    wait_ = waitBefore(next_);
    if (finished()) playing_ = false;
    showState();
}

void ReplayView::deliver(const ReplayStep& step) {
    BoardView& board = *board_.get();
    // The caller has already checked that the board is still there. A command not named below
    // changes nothing on the board, but its step still counts in the clock and the position.
    const VNT::VNObject param = VNT::VNObject::fromJson(step.param);
    if (step.command == "UPDATE_PLAYER_EVENT") {
        board.updatePlayers(param);
    } else if (step.command == "DICE_TURN_EVENT") {
        board.diceTurn(param);
    } else if (step.command == "PIN_TURN_EVENT") {
        board.pinTurnEvent(param);
    } else if (step.command == "PinClickRequest") {
        board.pinClickEvent(param);
    } else if (step.command == "WINNER_EVENT") {
        board.winnerEvent(param);
    }
}

void ReplayView::play() {
    if (finished()) return;
    playing_ = true;
    showState();
}

void ReplayView::pause() {
    playing_ = false;
    showState();
}

void ReplayView::step() {
    if (finished()) return;
    playing_ = false;
    stepAsked_ = true;
    showState();
}

void ReplayView::setSpeed(int factor) {
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), factor) == std::end(kSpeeds)) return;
    speed_ = factor;
    stage().loop().setTimeScale(speed_);
    showState();
}

void ReplayView::playPressed() {
    // At the end this button is "Again": the view does not rewind itself but hands the restart to
    // `fromStart`.
    if (finished()) {
        if (exits_.fromStart) exits_.fromStart();
    } else if (playing_) {
        pause();
    } else {
        play();
    }
}

void ReplayView::leave() {
    // Open dice details take the first back press, and a second one leaves the replay.
    if (auto* details = FairDiceView::instance; details && details->node().activeSelf()) {
        details->hide();
        return;
    }
    if (exits_.toList) exits_.toList();
}

void ReplayView::showState() {
    if (auto* clock = clock_.get())
        clock->setText(BoardView::clockText(shownMs_) + " / " + BoardView::clockText(totalMs_));
    if (auto* caption = playCaption_.get())
        caption->setText(lang::text(finished() ? lang::Key::again
                                    : playing_ ? lang::Key::pause
                                               : lang::Key::play));
    if (auto* step = stepButton_.get()) step->setInteractable(!finished());
    for (int factor : kSpeeds) {
        if (auto* button = ui::findNode(node(), "speed" + std::to_string(factor)))
            if (auto* image = button->getComponent<ui::Image>())
                image->setSprite(factor == speed_ ? kChosenSprite : kOtherSprite);
    }
}

}  // namespace LudoGame
