#include "account/LogViewer.h"

#include "account/DialogParts.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace LudoGame {

using platform::Log;
using platform::ui::Color;

namespace {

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

}  // namespace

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
    Log::setSink([inbox = inbox_](Log::Level level, std::string_view text) {
        LogLine line = parseLogLine(level, text);
        std::lock_guard lock(inbox->mutex);
        if (inbox->lines.size() >= kMaxLines) inbox->lines.erase(inbox->lines.begin());
        inbox->lines.push_back(std::move(line));
    });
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

void LogViewer::addLine(LogLine line) {
    platform::ui::Node* content = content_.get();
    if (!content) return;
    if (rows_.size() >= kMaxLines) {
        if (auto* oldest = rows_.front().get()) oldest->destroy();
        rows_.erase(rows_.begin());
    }
    platform::ui::Node& row = content->addChild("line");
    auto& label = row.addComponent<platform::ui::Label>(std::move(line.text));
    label.setColor(line.color);
    label.setFontSize(26);
    label.setAlignment(platform::ui::HorizontalAlign::Left, platform::ui::VerticalAlign::Middle);
    label.setWrap(platform::ui::TextWrap::NoWrap);
    label.setRaycastTarget(false);
    rows_.emplace_back(row);
}

void LogViewer::layOut() {
    platform::ui::Node* content = content_.get();
    if (!content) return;
    float y = 0;
    for (const platform::ui::NodeRef& ref : rows_) {
        platform::ui::Node* row = ref.get();
        if (!row) continue;
        row->setAnchors({0, 0}, {1, 0});
        row->setPivot({0, 0});
        row->setPosition({16, y});
        row->setSizeDelta({-32, kLineHeight});
        y += kLineHeight;
    }
    content->setAnchors({0, 0}, {1, 0});
    content->setPivot({0.5f, 0});
    content->setSizeDelta({0, y});
    if (auto* scroll = content->getComponentInParent<platform::ui::ScrollView>()) {
        scroll->refresh();
        scroll->setVerticalNormalizedPosition(1);  // the newest lines
    }
}

}  // namespace LudoGame
