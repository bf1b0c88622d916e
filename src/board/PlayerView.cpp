/*
 * Binds a seat's screen parts and runs its dice from click to shown face. awake must come first,
 * as it fills the part pointers that the other methods use unchecked. A dice-turn notice arms
 * canDiceRoll; a click disarms it, starts the rolling animation and passes the request to the
 * offline engine or the server. The value then comes in through showValue, whose timer swaps the
 * animation for the face and, offline, lets the engine go on. The turn ring, cue, skip marks and
 * score only display state and decide nothing about the turn.
 */
#include "board/PlayerView.h"

#include "account/lang/LanguageController.h"
#include "board/BoardView.h"
#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"
#include "session/ServerManager.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace ui = platform::ui;

namespace {

// A part the layout lacks is replaced by an empty, hidden node, so awake leaves no part pointer
// null and callers need no checks.
ui::Node& seatPart(ui::Node& root, std::string_view name) {
    if (auto* n = ui::findNode(root, name)) return *n;
    auto& n = root.addChild(std::string(name));
    n.setActive(false);
    return n;
}

template <class T>
T& seatPartWith(ui::Node& root, std::string_view name) {
    auto& n = seatPart(root, name);
    // Reuses a component the layout already gave the node. Different types can share a node:
    // numbreDiceHolder and numbreDiceButton are the Image and the Button of the same one.
    if (auto* c = n.getComponent<T>()) return *c;
    return n.addComponent<T>();
}

}  // namespace

PlayerView::PlayerView(BoardView& board, int seat) : board_(board), seat_(seat) {}

PlayerView::~PlayerView() = default;

void PlayerView::awake() {
    ui::Node& root = node();
    gift = &seatPartWith<ui::Button>(root, "gift");
    chatTextShowImage = &seatPart(root, "chatTextShowImage");
    chatText = &seatPartWith<ui::Label>(*chatTextShowImage, "chatText");
    emojiImage = &seatPart(root, "emojiImage");
    playerName = &seatPartWith<ui::Label>(root, "playerName");
    PlayerImage = &seatPartWith<ui::Image>(root, "PlayerImage");
    timeFinishImage = &seatPartWith<ui::Image>(root, "timeFinishImage");
    numbreDiceHolder = &seatPartWith<ui::Image>(root, "numbreDiceHolder");
    numbreDiceButton = &seatPartWith<ui::Button>(root, "numbreDiceHolder");
    localPlayerImage = &seatPartWith<ui::Image>(root, "localPlayerImage");
    diseSpriteHolderr = &seatPartWith<ui::Button>(root, "diseSpriteHolderr");
    winnerImageHolder = &seatPart(root, "winnerImageHolder");
    RunImageHolder = &seatPartWith<ui::Image>(root, "RunImageHolder");
    ui::Node& marks = seatPart(root, "skipTrunImage");
    for (std::size_t i = 0; i < marks.childCount(); ++i) {
        if (auto* img = marks.child(i)->getComponent<ui::Image>()) skipTrunImage.push_back(img);
    }
    rollingDiceAnim = &seatPart(root, "rollingDiceAnim");
    searchingImages = &seatPart(root, "searchingImages");
    scoreBox = &seatPart(root, "scoreBox");
    scoreText = &seatPartWith<ui::Label>(*scoreBox, "scoreText");
    turnGlow = &seatPart(root, "turnGlow");
    turnCueBox = &seatPart(root, "turnCue");
    turnCueText = &seatPartWith<ui::Label>(*turnCueBox, "turnCueText");
    teamBadge = &seatPart(root, "teamBadge");
    teamText = &seatPartWith<ui::Label>(*teamBadge, "teamText");

    // A replay's dice are never rolled by anyone looking at it.
    if (board_.context().mode != BoardMode::Replay) {
        diceTurnSub_ = ServerManager::DiceTurnEventer.subscribe(
            [this](const VNT::VNObject& p) { diceTurnEvent(p); });
    }
    // Loads the seat's fields from a default DiceBag, so the first diceNumber starts from the
    // bag's own initial state and not from the zeros of the field initialisers.
    showBag(DiceBag{});
    controls_.push_back(gift->onClick.subscribe([this] { giftClick(); }));
    // Both the dice holder and the face lead to the same handler, since the face is hidden while
    // the dice rolls. The first click to arrive clears canDiceRoll, so the two cannot start two
    // rolls.
    controls_.push_back(diseSpriteHolderr->onClick.subscribe([this] { OnDiceClick(); }));
    controls_.push_back(numbreDiceButton->onClick.subscribe([this] { OnDiceClick(); }));
}

