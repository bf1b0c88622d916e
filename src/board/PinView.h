#pragma once
// One pin on the board: its colour, id and position (a route index, see
// BoardModel.h), its yard spot and the ring shown under it while it may be
// moved. Also `LayersMaintain`, the two row numbers of a cell. Components
// of the board's nodes; they hold state only, BoardView moves them. Main
// thread only.

#include <cstdint>

#include "board/BoardModel.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class PinView : public platform::ui::Component {
  public:
    using PinColor = LudoGame::PinColor;

    PinColor pinColor = PinColor::RED;
    std::int32_t id = 0;
    std::int32_t currentPositon = board::kYard;
    platform::ui::NodeRef hanger;
    platform::ui::Ref<platform::ui::Image> rotatePinBottomImage;
    // Index in the board's pin list (0..15).
    int boardIndex = 0;

    // The cell the pin stands on, -1 when it has none.
    std::int32_t cell() const { return board::cellOf(pinColor, currentPositon); }
};

class LayersMaintain : public platform::ui::Component {
  public:
    LayersMaintain(std::int32_t order, std::int32_t left)
        : layerOrderNo(order), layerleftOrderNo(left) {}
    std::int32_t layerOrderNo;
    std::int32_t layerleftOrderNo;
};

}  // namespace LudoGame
