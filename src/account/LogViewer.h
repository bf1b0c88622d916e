#pragma once
// The in-app log viewer (the session manager's `reporter`): a panel listing
// the latest log lines. Logging is switched on exactly while the viewer is
// active: showing it enables `platform::Log` and makes itself the sink,
// hiding or destroying it disables logging and gives the sink back.
//
// Lines may come from any thread; they wait in a locked queue and are added
// to the list in the viewer's update, on the main thread. A line's colour is
// that of its first "<color='#rrggbb'>" markup (see `Log::color`), or its
// level's; the markup itself is not shown. At most `kMaxLines` lines stay.
// Added to the root of its layout (shell/reporter.json: "content", the node
// the lines go under, inside a scroll view, and "closeButton").
// Main thread only (except the sink).

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

struct LogLine {
    std::string text;  // without markup
    platform::ui::Color color;
};

// A log line as the viewer shows it.
LogLine parseLogLine(platform::Log::Level level, std::string_view line);

class LogViewer : public platform::ui::Component {
  public:
    static constexpr std::size_t kMaxLines = 200;
    static constexpr float kLineHeight = 40;

    // The lines shown, oldest first.
    std::vector<LogLine> lines() const;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update(const platform::Time& time) override;

  private:
    struct Inbox {
        std::mutex mutex;
        std::vector<LogLine> lines;
    };
    void addLine(LogLine line);
    void layOut();

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    platform::ui::NodeRef content_;
    std::vector<platform::ui::NodeRef> rows_;
    platform::Subscription close_;
};

}  // namespace LudoGame
