/*
 * Draws the match list from MatchHistory, which lives outside the screen and so carries the
 * matches and the chosen index across a replay. On start the screen either restores that list or
 * fetches, and each change goes through showList, which rebuilds all the rows. A tap stores the
 * row's index in the history and then loads the replay scene. showList also resets the status
 * line, so a caller with something to say must call showStatus after it.
 */
#include "lobby/RecentMatchesView.h"

#include <algorithm>

#include "account/ConstantsScene.h"
#include "account/DialogParts.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "board/FairDiceView.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/MatchSummary.h"

namespace LudoGame {

namespace ui = platform::ui;

namespace {

// An empty name stands for a guest; fetch() relies on that to decide whether to ask at all.
std::string viewerName() {
    const App* app = App::instance;
    return app && app->user() ? app->user()->userName : std::string();
}

void setLabel(ui::Node& row, std::string_view name, std::string_view text) {
    if (auto* label = ui::find<ui::Label>(row, name)) label->setText(std::string(text));
}

}  // namespace

void RecentMatchesView::awake() {
    ui::Node& root = node();
    if (auto* content = ui::findNode(root, "content")) content_ = ui::NodeRef(*content);
    if (auto* retry = ui::findNode(root, "retryButton")) retry_ = ui::NodeRef(*retry);
    status_ = ui::find<ui::Label>(root, "statusText");
    controls_.push_back(dialog::onClick(dialog::button(root, "backButton"), [this] { back(); }));
    controls_.push_back(dialog::onClick(dialog::button(root, "retryButton"), [this] { fetch(); }));
}

void RecentMatchesView::start() {
    // The time scale belongs to the stage's loop rather than to this screen, so a speed set
    // earlier would otherwise carry on here.
    stage().loop().setTimeScale(1);
    // Back from a replay: the list as it was, with no request.
    if (const auto chosen = context_.history.chosenIndex()) {
        // The choice is used up at once, so the next opening from the lobby fetches instead of
        // being taken for a return from a replay.
        context_.history.clearChoice();
        showList();
        if (auto* scroll = ui::find<ui::ScrollView>(node(), "viewport")) {
            // The scroll view has to take in the new content size before a position within it
            // means anything.
            scroll->refresh();
            const float rows = static_cast<float>(context_.history.matches().size());
            // Index over last index: row 3 of 10 gives 3 / 9, about 0.33. With a single row the
            // lower bound of 1 avoids dividing by zero and gives 0.
            const float last = std::max(rows - 1, 1.0f);
            scroll->setVerticalNormalizedPosition(static_cast<float>(*chosen) / last);
        }
        return;
    }
    fetch();
}

void RecentMatchesView::update(const platform::Time&) {
    const bool held = stage().backHeld();
    // Acts on the press, not on the hold. Otherwise the press that closes the dice details would
    // leave for the lobby on the next frame.
    if (held && !backHeld_) {
        auto* details = FairDiceView::instance;
        if (details && details->node().activeSelf()) {
            details->hide();
        } else {
            back();
        }
    }
    backHeld_ = held;
}

void RecentMatchesView::fetch() {
    // A guest gets the notice and no request is sent.
    if (viewerName().empty()) {
        showList();
        showStatus(kGuest, false);
        return;
    }
    showList();
    // Rows already known stay readable during a refresh; the loading text is for an empty screen.
    if (context_.history.matches().empty()) showStatus(kLoading, false);
    // The answer may come after the screen is gone, so the callback holds a reference that can be
    // checked rather than `this`.
    ui::Ref<RecentMatchesView> self(*this);
    context_.history.fetch([self](const platform::Status& fetched) {
        RecentMatchesView* view = self.get();
        if (!view) return;
        // Redrawn on failure too, which clears the loading text; the error must therefore be shown
        // after this.
        view->showList();
        if (fetched) return;
        if (view->context_.history.matches().empty()) {
            view->showStatus(fetched.error(), true);
        } else if (MessageView::instance) {
            MessageView::instance->show(fetched.error());
        }
    });
}

void RecentMatchesView::showStatus(std::string_view text, bool retry) {
    if (auto* status = status_.get()) {
        status->setText(std::string(text));
        status->node().setActive(!text.empty());
    }
    if (auto* button = retry_.get()) button->setActive(retry);
}

void RecentMatchesView::showList() {
    ui::Node* content = content_.get();
    if (!content) return;
    // The taps belong to the rows about to be destroyed and carry indexes into the old list.
    rowTaps_.clear();
    // Counting upwards works because a destroyed child keeps its place for the moment; rows()
    // filters out such children.
    for (std::size_t i = 0; i < content->childCount(); ++i) content->child(i)->destroy();
    const auto& matches = context_.history.matches();
    const std::string viewer = viewerName();
    // Before the first answer an empty list means "not known yet", so the no-matches text waits
    // for fetched().
    showStatus(context_.history.fetched() && matches.empty() ? kNone : "", false);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        auto loaded = ui::LayoutLoader().loadFile(context_.rowLayout, *content);
        if (!loaded) {
            platform::Log::error("recent matches: " + loaded.error());
            break;
        }
        ui::Node& row = **loaded;
        // Rows are placed by hand at a fixed pitch: row 2 sits at 2 * 270 = 540.
        row.setPosition({0, static_cast<float>(i) * kRowPitch});
        const RecentMatch& match = matches[i];
        ui::Node* fairDice = ui::findNode(row, "fairDice");
        auto* button = row.getComponent<ui::Button>();
        // An unreadable match still takes a row, with its date, room name and the problem, but
        // cannot be tapped. Keeping it in place keeps row numbers equal to match indexes.
        if (!match.record) {
            setLabel(row, "date", localDateText(match.endedAt));
            setLabel(row, "mode", match.roomName);
            if (fairDice) {
                FairDiceView::bindLine(
                    *fairDice, {std::string(kUnreadable), kFairDiceWarning, {match.problem}},
                    rowTaps_);
            }
            if (button) button->setInteractable(false);
            if (auto* hint = ui::findNode(row, "replayHint")) hint->setActive(false);
            continue;
        }
        const MatchSummary summary = summarize(*match.record, viewer);
        setLabel(row, "date", summary.date);
        setLabel(row, "result", summary.result);
        setLabel(row, "mode", summary.mode);
        setLabel(row, "players", summary.players);
        if (fairDice) FairDiceView::bindLine(*fairDice, fairDiceLine(match.dice), rowTaps_);
        if (button) {
            // The index is enough, because each redraw replaces the taps together with the rows.
            rowTaps_.push_back(button->onClick.subscribe([this, i] {
                stage().playClickSound();
                openReplay(i);
            }));
        }
    }
    // The scroll view pins its content to one corner: the width is the view's.
    const float width = content->parent() ? content->parent()->size().x : 0;
    // Five matches make the content 5 * 270 = 1350 high, which is what the scroll range is worked
    // out from.
    content->setSizeDelta({width, static_cast<float>(matches.size()) * kRowPitch});
    if (auto* scroll = ui::find<ui::ScrollView>(node(), "viewport")) scroll->refresh();
}

