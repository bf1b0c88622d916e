/*
 * Assembles a board that plays back a recorded match without a server. The returned builder takes
 * the chosen match, writes the board's settings into a private in-memory store, builds the board
 * with that store and the replay's requests, and lays the controls over it. ReplayView is added
 * last, as it needs both the board and the controls. A missing match, or a failure to build the
 * board or load the controls, ends the build with an error.
 */
#include "board/ReplayScene.h"

#include <memory>

#include "board/BoardScene.h"
#include "platform/core/Log.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/MatchSummary.h"

namespace LudoGame::board {

namespace ui = platform::ui;
namespace PKeys = Constants::PKeys;
namespace LocalKeys = Constants::LocalKeys;

namespace {

// What the replay board keeps instead of the player's preferences.
struct ReplayBoardServices {
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    // Built from the two members above, so it must stay declared after them: members are
    // initialised in the order of declaration.
    LocalStore store{*preferences, credentials};
};

constexpr const char* kColourToggles[4] = {"RedPinToggle", "GreenPinToggle", "YellowPinToggle",
                                           "BluePinToggle"};

std::string viewerName() {
    const App* app = App::instance;
    return app && app->user() ? app->user()->userName : std::string();
}

}  // namespace

void ReplayRequests::refuse(std::string_view request) {
    platform::Log::error("replay board: " + std::string(request) +
                         " not sent: a replay is offline");
}

void prepareReplayStore(LocalStore& store, const fairplay::MatchRecord& record,
                        std::string_view viewer) {
    int place = 0;
    // A viewer recorded at pos 2 gets "YellowPinToggle". An empty viewer name and bots' seats are
    // passed over, which leaves place 0, and the mask keeps the index within the four toggles.
    for (const auto& seat : record.seats)
        if (!viewer.empty() && !seat.bot && seat.userName == viewer) place = seat.pos & 3;
    // A record without seats falls back on the game's maxPlayer, raised to at least 2, so the
    // toggle chosen below still fits a board.
    const std::size_t players = record.seats.empty()
                                    ? static_cast<std::size_t>(std::max(record.game.maxPlayer, 2))
                                    : record.seats.size();
    store.set(LocalKeys::pinColor, kColourToggles[place]);
    store.set(LocalKeys::PlayerType, players >= 4   ? "4playerToggle"
                                     : players == 3 ? "3playerToggle"
                                                    : "2playerToggle");
    store.set(PKeys::ONLINE_PLAYER, 1);
    store.set(PKeys::MULTI_PLAYER, 0);
    store.set(PKeys::RECONNECT, 0);
    store.set(PKeys::ROOM_NAME, record.room);
    store.set(PKeys::roomCategory, record.category);
}

platform::scene::SceneBuilder buildReplayScene(ReplaySetup setup) {
    // Held by shared pointer, so copies of the builder use one store, and it lives as long as any
    // of them does.
    auto services = std::make_shared<ReplayBoardServices>();
    return [setup = std::move(setup), services](ui::Node& sceneRoot) -> platform::Status {
        const RecentMatch* chosen = setup.history.chosen();
        if (!chosen || !chosen->record) return platform::Error{"replay: no match chosen"};
        const fairplay::MatchRecord& record = *chosen->record;
        const std::string viewer = viewerName();
        // Runs before buildBoard, and on each run of the builder, so the settings an earlier match
        // left in the shared store are overwritten.
        prepareReplayStore(services->store, record, viewer);

        const BoardContext app = setup.makeContext();
        BoardContext context{app.loop,       app.stage,    app.tweens,      services->store,
                             setup.requests, app.geometry, app.layoutFolder};
        context.hooks = app.hooks;
        context.scenes = app.scenes;
        context.gameUtil = app.gameUtil;
        context.mode = BoardMode::Replay;
        auto board = buildBoard(sceneRoot, context);
        if (!board) return platform::Error{board.error()};

        auto controls =
            ui::LayoutLoader().loadFile(app.layoutFolder / "replay.json", (*board)->node());
        if (!controls) return platform::Error{controls.error()};
        // The replay's controls take the way back; the board's settings and
        // the game's information belong to a live match.
        ui::Node& boardRoot = (*board)->node();
        // Only the board's direct children are checked, so a button of the same name inside the
        // controls stays visible; the pointer test spares the controls' own root.
        for (std::size_t i = 0; i < boardRoot.childCount(); ++i) {
            ui::Node& part = *boardRoot.child(i);
            for (const char* name : {"backButton", "settingButton", "infoButton", "GameImage"})
                if (part.name() == name && &part != *controls) part.setActive(false);
        }
        // The details of the dice check open over the controls.
        if (auto* details = ui::findNode((*board)->node(), "FairDiceView"))
            details->setAsLastSibling();

        const MatchSummary summary = summarize(record, viewer);
        (*controls)->addComponent<ReplayView>(
            **board,
            ReplayView::Match{record, chosen->dice, summary.mode,
                              summary.date + " · " + summary.result},
            setup.exits);
        return platform::success();
    };
}

}  // namespace LudoGame::board