// Ends the notices first, then the tweens on nodes this seat has animated or owns pins for. The
// stage may have no tween engine, and colorBox is not set by awake, so both are checked; the other
// parts are used directly and rely on awake having run.
void PlayerView::onDestroy() {
    diceTurnSub_.reset();
    if (auto* engine = stage().tweens()) {
        engine->kill(*chatTextShowImage);
        engine->kill(*emojiImage);
        engine->kill(timeFinishImage->node());
        engine->kill(*turnGlow);
        engine->kill(*turnCueBox);
        if (colorBox) engine->kill(colorBox->node());
        for (auto* pin : pinViewList) engine->kill(pin->node());
    }
}

void PlayerView::showBag(const DiceBag& bag) {
    numbers = bag.numbers;
    continueNum = bag.continueNum;
    sequence = bag.sequence;
    numforsix = bag.numforsix;
}

void PlayerView::diceTurnEvent(const VNT::VNObject&) {
    canDiceRoll = true;
}

void PlayerView::OnDiceClick() {
    if (!canDiceRoll || board_.context().mode == BoardMode::Replay) return;
    board_.hooks().playSound(BoardSound::diceClickMusic);
    // Cleared before anything is sent, so a second click during the roll is ignored until the next
    // dice-turn notice.
    canDiceRoll = false;
    setDiceFaceShown(false);
    setRolling(true);
    // A seat without a cue stays without one; otherwise the "roll" label goes away while the glow
    // keeps pulsing.
    if (cue_ != TurnCue::None) showTurnCue(TurnCue::Waiting);
    if (board_.context().mode != BoardMode::Online) {
        board_.rollStarted(*this);
        if (board_.offline) board_.offline->diceClickRequestForLocalPalyer(*this);
        return;
    }
    board_.context().requests.diceClickRequest(board_.roomName());
    // The face waits 0.7 s so that the roll is seen. The value comes from diceTrunData, not from a
    // reply to this request: DICE 4 gives numberGot 3 and the image "Dice/4", while DICE 0 gives
    // -1 and takes the other branch.
    rollResult_ = board_.context().loop.scheduler().after(0.7s, [this] {
        numberGot = diceTrunData.DICE - 1;
        if (numberGot >= 0 && numberGot < 6) {
            numbreDiceHolder->setSprite(numberDiceImages[numberGot]);
            setDiceFaceShown(true);
            setRolling(false);
            numbreDiceButton->setInteractable(false);
        } else {
            // No value yet: keep rolling until the pin-turn notice shows it.
            numberGot = 0;
        }
    });
}

void PlayerView::pinTurnEvent(const VNT::VNObject& param) {
    const std::int32_t value = param.GetInt("DICE");
    const bool online = board_.serverDriven();
    bool localRoll = false;
    // The full record is read only for an online board, where the player's name decides whether
    // this device made the roll and so which delay showValue uses.
    if (online) {
        const auto data = readParam<Ludo::model::PinTrunData>(param);
        localRoll = data.PLAYER && board_.isLocalUser(data.PLAYER->userName);
    }
    showValue(value, online, localRoll);
}

void PlayerView::pinTurnForTeamUP(std::int32_t value) {
    showValue(value, false, false);
}

// Hides the face and rolls while the new sprite is put in place, so the old value is not seen
// changing. A value outside 1 to 6 leaves the sprite as it was. For a 6, the board's
// numberStepsToMove becomes 6 and numberGot ends as 5, the image index.
void PlayerView::showValue(std::int32_t value, bool online, bool localRoll) {
    setDiceFaceShown(false);
    setRolling(true);
    numberGot = value;
    board_.numberStepsToMove = value;
    if (value >= 1 && value <= 6) numbreDiceHolder->setSprite(numberDiceImages[value - 1]);
    numberGot = value - 1;
    // A local online roll has been animated since the click, so it needs only a short rest; other
    // rolls start here and get half a second.
    const auto delay = online && localRoll ? 0.1s : 0.5s;
    stopRoll_ = board_.context().loop.scheduler().after(delay, [this, online] {
        // The face goes up before the engine is told, because diceShown may carry the turn
        // straight on.
        stopDiceRoll();
        if (!online && board_.offline) board_.offline->diceShown(*this);
    });
}

void PlayerView::stopDiceRoll() {
    setRolling(false);
    setDiceFaceShown(true);
}

void PlayerView::updateScore() {
    if (board_.gameSubType() != static_cast<int>(Ludo::model::Game::GameSubType::TURBO)) return;
    std::vector<std::int32_t> positions;
    // The score is worked out anew from at most four pin positions on each call, so it must be
    // called again after a pin has moved.
    for (std::size_t i = 0; i < pinViewList.size() && i < 4; ++i) {
        positions.push_back(pinViewList[i]->currentPositon);
    }
    scoreBox->setActive(true);
    scoreText->setText(std::to_string(board::turboScore(positions)));
}

void PlayerView::giftClick() {
    board_.hooks().playSound(BoardSound::buttonClickMusic);
    board_.hooks().openEmojiPanel(userName);
}

PinView* PlayerView::findPinViewByPinId(std::int32_t id) const {
    return board_.findPin(id);
}

