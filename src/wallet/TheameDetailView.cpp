/*
 * Shows one theme and carries its purchase through. show stores the theme and fills the labels,
 * buy asks for confirmation, and purchase posts the request and handles success and failure
 * through one shared ending. The callbacks check alive_ before touching the view, because an
 * answer may come after it is gone.
 */
#include "wallet/TheameDetailView.h"

#include "account/ConfirmView.h"
#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "platform/codec/NumberText.h"
#include "platform/ui/Find.h"
#include "session/model/RecordJson.h"

namespace ludo {

namespace dialog = LudoGame::dialog;
namespace model = Ludo::model;
using LudoGame::ConfirmView;
using LudoGame::LoaderView;
using LudoGame::MessageView;

namespace {

// Looks the value up among the enumerators; one that is not listed gives an empty text.
std::string_view typeName(model::InventoryType type) {
    for (const auto& e : model::enumerators(type)) {
        if (e.value == type) return e.name;
    }
    return "";
}

}  // namespace

void TheameDetailView::awake() {
    Singleton::awake();
    popUp_ = dialog::part(node(), "popUp");
    titleText = dialog::label(node(), "titleText");
    thumbnail = platform::ui::Ref<platform::ui::Image>(
        platform::ui::find<platform::ui::Image>(node(), "thumbnail"));
    priceText = dialog::label(node(), "priceText");
    validityText = dialog::label(node(), "validityText");
    buyButton = dialog::part(node(), "buyButton");
    buy_ = dialog::onClick(dialog::button(node(), "buyButton"), [this] { buy(); });
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); });
}

void TheameDetailView::show(const model::Inventory& theme) {
    item = theme;
    dialog::setText(titleText, theme.name);
    dialog::setText(priceText, platform::codec::doubleText(theme.amount));
    // A theme with 0 or fewer days shows no validity text, which also clears what the previous
    // theme left there.
    dialog::setText(validityText, theme.expireDays > 0
                                      ? "for " + std::to_string(theme.expireDays) + " day's"
                                      : std::string());
    // A free theme, with an amount of 0, has its buy button hidden.
    if (platform::ui::Node* b = buyButton.get()) b->setActive(theme.amount > 0);
    // The picture's address is the configured prefix joined with the theme's image name, so
    // without a prefix nothing is loaded.
    if (auto* image = thumbnail.get();
        image && services_.gameUtil && !services_.downloadInventory.empty()) {
        services_.gameUtil->loadProfile(services_.downloadInventory + theme.image, image, {});
    }
    dialog::playPopUpSound();
    dialog::open(node(), popUp_.get());
}

void TheameDetailView::hide() {
    node().setActive(false);
}

void TheameDetailView::buy() {
    if (!item || !ConfirmView::instance) return;
    // The question keeps its own copy, so a later show that replaces item cannot change which
    // theme is bought.
    const model::Inventory theme = *item;
    ConfirmView::instance->show(
        "Do you want to buy " + theme.name + " " + std::string(typeName(theme.type)), kBuyTitle,
        [this, theme, alive = std::weak_ptr<int>(alive_)] {
            // The question is closed first, before purchase raises the waiting overlay.
            if (ConfirmView::instance) ConfirmView::instance->hide();
            if (!alive.expired()) purchase(theme);
        },
        [] {
            if (ConfirmView::instance) ConfirmView::instance->hide();
        });
}

void TheameDetailView::purchase(const model::Inventory& theme) {
    if (!services_.api) return;
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    // Both reply handlers hold a copy of this ending, since the answer may come after purchase has
    // returned.
    const auto done = [this, alive = std::weak_ptr<int>(alive_)](std::string_view message) {
        if (alive.expired()) return;
        if (MessageView::instance && !message.empty()) MessageView::instance->show(message);
        if (services_.purchased) services_.purchased();
        if (LoaderView::instance) LoaderView::instance->hide();
        hide();
    };
    // A reply without a message becomes an empty text, for which no message box is shown; a failed
    // request shows kNoAnswer.
    services_.api->buyInventory(
        theme.id, [done](const model::ApiBase& reply) { done(reply.message.value_or("")); },
        [done](const std::string&) { done(kNoAnswer); });
}

}  // namespace ludo
