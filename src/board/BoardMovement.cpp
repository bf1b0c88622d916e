// BoardView: walking a pin along its route, footprints, stacks side by
// side and the run back of a captured pin.
#include "board/BoardView.h"
#include "platform/anim/Tweens.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace anim = platform::anim;
namespace ui = platform::ui;
using Ludo::model::PinClickResponceData;

namespace {
constexpr int kBite = static_cast<int>(Ludo::model::Game::GameSubType::BITE);
constexpr int kTurbo = static_cast<int>(Ludo::model::Game::GameSubType::TURBO);
}  // namespace

// One round of the walk: it either starts a hop, whose completion calls back here with one step
// less, or ends the walk in finishMove. The position is compared afresh each round, so a pin that
// reaches PIN_POS stops even with steps left over. A target behind the pin is walked to only in
// the bite variant, where the pin can go around the loop again.
void BoardView::MoveMent(PinView& pin, std::int32_t steps, const board::Route& path,
                         const PinClickResponceData& data, std::int32_t startObject) {
    if (!board::validColor(static_cast<std::int32_t>(pin.pinColor))) return;
    const std::int32_t c = pin.currentPositon;
    const std::int32_t target = data.PIN_POS;
    if (c == target || (target < c && gameSubType() != kBite)) steps = 0;
    // A finished pin, or a position outside the route, never hops.
    if (c >= board::kHome || c < board::kWrapAround) steps = 0;
    if (steps <= 0) {
        finishMove(pin, data, startObject);
        return;
    }
    isMovePinAnim = true;
    // Keeps what finishMove needs, so that settleMoves can end the walk before its hops are done.
    walk_ = Walk{&pin, data, startObject};
    hooks().playSound(BoardSound::pinMoveMusic);
    ctx_.tweens.setSpeed(1);
    hop(pin, steps, path, data, startObject);
}

// Moves the pin one cell. `path` and `pin` are captured by reference and must outlive the whole
// walk, while `data` is copied into each completion.
void BoardView::hop(PinView& pin, std::int32_t steps, const board::Route& path,
                    const PinClickResponceData& data, std::int32_t startObject) {
    const std::int32_t c = pin.currentPositon;
    const std::int32_t target = data.PIN_POS;
    // A pin coming out of the yard leaves no cell, so it drops no footprint.
    const std::int32_t leaving = c >= 0                    ? path[c]
                                 : c == board::kWrapAround ? path[board::kWrapAroundIndex]
                                                           : -1;
    if (leaving >= 0 && FootPrintPoolManager::Instance) {
        const auto at = cellPosition(leaving);
        FootPrintPoolManager::Instance->getFootprint(at.x, at.y);
    }
    // From index 50 the route would turn into the home column. A target below 50 sends the pin
    // over the skipped common cell instead: from 50 to target 2 it passes 50, -2, 0, 1, 2, which
    // takes four steps.
    const bool wrap = c == 50 && target < 50;
    const std::int32_t nextIndex = wrap                      ? board::kWrapAroundIndex
                                   : c == board::kWrapAround ? 0
                                                             : c + 1;
    const std::int32_t nextPosition = wrap ? board::kWrapAround : nextIndex;
    ui::Node& n = pin.node();
    ctx_.tweens
        .play(n, anim::parallel(
                     anim::moveTo(n, cellPosition(path[nextIndex]), 0.2s),
                     anim::sequence(anim::scaleTo(n, 1.2f, 0.09s), anim::scaleTo(n, 1.0f, 0.09s))))
        .onComplete([this, &pin, steps, &path, data, startObject, nextPosition] {
            // The position changes only on landing, and before the score update and the next
            // MoveMent, which both follow the new cell.
            pin.currentPositon = nextPosition;
            if (auto* seat = seatOfColor(static_cast<std::int32_t>(pin.pinColor)))
                seat->updateScore();
            MoveMent(pin, steps - 1, path, data, startObject);
        });
}

