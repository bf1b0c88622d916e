/*
 * Finds the parts of a theme row by name when the component awakes and keeps them in public refs
 * for other code to fill.
 */
#include "wallet/TheameItem.h"

#include "platform/ui/Find.h"

namespace ludo {

namespace ui = platform::ui;

void TheameItem::awake() {
    nameText = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "nameText"));
    thumbnail = ui::Ref<ui::Image>(ui::find<ui::Image>(node(), "thumbnail"));
    // The same node is looked up twice, as the picture and as the button that takes its clicks.
    thumbnailButton = ui::Ref<ui::Button>(ui::find<ui::Button>(node(), "thumbnail"));
    priceBox = ui::NodeRef(ui::findNode(node(), "priceBox"));
    priceIcon = ui::Ref<ui::Image>(ui::find<ui::Image>(node(), "priceIcon"));
    amountText = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "amountText"));
    toggle = ui::Ref<ui::Toggle>(ui::find<ui::Toggle>(node(), "toggle"));
    caption = ui::Ref<ui::Label>(ui::find<ui::Label>(node(), "caption"));
}

}  // namespace ludo
