#pragma once
// The recent-matches screen (scene "RecentMatches"): the player's latest
// finished online matches, one row each with when it ended, the mode, the
// players, how it went for them and the record's dice check (a tap on the
// check opens its details); a tap on a row opens the replay of that match.
// Opened from the lobby it asks the web server for the list; back from a
// replay it shows the list it had without asking, so a replay and the way
// back work offline. Loading, an empty list, a guest and a failed request
// (with the reason and "Try again") are said in place; a failed refresh of
// a list already shown says why in the message dialog. Back (its button or
// the back key) returns to the lobby.
//
// A component on the root of lobby/recentMatches.json ("backButton",
// "viewport" with its scroll "content", "statusText", "retryButton"); rows
// from lobby/recentMatchRow.json ("date", "result", "mode", "players",
// "fairDice" with "caption"). One at a time (`instance`). Main thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/MatchHistory.h"

namespace LudoGame {

class RecentMatchesView : public platform::ui::Component {
  public:
    static inline RecentMatchesView* instance = nullptr;

    static constexpr std::string_view kLoading = "Loading your matches…";
    static constexpr std::string_view kNone =
        "No finished online matches yet.\nPlay an online game and it will be here.";
    static constexpr std::string_view kGuest = "Log in to see your recent matches.";
    static constexpr std::string_view kUnreadable = "This match's record cannot be read.";
    static constexpr float kRowPitch = 270;

    struct Context {
        platform::scene::SceneManager& scenes;
        MatchHistory& history;
        std::filesystem::path rowLayout;  // lobby/recentMatchRow.json
    };

    explicit RecentMatchesView(Context context) : context_(std::move(context)) {}

    // Asks the web server for the list again.
    void fetch();
    // Opens the replay of row `index`.
    void openReplay(std::size_t index);
    void back();
    // The rows shown, in order.
    std::vector<platform::ui::Node*> rows() const;

  protected:
    void awake() override;
    void start() override;
    void update(const platform::Time& time) override;

  private:
    void showList();
    void showStatus(std::string_view text, bool retry);

    Context context_;
    platform::ui::InstanceSlot<RecentMatchesView> slot_{this};
    platform::ui::NodeRef content_;
    platform::ui::NodeRef retry_;
    platform::ui::Ref<platform::ui::Label> status_;
    std::vector<platform::Subscription> controls_;
    std::vector<platform::Subscription> rowTaps_;
    bool backHeld_ = false;
};

// Builds the scene: the screen, its rows' layout and the dice-check details
// (board/fairDice.json) over it, from `layoutFolder` (holds lobby/ and board/).
platform::scene::SceneBuilder buildRecentMatchesScene(platform::scene::SceneManager& scenes,
                                                      MatchHistory& history,
                                                      std::filesystem::path layoutFolder);

}  // namespace LudoGame
