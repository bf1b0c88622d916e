/*
 * Shows the stakes and player limits of a game in a pop-up. The labels are looked up once on
 * waking and refilled from the given game at each showing, while the name label is rewritten only
 * for a private table.
 */
#include "account/InformationView.h"

#include <string>

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/codec/NumberText.h"

namespace LudoGame {

void InformationView::awake() {
    popUp = dialog::part(node(), "popUp");
    gameName = dialog::label(node(), "gameName");
    entryAmount = dialog::label(node(), "entryAmount");
    winAmount = dialog::label(node(), "winAmount");
    minplayer = dialog::label(node(), "minplayer");
    Maxplayer = dialog::label(node(), "Maxplayer");
    // Screens write the name; until one does it names an online game.
    dialog::setText(gameName, lang::text(lang::Key::online_game));
    // `hide` makes no sound of its own; the click sound comes from the `dialog::onClick` wrapper.
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); });
}

void InformationView::show(const Ludo::model::Game& game, const LocalStore& store) {
    dialog::open(node(), popUp.get());
    dialog::playPopUpSound();
    dialog::setText(entryAmount, platform::codec::floatText(game.maxAmount));
    dialog::setText(winAmount, platform::codec::floatText(game.winAmount));
    dialog::setText(minplayer, std::to_string(game.minPlayer));
    dialog::setText(Maxplayer, std::to_string(game.maxPlayer));
    // Category 1 replaces the name; any other value leaves the label's present text alone.
    if (store.get(Constants::PKeys::roomCategory) == 1)
        dialog::setText(gameName, lang::text(kPrivateTableName));
}

void InformationView::hide() {
    dialog::close(node(), popUp.get());
}

}  // namespace LudoGame