// Ends a move whether or not its hops ran: the pin is put on PIN_POS directly, so a step count
// that falls short still ends on the right cell. The layer and the stacks come afterwards because
// they depend on that position.
void BoardView::finishMove(PinView& pin, const PinClickResponceData& data,
                           std::int32_t startObject) {
    Ludo::model::Pin record;
    record.id = data.PIN_ID;
    record.currentPosition = data.PIN_POS;
    setAllPinAtCurrentPosition(pin, record);
    isMovePinAnim = false;
    walk_.reset();
    // A BYTE_PIN of 0 means nothing was captured. A pin named as its own captive is ignored, or it
    // would be sent back from the cell it just reached.
    PinView* bytePin = data.BYTE_PIN != 0 ? findPin(data.BYTE_PIN) : nullptr;
    if (bytePin == &pin) bytePin = nullptr;
    if (pin.currentPositon == board::kHome) hooks().playSound(BoardSound::homeEnterPinMusic);
    if (serverDriven()) {
        if (auto* seat = seatOfColor(static_cast<std::int32_t>(pin.pinColor));
            seat && data.PLAYER) {
            seat->score = data.PLAYER->score;
        }
    } else if (offline) {
        offline->moveFinished(pin, data);
    }
    setPinLayer(pin);
    // The stacking step is kept in a member rather than in the timer's callback, so
    // runPendingStack can run it early.
    pendingStack_ = [this, &pin, bytePin, startObject] {
        stackAndCapture(pin, bytePin, startObject);
    };
    stackStep_ = ctx_.loop.scheduler().after(0.01s, [this] {
        auto step = std::move(pendingStack_);
        pendingStack_ = nullptr;
        if (step) step();
    });
}

void BoardView::runPendingStack() {
    if (!stackStep_.pending() || !pendingStack_) return;
    stackStep_.cancel();
    // Moved out and cleared before it runs, so the same step cannot run twice.
    auto step = std::move(pendingStack_);
    pendingStack_ = nullptr;
    step();
}

// Brings the board to rest before `next` moves. An unfinished walk is completed first, because
// finishMove schedules a stacking step that runPendingStack then runs at once. The tween of `next`
// is stopped last, since that step may have just started one.
void BoardView::settleMoves(PinView& next) {
    if (walk_) {
        // A copy, because finishMove resets walk_ while it still uses the data passed to it.
        const Walk walk = *walk_;
        ctx_.tweens.kill(walk.pin->node());
        finishMove(*walk.pin, walk.data, walk.startObject);
    }
    runPendingStack();
    // A captured pin still running back is in its yard already.
    ctx_.tweens.kill(next.node());
}

// Sizes are settled before the capture. The captured pin's old cell is then spaced out without it,
// and last the cell the mover left, so the pins remaining there close up.
void BoardView::stackAndCapture(PinView& pin, PinView* bytePin, std::int32_t startObject) {
    IcraseOrDecreasePinScale(pin);
    if (bytePin) {
        bitePin(bytePin->id);
        IcrasePinScaleAFterByte(*bytePin, pin);
        setPinInCenterAfterByte(*bytePin);
    }
    setAllPinInCenter(pin, startObject);
}

// All pins return to full size, then those sharing a cell shrink to 0.7. The moved pin leads its
// stack and so takes the first offset.
void BoardView::IcraseOrDecreasePinScale(PinView& pin) {
    for (auto* p : pinList) p->node().setScale(1.0f);
    for (auto* p : pinList) {
        const auto cell = p->cell();
        if (cell < 0) continue;
        for (auto* q : pinList) {
            if (q != p && q->cell() == cell) {
                p->node().setScale(0.7f);
                break;
            }
        }
    }
    std::vector<PinView*> stack;
    if (pin.cell() >= 0) {
        stack.push_back(&pin);
        for (auto* p : pinList) {
            if (p != &pin && p->cell() == pin.cell()) stack.push_back(p);
        }
    }
    combinePinSit(stack);
}

// Both pins count as alone again. If others still share the cell, setPinInCenterAfterByte shrinks
// the mover once more.
void BoardView::IcrasePinScaleAFterByte(PinView& bytePin, PinView& pin) {
    bytePin.node().setScale(1.0f);
    pin.node().setScale(1.0f);
}

void BoardView::setPinInCenterAfterByte(PinView& bytePin) {
    std::vector<PinView*> stack;
    const auto cell = bytePin.cell();
    if (cell >= 0) {
        for (auto* p : pinList) {
            // The captured pin may still report this cell, as its position drops only when a
            // backward hop ends, so it is left out by hand.
            if (p != &bytePin && p->cell() == cell) stack.push_back(p);
        }
    }
    combinePinSit(stack);
}

void BoardView::setAllPinInCenter(PinView& pin, std::int32_t startObject) {
    if (startObject < 0) return;
    std::vector<PinView*> stack;
    for (auto* p : pinList) {
        if (p != &pin && p->cell() == startObject) stack.push_back(p);
    }
    combinePinSit(stack);
}

