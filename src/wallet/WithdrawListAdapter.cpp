/*
 * Feeds withdrawal records to a ListView, which asks for rows through the two callbacks set in
 * awake. SetItems stores the records and tells the list how many there are; makeRow builds a row
 * and bind fills it for an index. A press on a row's cancel button comes back out as OnItemClick
 * with the index and the record.
 */
#include "wallet/WithdrawListAdapter.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "wallet/WithdrawRules.h"

namespace LudoGame {

namespace {

constexpr float kRowHeight = 150;
constexpr float kRowSpacing = 12;

// A missing child or label is skipped, so a layout may leave a field out.
void setText(platform::ui::Node& row, std::string_view child, const std::string& text) {
    if (auto* node = row.childNamed(child)) {
        if (auto* label = node->getComponentInChildren<platform::ui::Label>()) label->setText(text);
    }
}

}  // namespace

std::string WithdrawListAdapter::getLastTwoDigit(long long value) {
    return wallet::getLastTwoDigit(value);
}

std::string WithdrawListAdapter::getLastTwoDigit(std::string_view text) {
    return wallet::getLastTwoDigit(text);
}

// Uses the node's ListView if it has one and adds one otherwise. Height and spacing together put
// rows 162 apart.
void WithdrawListAdapter::awake() {
    auto* list = node().getComponent<platform::ui::ListView>();
    if (!list) list = &node().addComponent<platform::ui::ListView>();
    list->setRowHeight(kRowHeight);
    list->setSpacing(kRowSpacing);
    list->setRowFactory(
        [this](platform::ui::Node& content) -> platform::ui::Node& { return makeRow(content); });
    list->setRowBinder([this](platform::ui::Node& row, std::size_t index) { bind(row, index); });
    list_ = platform::ui::Ref<platform::ui::ListView>(list);
}

platform::ui::Node& WithdrawListAdapter::makeRow(platform::ui::Node& content) {
    auto loaded = platform::ui::LayoutLoader().loadFile(rowLayout_, content);
    if (loaded) return **loaded;
    platform::Log::error("withdrawal list: " + loaded.error());
    // The callback must return a node, so a failed layout gives an empty one. bind then finds no
    // labels and no button in it and leaves it blank.
    return content.addChild("row");
}

void WithdrawListAdapter::SetItems(std::vector<ludo::WithdrawModel> items) {
    items_ = std::move(items);
    // Before awake has set list_, the records are only stored and no list is told of them.
    if (auto* list = list_.get()) list->setItemCount(items_.size());
}

void WithdrawListAdapter::bind(platform::ui::Node& row, std::size_t index) {
    if (index >= items_.size()) return;
    const ludo::WithdrawModel& item = items_[index];
    setText(row, "Amount", wallet::amountText(item));
    setText(row, "Status", wallet::statusText(item));
    setText(row, "Date", wallet::dateText(item.createdAt, utcOffsetMinutes_));
    platform::ui::Node* action = row.childNamed("Action");
    platform::ui::Node* cancel = action && action->childCount() > 0 ? action->child(0) : nullptr;
    // A row can be bound again for another record. Its old subscription is dropped before the
    // early returns below, so that a row without a cancellable withdrawal does not keep a click
    // handler for an earlier index.
    cancel_.erase(&row);
    if (!cancel) return;
    const bool pending = wallet::cancellable(item);
    cancel->setActive(pending);
    auto* button = cancel->getComponent<platform::ui::Button>();
    if (!pending || !button) return;
    // The handler holds the index, not the record, and looks it up at the time of the press; an
    // index past the end of a list that has since become shorter is ignored.
    cancel_[&row] = button->onClick.subscribe([this, index] {
        if (index < items_.size()) {
            // A copy, because a listener may call SetItems and replace items_ while the event is
            // still being raised.
            const ludo::WithdrawModel chosen = items_[index];
            OnItemClick.raise(static_cast<int>(index), chosen);
        }
    });
}

}  // namespace LudoGame
