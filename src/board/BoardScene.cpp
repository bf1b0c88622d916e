/*
 * Turns layout files into a running board. All layouts are loaded first, the board, then its
 * seats, then the end screens, and only after that are components added, so a failed load returns
 * its error before any of these controllers exists. BoardView is added ahead of the screens
 * because four of them take a reference to it. The scene builder wraps the same work and reduces
 * the result to a status.
 */
#include "board/BoardScene.h"

#include "account/lang/LanguageController.h"
#include "board/EndScreens.h"
#include "board/FairDiceView.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame::board {

namespace ui = platform::ui;

platform::Result<BoardView*> buildBoard(ui::Node& sceneRoot, const BoardContext& context) {
    ui::LayoutLoader loader;
    const auto& dir = context.layoutFolder;
    auto root = loader.loadFile(dir / "board.json", sceneRoot);
    if (!root) return platform::Error{root.error()};
    for (int s = 0; s < 4; ++s) {
        ui::Node* holder = ui::findNode(**root, "seat" + std::to_string(s));
        if (!holder) return platform::Error{"board.json: no seat" + std::to_string(s)};
        auto seat = loader.loadFile(dir / "seat.json", *holder);
        if (!seat) return platform::Error{seat.error()};
        // The seat's own name until a player record names it.
        if (auto* name = ui::find<ui::Label>(**seat, "playerName")) {
            name->setText(lang::format(lang::Key::player_n, {std::to_string(s + 1)}));
        }
    }
    // Filled in the order of the file names below. The indexes 0 to 4 further down count on that
    // order, so a file inserted in the middle would put components on the wrong screens.
    std::vector<ui::Node*> screens;
    for (const char* file : {"congratulation.json", "lose.json", "disconnect.json",
                             "requirePlayerNotFound.json", "fairDice.json"}) {
        auto screen = loader.loadFile(dir / file, **root);
        if (!screen) return platform::Error{screen.error()};
        screens.push_back(*screen);
    }
    // The seats have to be loaded by now: BoardView takes the first child of each seat holder as
    // the seat when it creates its PlayerViews.
    auto& view = (*root)->addComponent<BoardView>(context);
    screens[0]->addComponent<CongratulationView>(view);
    screens[1]->addComponent<LoseView>(view);
    screens[2]->addComponent<DisconnectView>(view);
    screens[3]->addComponent<RequirePlayerNotFoundView>(view);
    screens[4]->addComponent<FairDiceView>();
    return &view;
}

platform::scene::SceneBuilder buildBoardScene(std::function<BoardContext()> makeContext) {
    return [makeContext = std::move(makeContext)](ui::Node& sceneRoot) -> platform::Status {
        auto built = buildBoard(sceneRoot, makeContext());
        if (!built) return platform::Error{built.error()};
        return platform::success();
    };
}

}  // namespace LudoGame::board
