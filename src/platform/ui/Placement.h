#pragma once
// Placing a node by canvas points, for animations that fly a node from one
// part of the screen to another (reward coins, a sent emoji): where a node's
// centre is on the canvas, and the position that puts it at a canvas point
// with its parent, anchors and pivot as they are. Main thread only.

#include "platform/ui/Geometry.h"
#include "platform/ui/Node.h"

namespace platform::ui {

// The centre of `node`'s rectangle on the canvas.
Vec2 canvasCentre(const Node& node);
// The position (`Node::setPosition`) that puts the centre of `node` on
// canvas point `point`; its present position when its parent cannot be
// inverted (scaled to nothing).
Vec2 positionCentredAt(const Node& node, Vec2 point);

}  // namespace platform::ui
