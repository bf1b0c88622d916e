#pragma once
// The calls of the screens whose own screens or services are not built yet,
// in one table: each entry names the call and what will answer it. The
// app's hooks send such a call to `PendingHooks::report`, which logs
// "<call>: not available yet (<what will answer it>)" and, for a call a
// player makes by pressing something (while the stage handles a click),
// shows "Coming soon" in the message dialog, so no button of the app
// silently does nothing while the calls screens make on their own stay
// quiet. The app's wiring
// test calls every hook and checks that exactly the calls of this table
// arrive here; whoever builds a screen removes its entries. Main thread only.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account/lang/TextKeys.h"
#include "platform/ui/Stage.h"

namespace app {

enum class PendingNotice {
    Shown,  // asked for by a click: the message dialog says so
    Quiet,  // never shown (ads, analytics, sign-in state): only logged
};

struct PendingHook {
    std::string_view call;     // "<hooks class>::<call>"
    std::string_view boundBy;  // the screen or service that will answer it
    PendingNotice notice;
};

inline constexpr lang::Key kComingSoon = lang::Key::coming_soon;

inline constexpr PendingHook kPendingHooks[] = {
    // board
    // lobby
    {"LobbyHooks::logEvent", "the analytics service", PendingNotice::Quiet},
};

// The entry of `call`; nullptr when the table has none.
const PendingHook* findPendingHook(std::string_view call);

class PendingHooks {
  public:
    // `stage` tells whether a click is being handled; none: never shown.
    explicit PendingHooks(const platform::ui::Stage* stage) : stage_(stage) {}

    // Logs the call and shows the notice its entry asks for. A call the
    // table does not name is logged as an error.
    void report(std::string_view call);
    // Every call reported so far, each once, in the order of its first report.
    const std::vector<std::string>& reported() const { return reported_; }

  private:
    const platform::ui::Stage* stage_;
    std::vector<std::string> reported_;
};

}  // namespace app
