#pragma once
// What a player's hand does to a stage in the tests: find the first shown
// node of a name, and click a node's centre with the pointer (a press and a
// release where the renderer would deliver them).

#include <iostream>
#include <string>
#include <string_view>

#include "platform/ui/Find.h"
#include "platform/ui/Node.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Stage.h"

namespace uitest {

// The first node of that name that is shown, searched from `root`.
inline platform::ui::Node* shownNode(platform::ui::Node& root, std::string_view name) {
    if (!root.activeInHierarchy()) return nullptr;
    if (root.name() == name) return &root;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        if (platform::ui::Node* found = shownNode(*root.child(i), name)) return found;
    }
    return nullptr;
}

// The names from the root down to the node that takes the pointer at
// `point`: what a click there reaches ("" when nothing does).
inline std::string pathAt(const platform::ui::Stage& stage, platform::ui::Vec2 point) {
    std::string path;
    for (const platform::ui::Node* n = stage.topmostAt(point); n; n = n->parent())
        path = "/" + std::string(n->name()) + path;
    return path;
}

// A pointer click at the node's centre; false, saying what the pointer
// reaches instead, when the node's own widget does not take it there.
inline bool clickCentre(platform::ui::Stage& stage, platform::ui::Node* node) {
    if (!node) return false;
    const platform::ui::Rect r = node->localRect();
    const platform::ui::Vec2 centre =
        node->localToCanvas().apply({r.x + r.width / 2, r.y + r.height / 2});
    platform::ui::Selectable* target = stage.hitTest(centre);
    if (!target || target != node->getComponentInParent<platform::ui::Selectable>()) {
        std::cerr << "a click on " << node->name() << " reaches "
                  << (target ? "another widget at " : "no widget at ") << pathAt(stage, centre)
                  << '\n';
        return false;
    }
    stage.pointerDown(centre);
    stage.pointerUp(centre);
    return true;
}

// The close control of the app's full-screen ad (the "Ads" layer), when
// one is on screen; nullptr when none is or it may not be closed yet.
inline platform::ui::Node* adCloseButton(platform::ui::Node& root) {
    platform::ui::Node* ads = platform::ui::findNode(root, "Ads");
    platform::ui::Node* ad = ads ? shownNode(*ads, "fullScreen") : nullptr;
    return ad ? shownNode(*ad, "closeButton") : nullptr;
}
inline bool adOnScreen(platform::ui::Node& root) {
    platform::ui::Node* ads = platform::ui::findNode(root, "Ads");
    return ads && shownNode(*ads, "fullScreen");
}

}  // namespace uitest
