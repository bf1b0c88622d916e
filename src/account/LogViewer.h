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
//
// Lines are drawn in the monospaced font, so that the viewer knows how many
// characters fit across the list: a line is broken at its own line breaks
// and wrapped at that many characters (at a space where one is near), and
// its row is as tall as its pieces, so no text runs past the right edge or
// over the next line. Added to the root of its layout (shell/reporter.json:
// "content", the node the lines go under, inside a scroll view, and
// "closeButton"). Main thread only (except the sink).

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
    static constexpr float kFontSize = 26;
    // Height of one printed line; the font's own line spacing is 1.16 em.
    static constexpr float kLineHeight = 34;
    // DejaVu Sans Mono's advance: every character is 0.602 em wide.
    static constexpr float kCharWidth = kFontSize * 0.6021f;
    static constexpr float kMargin = 16;

    // The lines shown, oldest first, each as printed (its pieces joined by
    // line breaks).
    std::vector<LogLine> lines() const;
    // How many characters fit across the list.
    std::size_t columns() const;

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
