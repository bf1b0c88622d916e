#pragma once
// Tabs over panels: a row of tab buttons of which one is chosen, each
// showing its own panel.
//
//   - `Panel`: a component a screen puts on a tab's content node; its
//     `UpdateData` refreshes what the panel shows (a tab asks for it).
//   - `Tab`: on each tab button node (a child of the view's `tabParent`):
//     its picture, its text and its panel node. A tab without a picture or
//     text set uses the picture on its own node and the first label among
//     its children. A layout may name a tab's panel (`panelName`); the
//     view finds that node below its own when it starts.
//   - `TabView`: when it first starts, every child of `tabParent` that has
//     a Tab gets a click handler that selects it and its button's disabled
//     colour set to white, then `selectedTab` (if any) is selected.
//     Selecting a tab deselects all (the unselected sprite when one is set,
//     the unselected colours, button usable, panel hidden), then gives the
//     chosen tab the selected look (the selected sprite only when an
//     unselected one is set), makes its button unusable so it cannot be
//     pressed again, shows its panel and raises `OnTabClickEvent`.
//     `tabOpenByName` selects the first child of `tabParent` with that name
//     and `tabOpenByIndex` the child at that position; one that is not
//     there (or has no Tab) changes nothing.
// Main thread only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace platform::ui {

class Button;
class Image;
class Label;

class Panel : public Component {
  public:
    // Refreshes the panel's content; nothing by default.
    virtual void UpdateData() {}
};

class Tab : public Component {
  public:
    Ref<Image> image;
    Ref<Label> text;
    NodeRef panel;
    // For a tab whose `panel` is not set: the name of its panel node.
    std::string panelName;

    // Asks the panel to refresh (its Panel component's UpdateData).
    void updateData();
    // The button on the tab's node, if any.
    Button* button() const;

  protected:
    void awake() override { findParts(); }
    void start() override { findParts(); }

  private:
    void findParts();
};

class TabView : public Component {
  public:
    NodeRef tabParent;
    std::string selectedSprite;
    std::string unselectedSprite;
    Color selectedSpriteColor = Color::white();
    Color unselectedSpriteColor = Color::white();
    Color selectedFontColor = Color::white();
    Color unselectedFontColor = Color::white();
    // Selected when the view first starts; none selects nothing.
    Ref<Tab> selectedTab;

    // Selects `tab`; remembers a null tab without changing anything else.
    void tabSelect(Tab* tab);
    void tabOpenByName(std::string_view name);
    void tabOpenByIndex(std::size_t index);
    Tab* getSelectedTab() const { return selectedTab.get(); }
    void deselectAllTab();
    // The tabs under `tabParent`, in child order.
    std::vector<Tab*> tabs() const;

    Event<Tab&> OnTabClickEvent;

  protected:
    void start() override;

  private:
    void tabClick(Tab& tab) { tabSelect(&tab); }
    void setLook(Tab& tab, bool selected);

    std::vector<Subscription> clicks_;
};

}  // namespace platform::ui
