/*
 * Switches between panels by restyling every tab under `tabParent` on each selection. Clicks and
 * the lookups by name or index all end in `tabSelect`, which records the choice, runs `setLook`
 * over the tabs and raises the event last. Each tab finds its own image and label, while `start`
 * resolves panels given by name and subscribes to the buttons before it applies the initial
 * choice.
 */
#include "platform/ui/TabView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {

// The first label on a child of `node` or further down, depth first.
Label* firstChildLabel(const Node& node) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (Label* label = node.child(i)->getComponentInChildren<Label>()) return label;
    }
    return nullptr;
}

}  // namespace

// Runs at awake and again at start, filling only empty references: parts set by hand are kept, and
// a label added after awake is still found.
void Tab::findParts() {
    if (!image) image = Ref<Image>(node().getComponent<Image>());
    if (!text) text = Ref<Label>(firstChildLabel(node()));
}

void Tab::updateData() {
    if (Node* content = panel.get()) {
        if (auto* p = content->getComponent<Panel>()) p->UpdateData();
    }
}

Button* Tab::button() const {
    return node().getComponent<Button>();
}

std::vector<Tab*> TabView::tabs() const {
    std::vector<Tab*> found;
    if (Node* parent = tabParent.get()) {
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            if (auto* tab = parent->child(i)->getComponent<Tab>()) found.push_back(tab);
        }
    }
    return found;
}

void TabView::start() {
    for (Tab* tab : tabs()) {
        if (!tab->panel && !tab->panelName.empty()) {
            // Must come before the first selection below, as `setLook` shows and hides panels
            // through this reference.
            tab->panel = NodeRef(findNode(node(), tab->panelName));
        }
        if (Button* button = tab->button()) {
            button->setDisabledColor(Color::white());
            // The handler checks a Ref instead of keeping a bare pointer, so a click does nothing
            // once the tab is gone.
            Ref<Tab> ref(*tab);
            clicks_.push_back(button->onClick.subscribe([this, ref] {
                if (Tab* t = ref.get()) tabClick(*t);
            }));
        }
    }
    if (Tab* tab = selectedTab.get()) tabSelect(tab);
}

void TabView::setLook(Tab& tab, bool selected) {
    if (Image* image = tab.image.get()) {
        // Without an unselected sprite there would be nothing to swap back to, so only the colour
        // changes.
        if (!unselectedSprite.empty())
            image->setSprite(selected ? selectedSprite : unselectedSprite);
        image->setColor(selected ? selectedSpriteColor : unselectedSpriteColor);
    }
    if (Label* text = tab.text.get())
        text->setColor(selected ? selectedFontColor : unselectedFontColor);
    if (Button* button = tab.button()) button->setInteractable(!selected);
    if (Node* content = tab.panel.get()) content->setActive(selected);
}

void TabView::deselectAllTab() {
    for (Tab* tab : tabs()) setLook(*tab, false);
}

void TabView::tabSelect(Tab* tab) {
    selectedTab = Ref<Tab>(tab);
    if (!tab) return;
    // The chosen tab is reset along with the others, so its selected look has to be applied
    // afterwards.
    deselectAllTab();
    setLook(*tab, true);
    OnTabClickEvent.raise(*tab);
}

void TabView::tabOpenByName(std::string_view name) {
    Node* parent = tabParent.get();
    Node* child = parent ? parent->childNamed(name) : nullptr;
    if (Tab* tab = child ? child->getComponent<Tab>() : nullptr) tabSelect(tab);
}

// The index counts every child, with or without a Tab: for tab, divider, tab, index 2 selects the
// second tab and index 1 does nothing.
void TabView::tabOpenByIndex(std::size_t index) {
    Node* parent = tabParent.get();
    Node* child = parent ? parent->child(index) : nullptr;
    if (Tab* tab = child ? child->getComponent<Tab>() : nullptr) tabSelect(tab);
}

}  // namespace platform::ui
