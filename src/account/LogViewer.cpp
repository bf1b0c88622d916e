/*
 * Turns log calls from any thread into rows of a scrolling list. The sink set in `onEnable` parses
 * each line and puts it in the shared inbox; `update` takes the whole batch out on the main
 * thread, adds a label for each line and then stacks all rows anew. The inbox is the only state
 * shared between threads and is touched only under its mutex. Wrapping happens before a label is
 * made, since the row heights are counted from the line breaks in its text.
 */
#include "account/LogViewer.h"

#include <algorithm>

#include "account/DialogParts.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace LudoGame {

using platform::Log;
using platform::ui::Color;

namespace {

// The colour of a line without colour markup of its own; Info shares the final return with any
// value outside the three cases.
Color levelColor(Log::Level level) {
    switch (level) {
        case Log::Level::Warning:
            return Color::rgb8(0xFF, 0xC6, 0x1A);
        case Log::Level::Error:
            return Color::rgb8(0xFF, 0x5A, 0x5F);
        case Log::Level::Info:
            break;
    }
    return Color::rgb8(0xE8, 0xE0, 0xFF);
}

// The number of bytes of the UTF-8 character at `at`; a byte that does not
// start a whole character counts as one.
std::size_t charLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte tells the length: 0xE0 starts three bytes, 0xC3 two. ASCII and stray
    // continuation bytes (0x80 to 0xBF) give 1, so the caller always moves forward.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// `text` as printed lines of at most `columns` characters: broken at its own
// line breaks, and wrapped at the last space of a line's second half, or
// else in the middle of a word.
std::string wrapped(std::string_view text, std::size_t columns) {
    // `columns` must not be 0, as it divides here; `LogViewer::columns` returns at least 1.
    std::string out;
    out.reserve(text.size() + text.size() / columns);
    std::size_t count = 0;                  // characters on the current printed line
    std::size_t space = std::string::npos;  // the last space on it, in `out`
    std::size_t beforeSpace = 0;            // characters before that space
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = charLength(text, at);
        const std::string_view ch = text.substr(at, length);
        at += length;
        if (ch == "\n") {
            out += '\n';
            count = 0;
            space = std::string::npos;
            continue;
        }
        if (count == columns) {
            // With 10 columns, "hello world" is full after "hello worl": the space has 5
            // characters before it, and 5 >= 10 / 2, so it becomes the line break and count drops
            // to 10 - 6 = 4, the length of "worl". A space further left would leave the line more
            // than half empty, so the word is cut instead.
            if (space != std::string::npos && beforeSpace >= columns / 2) {
                out[space] = '\n';  // the words after the space move down
                count -= beforeSpace + 1;
            } else {
                out += '\n';
                count = 0;
            }
            // The text that moved down came after the last space, so the new line has none yet.
            space = std::string::npos;
        }
        if (ch == " ") {
            space = out.size();
            beforeSpace = count;
        }
        out += ch;
        ++count;
    }
    return out;
}

// Empty text counts as one line, so its row still has a height.
std::size_t printedLines(std::string_view text) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// Copies the text between the tags and drops the tags. "<color='#ff0000'>Hi</color> a<b" gives "Hi
// a<b" in red: the value is the 9 characters after "<color=", less its two quotes, and the last
// '<' stays because no '>' follows it.
LogLine parseLogLine(Log::Level level, std::string_view line) {
    LogLine out{std::string(), levelColor(level)};
    bool coloured = false;
    out.text.reserve(line.size());
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t open = line.find('<', at);
        if (open == std::string_view::npos) {
            out.text.append(line.substr(at));
            break;
        }
        out.text.append(line.substr(at, open - at));
        const std::string_view rest = line.substr(open);
        const std::size_t close = rest.find('>');
        const bool isOpen = rest.starts_with("<color=");
        const bool isEnd = rest.starts_with("</color>");
        if (close == std::string_view::npos || (!isOpen && !isEnd)) {
            // Not markup: an ordinary '<'.
            out.text.push_back('<');
            at = open + 1;
            continue;
        }
        if (isOpen && !coloured) {
            std::string_view value = rest.substr(7, close - 7);
            if (!value.empty() && (value.front() == '\'' || value.front() == '"')) {
                value.remove_prefix(1);
            }
            if (!value.empty() && (value.back() == '\'' || value.back() == '"')) {
                value.remove_suffix(1);
            }
            // A value that cannot be parsed leaves `coloured` false, so a later tag may still set
            // the colour; the tag itself is dropped either way.
            if (auto colour = Color::parse(value)) {
                out.color = *colour;
                coloured = true;
            }
        }
        at = open + close + 1;
    }
    return out;
}

