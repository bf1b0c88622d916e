/*
 * Lends out footprint marks that hide themselves after shrinking away. Being hidden is what makes
 * a mark free, so the animation's end and returnFootprint both give it back simply by deactivating
 * it.
 */
#include "board/FootPrintPoolManager.h"

#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace anim = platform::anim;

void FootprintAnim::onEnable() {
    auto* engine = stage().tweens();
    if (!engine) return;
    platform::ui::NodeRef self(node());
    // Stops a tween left from an earlier showing, whose end would otherwise hide the mark too
    // soon.
    engine->kill(node());
    engine->play(node(), anim::scaleTo(node(), 0.0f, 1s)).onComplete([self] {
        if (auto* n = self.get()) {
            n->setScale(1.0f);
            n->setActive(false);
        }
    });
}

platform::ui::Node& FootPrintPoolManager::getFootprint(float x, float y, float z) {
    (void)z;  // drawing order is the sibling order
    platform::ui::Node* mark = nullptr;
    for (auto& ref : pool_) {
        if (auto* n = ref.get(); n && !n->activeSelf()) {
            mark = n;
            break;
        }
    }
    if (!mark) {
        mark = &makeMark_(node());
        // Hidden first, so that the activation below starts the shrinking once the position is
        // set.
        mark->setActive(false);
        mark->setAsLastSibling();
        pool_.emplace_back(*mark);
    }
    mark->setPosition({x, y});
    mark->setActive(true);
    return *mark;
}

void FootPrintPoolManager::returnFootprint(platform::ui::Node& mark) {
    mark.setActive(false);
}

}  // namespace LudoGame