// Spreads pins of one cell around its centre; the first pin's cell stands for all. Two pins get
// offsets 17.5 and -17.5, and a single pin gets 0, which centres it without changing its scale.
void BoardView::combinePinSit(const std::vector<PinView*>& pins) {
    if (pins.empty() || pins.front()->cell() < 0) return;
    const int n = static_cast<int>(pins.size());
    const ui::Vec2 at = cellPosition(pins.front()->cell());
    const auto local = static_cast<PinColor>(diceColor & 3);
    // The board is turned 90 degrees per colour, so the sideways direction is x for red and yellow
    // and y for green and blue. The other coordinate is kept, so pins must already stand on the
    // cell.
    const bool alongX = local == PinColor::RED || local == PinColor::YELLOW;
    for (int i = 0; i < n; ++i) {
        ui::Node& node = pins[i]->node();
        ui::Vec2 p = node.position();
        const float offset = board::stackOffset(n, i);
        if (alongX) {
            p.x = at.x + offset;
        } else {
            p.y = at.y + offset;
        }
        node.setPosition(p);
        if (n > 1) node.setScale(0.7f);
    }
}

void BoardView::setCombinePinOnReconnect() {
    std::vector<PinView*> rest(pinList.begin(), pinList.end());
    for (auto* pin : pinList) {
        const auto cell = pin->cell();
        if (cell < 0) continue;
        std::vector<PinView*> stack;
        // Each pin is taken out of `rest` with its stack, so later pins of the same cell find
        // nothing and no stack is laid out twice.
        std::erase_if(rest, [&](PinView* p) {
            if (p->cell() != cell) return false;
            stack.push_back(p);
            return true;
        });
        if (stack.size() >= 2) combinePinSit(stack);
    }
}

void BoardView::bitePin(std::int32_t bitePinId) {
    PinView* pin = findPin(bitePinId);
    // A pin already in the yard has nothing to run back, so no sound plays either.
    if (!pin || pin->currentPositon == board::kYard) return;
    hooks().playSound(BoardSound::biteSoundMusic);
    ctx_.tweens.setSpeed(1);
    ReverseMoveMent(*pin, colours[static_cast<int>(pin->pinColor) & 3].path);
}

// Runs a captured pin back one index per tween, calling itself on each landing until index 0. From
// position 10 that is ten hops of 0.04s, then 0.2s to the yard. A pin on the wrap-around cell (-2)
// skips the hops.
void BoardView::ReverseMoveMent(PinView& pin, const board::Route& path) {
    ui::Node& n = pin.node();
    if (pin.currentPositon > 0 && pin.currentPositon < board::kRouteLength) {
        const std::int32_t next = pin.currentPositon - 1;
        ctx_.tweens.play(n, anim::moveTo(n, cellPosition(path[next]), 0.04s))
            .onComplete([this, &pin, &path, next] {
                pin.currentPositon = next;
                ReverseMoveMent(pin, path);
            });
        return;
    }
    // In turbo a captured pin goes back to its start cell, not the yard, and its seat's score is
    // refreshed.
    if (gameSubType() == kTurbo) {
        pin.currentPositon = 0;
        if (auto* seat = seatOfColor(static_cast<std::int32_t>(pin.pinColor))) seat->updateScore();
        return;
    }
    const auto yard = pin.hanger ? pin.hanger->position() : n.position();
    ctx_.tweens.play(n, anim::moveTo(n, yard, 0.2s)).onComplete([this, &pin] {
        // Counts as in the yard only once the slide ends; the offline game is told after that, so
        // it sees the final position.
        pin.currentPositon = board::kYard;
        if (ctx_.mode != BoardMode::Online && offline) offline->runBackFinished(pin.id);
    });
}

void BoardView::placeInstantly(PinView& pin, std::int32_t position) {
    const auto cell = board::cellOf(pin.pinColor, position);
    if (position == board::kYard || cell < 0) {
        // Positions outside the route from a bad record count as the yard.
        pin.currentPositon = board::kYard;
        if (pin.hanger) pin.node().setPosition(pin.hanger->position());
        return;
    }
    pin.currentPositon = position;
    pin.node().setPosition(cellPosition(cell));
}

void BoardView::setAllPinAtCurrentPosition(PinView& pinView, const Ludo::model::Pin& pin) {
    placeInstantly(pinView, pin.currentPosition);
    // The view also takes over the record's id, which later findPin lookups rely on.
    pinView.id = pin.id;
}

void BoardView::setPinLayer(PinView& pin) {
    const auto cell = pin.cell();
    if (cell < 0) return;
    const auto* rows = cells[cell]->getComponent<LayersMaintain>();
    if (!rows) return;
    // The layer depends on the local colour, since the turned board changes which row lies in
    // front, and on the position, so this runs after the pin is placed. layerIndex limits the
    // result to 0..14.
    const int layer = board::layerIndex(static_cast<PinColor>(diceColor & 3), rows->layerOrderNo,
                                        rows->layerleftOrderNo, pin.currentPositon);
    if (pin.node().parent() != pinLayer[layer]) pin.node().setParent(*pinLayer[layer]);
}

}  // namespace LudoGame