void LogViewer::awake() {
    content_ = dialog::part(node(), "content");
    close_ =
        dialog::onClick(dialog::button(node(), "closeButton"), [this] { node().setActive(false); });
}

void LogViewer::onEnable() {
    // The sink owns a share of the inbox and does not capture `this`, so a call still running on
    // another thread keeps the inbox alive if the viewer goes away. Parsing is done before the
    // lock to hold it briefly.
    Log::setSink([inbox = inbox_](Log::Level level, std::string_view text) {
        LogLine line = parseLogLine(level, text);
        std::lock_guard lock(inbox->mutex);
        // Lines beyond `kMaxLines` would be dropped from the list anyway, so the oldest waiting
        // one makes room.
        if (inbox->lines.size() >= kMaxLines) inbox->lines.erase(inbox->lines.begin());
        inbox->lines.push_back(std::move(line));
    });
    // The sink is in place before logging starts, and `onDisable` goes the other way round.
    Log::setEnabled(true);
}

void LogViewer::onDisable() {
    Log::setEnabled(false);
    Log::setSink({});
}

void LogViewer::update(const platform::Time&) {
    std::vector<LogLine> arrived;
    {
        std::lock_guard lock(inbox_->mutex);
        if (inbox_->lines.empty()) return;
        // Swapping empties the inbox in one step, and the rows are built without the lock. A log
        // call made while building them would otherwise block on the mutex its own thread holds.
        arrived.swap(inbox_->lines);
    }
    for (LogLine& line : arrived) addLine(std::move(line));
    layOut();
}

std::vector<LogLine> LogViewer::lines() const {
    std::vector<LogLine> out;
    for (const platform::ui::NodeRef& row : rows_) {
        if (auto* label = row ? row->getComponent<platform::ui::Label>() : nullptr) {
            out.push_back({label->text(), label->color()});
        }
    }
    return out;
}

std::size_t LogViewer::columns() const {
    // The list is as wide as the view it scrolls in.
    const platform::ui::Node* content = content_.get();
    const platform::ui::Node* view = content ? content->parent() : nullptr;
    const float width = view ? view->localRect().width - 2 * kMargin : 0;
    // A view 800 wide leaves 768 between the margins; 768 / 15.65 gives 49 characters. A missing
    // or very narrow view gives 1, never 0.
    return width < kCharWidth ? 1 : static_cast<std::size_t>(width / kCharWidth);
}

void LogViewer::addLine(LogLine line) {
    platform::ui::Node* content = content_.get();
    if (!content) return;
    // The node and its reference go together, so `rows_` stays in step with the list and never
    // exceeds `kMaxLines`.
    if (rows_.size() >= kMaxLines) {
        if (auto* oldest = rows_.front().get()) oldest->destroy();
        rows_.erase(rows_.begin());
    }
    platform::ui::Node& row = content->addChild("line");
    // The line is broken for the width at this moment; `layOut` does not break it again if the
    // view changes size later.
    auto& label = row.addComponent<platform::ui::Label>(wrapped(line.text, columns()));
    label.setColor(line.color);
    label.setFont("mono");
    label.setFontSize(kFontSize);
    label.setAlignment(platform::ui::HorizontalAlign::Left, platform::ui::VerticalAlign::Top);
    // The label must not wrap by itself: `layOut` would not count the extra lines and rows would
    // overlap.
    label.setWrap(platform::ui::TextWrap::NoWrap);
    label.setRaycastTarget(false);
    rows_.emplace_back(row);
}

// Places every row again, since dropping the oldest moves all others up. The first row starts at
// 8; if it has two printed lines it is 68 high and the next starts at 76.
void LogViewer::layOut() {
    platform::ui::Node* content = content_.get();
    if (!content) return;
    float y = kMargin / 2;
    for (const platform::ui::NodeRef& ref : rows_) {
        platform::ui::Node* row = ref.get();
        const auto* label = row ? row->getComponent<platform::ui::Label>() : nullptr;
        if (!label) continue;
        const float height = static_cast<float>(printedLines(label->text())) * kLineHeight;
        row->setAnchors({0, 0}, {1, 0});
        row->setPivot({0, 0});
        row->setPosition({kMargin, y});
        row->setSizeDelta({-2 * kMargin, height});
        y += height;
    }
    y += kMargin / 2;
    // The content's height is set before the scroll view is refreshed, and the jump to the end
    // comes last because the end moves with the height.
    content->setAnchors({0, 0}, {1, 0});
    content->setPivot({0.5f, 0});
    content->setSizeDelta({0, y});
    if (auto* scroll = content->getComponentInParent<platform::ui::ScrollView>()) {
        scroll->refresh();
        scroll->setVerticalNormalizedPosition(1);  // the newest lines
    }
}

}  // namespace LudoGame
