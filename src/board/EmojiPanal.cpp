/*
 * Fills a grid with one item per emoji from a list that the hooks hand to a callback. A load
 * empties the grid and raises a counter; the callback compares that counter before adding items,
 * so an answer to an earlier load changes nothing. Each item gets its cell, price and tap first,
 * and a second callback sets its picture and makes it active. Both callbacks look their target up
 * again through a reference and stop when it is gone.
 */
#include "board/EmojiPanal.h"

#include <cmath>

#include "board/BoardHooks.h"
#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame {

namespace ui = platform::ui;
using Ludo::model::InventoryPayType;

void EmojiPanal::awake() {
    container = ui::NodeRef(ui::findNode(node(), "container"));
    scroll_ = ui::Ref<ui::ScrollView>(ui::find<ui::ScrollView>(node(), "emojiScroll"));
}

bool EmojiPanal::paid(const Emoji& emoji) {
    // An amount of 0 makes an emoji free whatever its pay type, and so does a pay type other than
    // these two whatever its amount.
    return emoji.amount > 0 &&
           (emoji.payType == InventoryPayType::COIN || emoji.payType == InventoryPayType::DIAMOND);
}

std::string EmojiPanal::priceText(const Emoji& emoji) {
    return paid(emoji) ? platform::codec::floatText(static_cast<float>(emoji.amount)) : "Free";
}

void EmojiPanal::loadAndUpdateEmojiFromApi() {
    // If a second load starts while the first still waits, the counter goes from 1 to 2, and the
    // first answer, still carrying 1, is dropped.
    const int generation = ++generation_;
    taps_.clear();
    items.clear();
    if (ui::Node* c = container.get()) {
        for (std::size_t i = 0; i < c->childCount(); ++i) c->child(i)->destroy();
    }
    ui::Ref<EmojiPanal> self(*this);
    hooks_.getEmojies([self, generation](const std::vector<Emoji>& list) {
        EmojiPanal* panel = self.get();
        if (!panel || panel->generation_ != generation) return;
        for (std::size_t i = 0; i < list.size(); ++i) panel->addItem(list[i], i);
        if (ui::Node* c = panel->container.get()) {
            // Rounds up to whole rows: 9 emojis give (9 + 3) / 4 = 3 rows, 810 high. The container
            // is never made lower than it already is.
            const auto rows = (list.size() + kColumns - 1) / kColumns;
            c->setSizeDelta({c->size().x, std::max(c->size().y, kItemHeight * rows)});
        }
        if (auto* scroll = panel->scroll_.get()) scroll->refresh();
    });
}

void EmojiPanal::addItem(const Emoji& emoji, std::size_t index) {
    ui::Node* c = container.get();
    if (!c) return;
    auto built = ui::LayoutLoader().loadFile(itemLayout_, *c);
    if (!built) {
        platform::Log::error("emoji: " + built.error());
        return;
    }
    ui::Node& item = **built;
    // The cell follows from the place in the list: index 6 lands in column 2 of row 1, at (470,
    // 270). An item whose layout failed to load leaves its cell empty.
    item.setPosition({static_cast<float>(index % kColumns) * kItemWidth,
                      static_cast<float>(index / kColumns) * kItemHeight});
    EmojiItem entry{ui::NodeRef(item), ui::Ref<ui::Label>(ui::find<ui::Label>(item, "amountText")),
                    emoji};
    if (auto* amount = entry.amountText.get()) {
        amount->setText(priceText(emoji));
        // A free one's word takes the whole price pill.
        if (!paid(emoji) && amount->node().parent()) {
            amount->node().setPosition({0, 0});
            amount->node().setSizeDelta(amount->node().parent()->size());
        }
    }
    if (auto* icon = ui::find<ui::Image>(item, "payIcon")) {
        icon->node().setActive(paid(emoji));
        icon->setSprite(emoji.payType == InventoryPayType::DIAMOND ? "Ui/diamond" : "Ui/coin");
    }
    if (auto* button = item.getComponent<ui::Button>()) {
        // The handler holds its own copy of the emoji, so it does not depend on the entry in
        // items.
        taps_.push_back(button->onClick.subscribe([this, emoji] {
            if (clicked_) clicked_(emoji);
        }));
    }
    items.push_back(entry);
    ui::NodeRef ref(item);
    hooks_.loadEmoji(emoji.prefabId, [ref](std::string sprite) {
        ui::Node* shown = ref.get();
        if (!shown) return;
        if (auto* holder = ui::find<ui::Image>(*shown, "holder")) {
            holder->setSprite(sprite);
            holder->node().setSizeDelta({kPictureSize, kPictureSize});
        }
        shown->setName(sprite);
        shown->setActive(true);
    });
}

}  // namespace LudoGame
