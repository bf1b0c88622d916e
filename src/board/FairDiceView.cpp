/*
 * Turns the outcome of a dice check into one coloured line plus a list of details, and shows those
 * details in a scrolling dialog. The fairDiceLine functions build the text, bindLine puts it on a
 * screen's node and hands the details to that node's tap, and the tap calls show on the dialog
 * instance. The dialog lays its rows out by hand, estimating how often each text wraps from an
 * average glyph width.
 */
#include "board/FairDiceView.h"

#include <algorithm>

#include "account/lang/LanguageController.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace LudoGame {

namespace ui = platform::ui;

namespace {

constexpr float kLineHeight = 40;
constexpr float kFontSize = 28;
constexpr float kMargin = 16;
constexpr float kGlyphWidth = 0.62f;  // of the font size, for digits and most letters

// How many lines `text` takes when wrapped at spaces into lines of
// `perLine` characters, a longer word broken where it must.
int wrappedLines(std::string_view text, std::size_t perLine) {
    // An empty text still takes one line. With perLine 5, "ab cdefghijkl" gives 3: "ab" fills the
    // first, and the ten-letter word starts a new line and is cut into two pieces of 5.
    int lines = 1;
    std::size_t used = 0;
    std::size_t start = 0;
    // The test includes text.size() so that an empty text or one ending in a space yields a last
    // empty word; start then moves past the end and the loop stops.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        std::size_t word = end - start;
        if (used > 0 && used + 1 + word > perLine) {
            ++lines;
            used = 0;
        }
        // Counts the space that joins this word to the one before it on the same line.
        if (used > 0) ++used;
        // Needs perLine to be at least 1, or word would never shrink; show guarantees this by
        // clamping the value before the cast.
        while (word > perLine) {
            ++lines;
            word -= perLine;
        }
        used += word;
        start = end + 1;
    }
    return lines;
}

}  // namespace

FairDiceLine fairDiceLine(const fairplay::DiceVerdict& verdict) {
    auto lines = fairplay::verdictLines(verdict);
    // The headline in the player's language; the details are the check's own.
    std::string text = lang::text(verdict.verified ? lang::Key::fair_dice_verified
                                                   : lang::Key::fair_dice_not_verified);
    // Needs at least one entry from verdictLines. The text is copied here because the return below
    // moves it away.
    lines.front() = text;
    return {std::move(text), verdict.verified ? kFairDiceGood : kFairDiceWarning, std::move(lines)};
}

FairDiceLine fairDiceLine(const fairplay::DiceWatch& watch) {
    // The empty text tells bindLine to hide the line altogether.
    if (!watch.active()) return {"", kFairDiceGood, {}};
    // A finished verdict takes precedence; what follows handles a match that was watched but has
    // none, and lists what was seen of it.
    if (watch.verdict()) return fairDiceLine(*watch.verdict());
    const auto& w = watch.witness();
    std::vector<std::string> details{lang::text(lang::Key::fair_dice_not_verified),
                                     lang::text(lang::Key::fair_dice_no_seed),
                                     "Commitment: " + w.commitment()};
    for (const auto& [index, value] : w.rolls())
        details.push_back("Roll " + std::to_string(index) + ": " + std::to_string(value));
    return {lang::text(lang::Key::fair_dice_no_reveal), kFairDiceWarning, std::move(details)};
}

void FairDiceView::awake() {
    if (auto* content = ui::findNode(node(), "content")) content_ = ui::NodeRef(*content);
    if (auto* close = ui::find<ui::Button>(node(), "closeButton"))
        close_ = close->onClick.subscribe([this] { hide(); });
    node().setActive(false);
}

void FairDiceView::show(const std::vector<std::string>& lines) {
    ui::Node* content = content_.get();
    // Without a content node the dialog stays closed, as there would be nowhere to put the rows.
    if (!content) return;
    for (std::size_t i = 0; i < content->childCount(); ++i) content->child(i)->destroy();
    // The scroll view pins its content to one corner: the width is the view's.
    const float width = content->parent() ? content->parent()->size().x : 0;
    // A long line (a seed, the formula) wraps: its row is as many lines high
    // as it takes at the widest glyphs' width.
    const auto perLine =
        static_cast<std::size_t>(std::max(1.0f, (width - 2 * kMargin) / (kFontSize * kGlyphWidth)));
    float y = 0;
    for (const auto& text : lines) {
        ui::Node& row = content->addChild("line");
        auto& label = row.addComponent<ui::Label>(text);
        label.setColor(ui::Color::white());
        label.setFontSize(kFontSize);
        label.setAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
        label.setRaycastTarget(false);
        const auto rows = static_cast<float>(wrappedLines(text, perLine));
        row.setAnchors({0, 0}, {1, 0});
        row.setPivot({0, 0});
        row.setPosition({kMargin, y});
        // The anchors span the parent's width, so the size is relative to it: -32 leaves 16 free
        // on either side. A text of 3 lines gets a row 120 high.
        row.setSizeDelta({-2 * kMargin, kLineHeight * rows});
        y += kLineHeight * rows;
    }
    content->setSizeDelta({width, y});
    // Moved behind its siblings in order, so that it is drawn over the screen that opened it.
    node().setAsLastSibling();
    node().setActive(true);
    if (auto* scroll = content->getComponentInParent<ui::ScrollView>()) {
        // Refreshed before the position is set, so that the scroll view works with the new content
        // height.
        scroll->refresh();
        scroll->setVerticalNormalizedPosition(0);  // the result first
    }
}

void FairDiceView::hide() {
    node().setActive(false);
}

// The subscription goes into the caller's list, which therefore decides how long the tap works;
// callers that bind again clear it first.
void FairDiceView::bindLine(ui::Node& lineNode, FairDiceLine line,
                            std::vector<platform::Subscription>& subscriptions) {
    lineNode.setActive(!line.text.empty());
    if (line.text.empty()) return;
    if (auto* caption = ui::find<ui::Label>(lineNode, "caption")) {
        caption->setText(line.text);
        caption->setColor(line.color);
    }
    if (auto* button = lineNode.getComponent<ui::Button>()) {
        subscriptions.push_back(button->onClick.subscribe([details = std::move(line.details)] {
            // The dialog is looked up at the time of the tap, so a tap after it is gone does
            // nothing.
            if (auto* view = FairDiceView::instance) view->show(details);
        }));
    }
}

}  // namespace LudoGame
