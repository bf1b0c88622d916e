#include "platform/ui/Placement.h"

namespace platform::ui {

Vec2 canvasCentre(const Node& node) {
    const Rect r = node.localRect();
    return node.localToCanvas().apply({r.x + r.width / 2, r.y + r.height / 2});
}

Vec2 positionCentredAt(const Node& node, Vec2 point) {
    Affine toParent;
    if (const Node* parent = node.parent()) {
        if (!parent->localToCanvas().inverse(toParent)) return node.position();
    }
    // A move of the position moves the node by as much in its parent's space.
    const Vec2 from = toParent.apply(canvasCentre(node));
    const Vec2 to = toParent.apply(point);
    return {node.position().x + to.x - from.x, node.position().y + to.y - from.y};
}

}  // namespace platform::ui
