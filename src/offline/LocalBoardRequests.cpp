/*
 * Passes the board's leave request to the live offline engine, if any.
 */
#include "offline/LocalBoardRequests.h"

#include "offline/LocalBoardView.h"

namespace LudoGame {

void LocalBoardRequests::leaveRoom(const std::string&) {
    if (auto* engine = LocalBoardView::instance) engine->leave();
}

}  // namespace LudoGame