std::int32_t PlayerView::diceNumber() {
    // Created at the first draw, so a source passed to setRandom before then is used and no
    // entropy is read.
    if (!random_) random_ = std::make_unique<SeededRandom>(SeededRandom::fromEntropy());
    // bag() returns a copy and draw changes that copy, so showBag has to write it back; without it
    // the next roll would start from the same bag again.
    DiceBag drawn = bag();
    const std::int32_t value = drawn.draw(*random_);
    showBag(drawn);
    return value;
}

void PlayerView::showSkipMarks(std::int32_t red) {
    for (auto* mark : skipTrunImage) mark->setColor(kSkipGreen);
    markSkips(red);
}

void PlayerView::markSkips(std::int32_t red) {
    // Bounded by the marks the layout holds: with three marks, a count of 5 reddens three, and
    // zero or less reddens none.
    for (std::int32_t i = 0; i < red && i < static_cast<std::int32_t>(skipTrunImage.size()); ++i) {
        skipTrunImage[i]->setColor(kSkipRed);
    }
}

void PlayerView::startTurnRing(std::int32_t maxTime, std::int32_t currentTime) {
    ringMax_ = static_cast<float>(maxTime);
    ringElapsed_ = static_cast<float>(currentTime);
    // With maxTime 15 and currentTime 3 the ring starts at 0.2 and fills from there. A maxTime of
    // 0 counts as full, which avoids the division, and the first tick then empties and stops the
    // ring.
    timeFinishImage->setFillAmount(ringMax_ > 0 ? ringElapsed_ / ringMax_ : 1.0f);
    auto& loop = board_.context().loop;
    ring_ = loop.scheduler().every(platform::Seconds(0), [this, &loop] {
        ringElapsed_ += static_cast<float>(loop.time().deltaTime.count());
        const float fill = ringMax_ > 0 ? ringElapsed_ / ringMax_ : 1.0f;
        if (fill >= 1.0f) {
            timeFinishImage->setFillAmount(0);
            ring_.cancel();
            return;
        }
        timeFinishImage->setFillAmount(fill);
    });
}

void PlayerView::stopTurnRing() {
    ring_.cancel();
    timeFinishImage->setFillAmount(0);
}

void PlayerView::setDiceFaceShown(bool shown) {
    numbreDiceHolder->node().setActive(shown);
    // Undoes the dimming that showLastRoll leaves on the same node; otherwise the next roll's face
    // would appear faded.
    numbreDiceHolder->node().setOpacity(1.0f);
}

void PlayerView::showLastRoll() {
    numbreDiceHolder->node().setActive(true);
    numbreDiceHolder->node().setOpacity(kLastRollOpacity);
}

void PlayerView::showTeam(int team) {
    teamBadge->setActive(team == 1 || team == 2);
    // Also guards the colour lookup below, where team 0 would index -1.
    if (!teamBadge->activeSelf()) return;
    teamText->setText(lang::format(lang::Key::team_n, {std::to_string(team)}));
    teamText->setColor(kTeamColours[team - 1]);
}

void PlayerView::showTurnCue(TurnCue cue) {
    // A repeated cue returns here, so the running pulse does not jump back to its start.
    if (cue == cue_) return;
    cue_ = cue;
    namespace anim = platform::anim;
    auto& tweens = board_.context().tweens;
    // The pulses repeat forever and end only when killed. A kill can leave a node part way, say at
    // scale 1.1, which is why scale and opacity are reset before the new pulse starts.
    tweens.kill(*turnGlow);
    tweens.kill(*turnCueBox);
    turnGlow->setActive(cue != TurnCue::None);
    turnCueBox->setActive(cue == TurnCue::Roll || cue == TurnCue::Move);
    if (cue == TurnCue::None) return;
    turnGlow->setScale(1.0f);
    turnGlow->setOpacity(1.0f);
    tweens.play(*turnGlow, anim::repeatForever(anim::sequence(
                               anim::parallel(anim::scaleTo(*turnGlow, 1.2f, 0.45s),
                                              anim::fadeTo(*turnGlow, 0.55f, 0.45s)),
                               anim::parallel(anim::scaleTo(*turnGlow, 1.0f, 0.45s),
                                              anim::fadeTo(*turnGlow, 1.0f, 0.45s)))));
    if (!turnCueBox->activeSelf()) return;
    turnCueText->setText(lang::text(cue == TurnCue::Roll ? kYourTurn : kTapAPin));
    turnCueBox->setScale(1.0f);
    tweens.play(*turnCueBox,
                anim::repeatForever(anim::sequence(anim::scaleTo(*turnCueBox, 1.1f, 0.45s),
                                                   anim::scaleTo(*turnCueBox, 1.0f, 0.45s))));
}

void PlayerView::setRolling(bool rolling) {
    rollingDiceAnim->setActive(rolling);
}

void PlayerView::setSearching(bool searching) {
    searchingImages->setActive(searching);
}

}  // namespace LudoGame