void RecentMatchesView::openReplay(std::size_t index) {
    // Chosen before the load, which is given only a scene name. The history decides whether the
    // index is valid, hence the check that follows.
    context_.history.choose(index);
    if (!context_.history.chosen()) return;
    if (auto loaded = context_.scenes.load(Constants::Scene::REPLAY_SCENE); !loaded) {
        // A choice left behind after a failed load would make the next start() look like a return
        // from a replay.
        context_.history.clearChoice();
        platform::Log::error("replay: " + loaded.error());
        if (MessageView::instance)
            MessageView::instance->show(lang::text(lang::Key::replay_cannot_open));
    }
}

void RecentMatchesView::back() {
    (void)context_.scenes.load(Constants::Scene::LOBBY_SCENE);
}

std::vector<ui::Node*> RecentMatchesView::rows() const {
    std::vector<ui::Node*> out;
    // Just after a redraw the old rows may still be children beside the new ones, so those being
    // destroyed are left out.
    if (ui::Node* content = content_.get())
        for (std::size_t i = 0; i < content->childCount(); ++i)
            if (!content->child(i)->destroying()) out.push_back(content->child(i));
    return out;
}

platform::scene::SceneBuilder buildRecentMatchesScene(platform::scene::SceneManager& scenes,
                                                      MatchHistory& history,
                                                      std::filesystem::path layoutFolder) {
    // The builder can run long after this function returns: `scenes` and `history` are held by
    // reference and must outlive it, while the folder is copied.
    return [&scenes, &history, layoutFolder](ui::Node& sceneRoot) -> platform::Status {
        ui::LayoutLoader loader;
        auto root = loader.loadFile(layoutFolder / "lobby" / "recentMatches.json", sceneRoot);
        if (!root) return platform::Error{root.error()};
        // Loaded under the screen's root after its other children, so the details lie over the
        // list. Either layout failing ends the build with that error, before any component is
        // added.
        auto details = loader.loadFile(layoutFolder / "board" / "fairDice.json", **root);
        if (!details) return platform::Error{details.error()};
        (*details)->addComponent<FairDiceView>();
        (*root)->addComponent<RecentMatchesView>(RecentMatchesView::Context{
            scenes, history, layoutFolder / "lobby" / "recentMatchRow.json"});
        return platform::success();
    };
}

}  // namespace LudoGame
