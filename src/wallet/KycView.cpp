/*
 * Switches between the two document panels by making one node active at a time; the panels do
 * their own loading when enabled. show is the way in from outside and, like a click on a tab, ends
 * in tabClick, which picks the panel and has markTab update the row. The screen starts inactive
 * and hide returns it to that state.
 */
#include "wallet/KycView.h"

#include "account/DialogParts.h"
#include "account/LogInView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"

namespace LudoGame {

void KycView::awake() {
    pancardPanel = dialog::part(node(), "PancardPanel");
    bankPanel = dialog::part(node(), "BankPanel");
    tabs_ = dialog::part(node(), "tabs");
    if (platform::ui::Node* tabs = tabs_.get()) {
        for (std::size_t i = 0; i < tabs->childCount(); ++i) {
            platform::ui::Node* tab = tabs->child(i);
            auto* button = tab->getComponent<platform::ui::Button>();
            if (!button) continue;
            // The name is copied at this point, so a tab keeps its meaning even if its node is
            // renamed later.
            buttons_.push_back(button->onClick.subscribe([this, name = tab->name()] {
                stage().playClickSound();
                tabClick(name);
            }));
        }
    }
    buttons_.push_back(dialog::onClick(dialog::button(node(), "backButton"), [this] { hide(); }));
    node().setActive(false);
}

void KycView::show(std::string_view tab) {
    KycView* view = instance;
    if (!view) return;
    const App* app = App::instance;
    if (!app || !app->user()) {
        if (auto* login = platform::ui::find<LogInView>(view->stage().root(), "LogInPanel"))
            login->show();
        return;
    }
    view->node().setActive(true);
    // Puts the screen after its sibling nodes before the tab's panel is switched on.
    view->node().setAsLastSibling();
    view->tabClick(tab);
}

void KycView::hide() {
    // The panels are switched off themselves, not just their parent, so neither is left active for
    // the next show.
    for (platform::ui::Node* panel : {pancardPanel.get(), bankPanel.get()})
        if (panel) panel->setActive(false);
    node().setActive(false);
}

void KycView::tabClick(std::string_view name) {
    for (platform::ui::Node* panel : {pancardPanel.get(), bankPanel.get()})
        if (panel) panel->setActive(false);
    const bool bank = name == kBankTab;
    // Passes the tab actually chosen rather than `name`: an unknown name opens the PAN card panel,
    // and its tab must be the one marked.
    markTab(bank ? kBankTab : kPancardTab);
    if (platform::ui::Node* panel = bank ? bankPanel.get() : pancardPanel.get())
        panel->setActive(true);
}

// The chosen tab's button cannot be pressed again; the others can.
void KycView::markTab(std::string_view name) {
    platform::ui::Node* tabs = tabs_.get();
    if (!tabs) return;
    for (std::size_t i = 0; i < tabs->childCount(); ++i) {
        platform::ui::Node* tab = tabs->child(i);
        if (auto* button = tab->getComponent<platform::ui::Button>())
            button->setInteractable(tab->name() != name);
    }
}

}  // namespace LudoGame
