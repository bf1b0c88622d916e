#include "platform/ui/BetterToggleGroup.h"

#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Toggle.h"

namespace platform::ui {

Toggle* BetterToggleGroup::firstOn() const {
    for (std::size_t i = 0; i < node().childCount(); ++i) {
        Toggle* t = node().child(i)->getComponent<Toggle>();
        if (t && t->isOn()) return t;
    }
    return nullptr;
}

void BetterToggleGroup::setAllTogglesOff() {
    for (std::size_t i = 0; i < node().childCount(); ++i) {
        if (Toggle* t = node().child(i)->getComponent<Toggle>()) t->setIsOn(false);
    }
}

bool BetterToggleGroup::select(std::string_view name) {
    Toggle* chosen = nullptr;
    for (std::size_t i = 0; i < node().childCount(); ++i) {
        Node* child = node().child(i);
        if (child->name() == name && !chosen) chosen = child->getComponent<Toggle>();
    }
    if (!chosen) return false;
    for (std::size_t i = 0; i < node().childCount(); ++i) {
        Toggle* t = node().child(i)->getComponent<Toggle>();
        if (t && t != chosen) t->setIsOn(false);
    }
    chosen->setIsOn(true);
    return true;
}

void BetterToggleGroup::toggleTurnedOn(Toggle& toggle) {
    for (std::size_t i = 0; i < node().childCount(); ++i) {
        Toggle* t = node().child(i)->getComponent<Toggle>();
        if (t && t != &toggle) t->setIsOn(false);
    }
    reports_.add(
        stage().loop().scheduler().after(platform::Seconds(kReportDelay), [this] { report(); }));
}

void BetterToggleGroup::report() {
    if (destroying()) return;
    if (Toggle* t = firstOn()) OnChange.raise(*t);
}

}  // namespace platform::ui
