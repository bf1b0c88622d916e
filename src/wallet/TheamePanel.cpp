/*
 * Turns the shop's inventory data into the list of theme rows and writes the player's toggle
 * choice back to the cache. UpdateData keeps the themes and asks for the owned items, then fill
 * clears the old list, lets theameRows decide what each row shows and has addRow build the
 * widgets. The toggle handlers made in addRow end in setPick, and cachedPick reads that same cache
 * entry at the next fill, so the cache carries the choice from one fill to the next. awake has to
 * run first: without a container, fill returns with nothing done.
 */
#include "wallet/TheamePanel.h"

#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"
#include "session/model/RecordJson.h"
#include "wallet/TheameItem.h"

namespace ludo {

namespace ui = platform::ui;
namespace model = Ludo::model;
using LudoGame::CacheService;
using LudoGame::Constants::PKeys::Theame;

namespace {

constexpr float kRowStep = 320;  // a row is 300 high, 20 apart

}  // namespace

void TheamePanel::awake() {
    container = ui::NodeRef(ui::findNode(node(), "container"));
    toggleGroup =
        ui::Ref<ui::BetterToggleGroup>(ui::find<ui::BetterToggleGroup>(node(), "container"));
}

// Without an API the list is filled at once, as if nothing were owned. Otherwise the filling waits
// for the answer, and the themes are copied into the callback because the local vector is gone by
// then.
void TheamePanel::UpdateData(const model::InventoryData& data) {
    std::vector<model::Inventory> themes;
    for (const model::Inventory& item : data.data) {
        if (item.type == model::InventoryType::THEAM) themes.push_back(item);
    }
    if (!services_.api) return fill(themes, {});
    services_.api->getMyInventories(
        [this, alive = std::weak_ptr<int>(alive_), themes](const auto& owned) {
            // The answer can arrive after the panel is destroyed. alive_ dies with the panel, so
            // an expired pointer means that `this` must not be touched.
            if (!alive.expired()) fill(themes, owned);
        });
}

// Walks the container's children instead of keeping a list of its own. Nodes already marked for
// destruction are skipped, so rows of the previous fill are not counted among the new ones.
std::vector<TheameItem*> TheamePanel::rows() const {
    std::vector<TheameItem*> out;
    ui::Node* holder = container.get();
    if (!holder) return out;
    for (std::size_t i = 0; i < holder->childCount(); ++i) {
        ui::Node* child = holder->child(i);
        if (child->destroying()) continue;
        if (auto* row = child->getComponent<TheameItem>()) out.push_back(row);
    }
    return out;
}

// Rebuilds the whole list on each call; no row is reused.
void TheamePanel::fill(const std::vector<model::Inventory>& themes,
                       const std::vector<model::InventoryBuy>& owned) {
    ui::Node* holder = container.get();
    if (!holder) return;
    // The old rows' subscriptions go before their widgets do, and the vector then holds only
    // handlers of the new rows.
    rowHandlers_.clear();
    LudoGame::GameUtil::Clear(holder);
    const TheameRows table = theameRows(themes, owned, cachedPick(), services_.appVersion);
    // Done before the rows are built, so the stored pick already agrees with the table when the
    // toggles are set.
    if (table.clearPick) setPick(std::nullopt);
    for (const TheameRow& row : table.rows) addRow(row);
    // The width stays and the height follows the row count: 3 rows give 3 * 320 = 960. The scroll
    // view is refreshed afterwards, as its content has just changed size.
    holder->setSizeDelta({holder->sizeDelta().x, static_cast<float>(table.rows.size()) * kRowStep});
    if (auto* scroll = holder->getComponentInParent<ui::ScrollView>()) scroll->refresh();
}

void TheamePanel::addRow(const TheameRow& row) {
    ui::Node& holder = *container.get();
    auto built = ui::LayoutLoader().loadFile(services_.itemTemplate, holder);
    if (!built) {
        platform::Log::error("inventory: " + built.error());
        return;
    }
    ui::Node& node = **built;
    // The new node has no TheameItem yet, so rows() counts only the rows before it: the third row
    // gets index 2 and position 640. A row whose template failed to load is not counted, so the
    // next one takes its place.
    const std::size_t index = rows().size();
    node.setName("theame" + std::to_string(row.item.id));
    node.setPosition({0, static_cast<float>(index) * kRowStep});
    auto& item = node.addComponent<TheameItem>();
    if (auto* name = item.nameText.get()) name->setText(row.item.name);
    if (auto* amount = item.amountText.get()) amount->setText(row.amountText);
    if (auto* icon = item.priceIcon.get()) {
        // The icon node is hidden for PriceIcon::None, so the sprite that iconSprite returns for
        // that case is not seen.
        icon->node().setActive(row.icon != PriceIcon::None);
        icon->setSprite(iconSprite(row.icon));
    }
    if (auto* image = item.thumbnail.get();
        image && services_.gameUtil && !services_.downloadInventory.empty()) {
        services_.gameUtil->loadProfile(services_.downloadInventory + row.item.image, image, {});
    }
    if (auto* thumb = item.thumbnailButton.get()) {
        // The handler keeps its own copy of the item, because `row` belongs to a table that is
        // local to fill.
        rowHandlers_.push_back(thumb->onClick.subscribe([this, theme = row.item] {
            stage().playClickSound();
            if (services_.showDetail) services_.showDetail(theme);
        }));
    }
    if (ui::Node* box = item.priceBox.get()) box->setActive(!row.toggleShown);
    ui::Toggle* toggle = item.toggle.get();
    if (!toggle) return;
    toggle->node().setActive(row.toggleShown);
    // A theme that is neither owned nor the default ends here with its price box showing and no
    // toggle handler.
    if (!row.toggleShown) return;
    if (auto* caption = item.caption.get()) caption->setText(row.item.name);
    item.inventoryBuy = row.owned;
    // Set before this row's handler is subscribed, so showing the stored state does not write the
    // pick again.
    toggle->setIsOn(row.on);
    // A group turns its old toggle off when a new one turns on, in either
    // order: only turning on decides the pick.
    if (row.owned) {
        // The owned branch comes first: a default theme that also has an owned record caches that
        // record instead of clearing the pick.
        rowHandlers_.push_back(
            toggle->onValueChanged.subscribe([this, owned = *row.owned](bool on) {
                if (on) setPick(owned);
            }));
    } else if (row.isDefault) {
        rowHandlers_.push_back(toggle->onValueChanged.subscribe([this](bool on) {
            if (on) setPick(std::nullopt);
        }));
    }
}

// A missing entry, an empty one and text that does not parse as an owned record all count as no
// pick.
std::optional<model::InventoryBuy> TheamePanel::cachedPick() const {
    const auto cached = services_.cache.getCache(Theame.key);
    if (!cached || cached->empty()) return std::nullopt;
    auto pick = model::readJson<model::InventoryBuy>(std::string_view(*cached));
    if (!pick) return std::nullopt;
    return std::move(pick).value();
}

// No pick is stored as an empty string, which cachedPick reads back as none.
void TheamePanel::setPick(const std::optional<model::InventoryBuy>& pick) {
    services_.cache.setCache(Theame.key, pick ? model::writeJson(*pick) : std::string(),
                             CacheService::kNeverExpires);
}

std::string TheamePanel::iconSprite(PriceIcon icon) const {
    const char* name = icon == PriceIcon::Ads     ? "adsIcon"
                       : icon == PriceIcon::Coins ? "coinsIcon"
                                                  : "diamondIcon";
    const auto* templateIcon = ui::find<ui::Image>(node(), name);
    return templateIcon ? templateIcon->sprite() : std::string();
}

}  // namespace ludo
