#pragma once
// The open list of a Dropdown as the renderer drew it: rows of the node's
// height below the node, in the node's space. The painter records it each
// frame; the input router picks rows from it, so a click reaches the row
// the player saw. Value type; main thread only (it holds a widget reference).

#include "platform/ui/Dropdown.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Ref.h"

namespace platform::render {

struct DropdownList {
    ui::Ref<ui::Dropdown> dropdown;
    ui::Affine nodeToCanvas;
    ui::Rect node;  // the drop-down's own rectangle, node space
    ui::Rect list;  // the rows, node space
    int rows = 0;

    float rowHeight() const { return rows > 0 ? list.height / static_cast<float>(rows) : 0; }
    // The row under a canvas point, -1 when the point is not on the list.
    int rowAt(ui::Vec2 canvasPoint) const {
        ui::Vec2 p;
        if (!toNode(canvasPoint, p) || !list.contains(p)) return -1;
        const int row = static_cast<int>((p.y - list.y) / rowHeight());
        return row < rows ? row : rows - 1;
    }
    // Whether a canvas point falls on the drop-down itself.
    bool onNode(ui::Vec2 canvasPoint) const {
        ui::Vec2 p;
        return toNode(canvasPoint, p) && node.contains(p);
    }

  private:
    bool toNode(ui::Vec2 canvasPoint, ui::Vec2& out) const {
        ui::Affine inverse;
        if (!nodeToCanvas.inverse(inverse)) return false;
        out = inverse.apply(canvasPoint);
        return true;
    }
};

}  // namespace platform::render
