/*
 * Fills a carousel with the game modes and turns a click on a cell into a lobby action. The
 * controller hands its items to `UpdateData`, which rebuilds the cells; the base class then calls
 * `bindCell` once for each new cell and `positionCell` as the strip moves. A click travels back
 * from index to item to `GameTypeController::play`.
 */
#include "lobby/GameTypeScrollView.h"

#include "account/lang/TextLocalization.h"
#include "platform/ui/Find.h"

namespace LudoGame {

using platform::ui::Ref;

void GameTypeCell::awake() {
    // The base finds the animator and image that `UpdatePosition` and `UpdateContent` use.
    CarouselCell::awake();
    title = platform::ui::NodeRef(platform::ui::findNode(node(), "title"));
}

lang::Key GameTypeCell::titleOf(LobbyView::GameType type) {
    using T = LobbyView::GameType;
    switch (type) {
        case T::Computer:
            return lang::Key::vs_computer;
        case T::Local:
            return lang::Key::local_multiplayer;
        case T::Classic:
            return lang::Key::classic;
        case T::ClassicFriend:
            return lang::Key::play_with_friend;
        case T::Turbo:
        // Both turbo modes share the title returned after the switch.
        case T::TurboFriend:
            break;
    }
    return lang::Key::turbo;
}

void GameTypeCell::UpdateContent(const GameTypeItem& item) {
    if (platform::ui::Image* i = image.get()) i->setSprite(item.sprite);
    platform::ui::Node* name = title.get();
    if (!name) return;
    auto* text = name->getComponent<lang::TextLocalization>();
    if (!text) text = &name->addComponent<lang::TextLocalization>(titleOf(item.gameType));
    // The key is written even when the component was there before, since it may hold another
    // title; `refresh` follows so that the label takes up the new key.
    text->key = std::string(lang::keyName(titleOf(item.gameType)));
    text->refresh();
}

void GameTypeCell::UpdatePosition(float position) {
    playAt(stateName, layerName, position);
}

void GameTypeScrollView::UpdateData(std::vector<GameTypeItem> items) {
    // The items must be in place first, because `rebuildCells` calls `bindCell`, which reads them
    // by index.
    items_ = std::move(items);
    rebuildCells(static_cast<int>(items_.size()));
}

void GameTypeScrollView::bindCell(platform::ui::Node& cell, int index) {
    cell.addComponent<GameTypeCell>().UpdateContent(items_[static_cast<std::size_t>(index)]);
}

void GameTypeScrollView::positionCell(platform::ui::Node& cell, int, float position) {
    if (auto* c = cell.getComponent<GameTypeCell>()) c->UpdatePosition(position);
}

void GameTypeScrollView::onClick(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    if (onItemClicked) onItemClicked(items_[static_cast<std::size_t>(index)]);
}

void GameTypeController::start() {
    GameTypeScrollView* view = gameTypeScrollView.get();
    // Without an assigned view, one on the controller's own node is used and then kept in the
    // field.
    if (!view) view = node().getComponent<GameTypeScrollView>();
    if (!view) return;
    gameTypeScrollView = Ref<GameTypeScrollView>(*view);
    using T = LobbyView::GameType;
    // Captures nothing, so the handler does not depend on the controller still existing.
    view->onItemClicked = [](const GameTypeItem& item) { play(item.gameType); };
    view->UpdateData({{computerSprite, T::Computer},
                      {localSprite, T::Local},
                      {classicSprite, T::Classic},
                      {classicFriendSprite, T::ClassicFriend},
                      {turboSprite, T::Turbo}});
}

void GameTypeController::play(LobbyView::GameType type) {
    LobbyView* lobby = LobbyView::instance;
    if (!lobby) return;
    using T = LobbyView::GameType;
    switch (type) {
        case T::Computer:
            lobby->playWithComputerClick();
            break;
        case T::Local:
            lobby->playNpassClick();
            break;
        case T::Classic:
            lobby->playClassicClick();
            break;
        case T::ClassicFriend:
            lobby->playClassicFriendClick();
            break;
        case T::Turbo:
            lobby->playTurboOnlineClick();
            break;
        // Has no cell in the list above and leads to no action.
        case T::TurboFriend:
            break;
    }
}

}  // namespace LudoGame
