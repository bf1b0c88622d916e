#include "board/FairDiceView.h"

#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace LudoGame {

namespace ui = platform::ui;

namespace {

constexpr float kLineHeight = 44;
const ui::Color kGood = ui::Color::rgb8(124, 252, 124);
const ui::Color kWarning = ui::Color::rgb8(255, 96, 64);

}  // namespace

FairDiceLine fairDiceLine(const fairplay::DiceVerdict& verdict) {
    auto lines = fairplay::verdictLines(verdict);
    std::string text = lines.front();
    return {std::move(text), verdict.verified ? kGood : kWarning, std::move(lines)};
}

FairDiceLine fairDiceLine(const fairplay::DiceWatch& watch) {
    if (!watch.active()) return {"", kGood, {}};
    if (watch.verdict()) return fairDiceLine(*watch.verdict());
    const auto& w = watch.witness();
    std::vector<std::string> details{
        "Fair dice: NOT verified",
        "The server did not reveal its seed, so the dice of this match cannot be checked.",
        "Commitment: " + w.commitment()};
    for (const auto& [index, value] : w.rolls())
        details.push_back("Roll " + std::to_string(index) + ": " + std::to_string(value));
    return {"Fair dice: not checked, no reveal", kWarning, std::move(details)};
}

void FairDiceView::awake() {
    if (auto* content = ui::findNode(node(), "content")) content_ = ui::NodeRef(*content);
    if (auto* close = ui::find<ui::Button>(node(), "closeButton"))
        close_ = close->onClick.subscribe([this] { hide(); });
    node().setActive(false);
}

void FairDiceView::show(const std::vector<std::string>& lines) {
    ui::Node* content = content_.get();
    if (!content) return;
    for (std::size_t i = 0; i < content->childCount(); ++i) content->child(i)->destroy();
    float y = 0;
    for (const auto& text : lines) {
        ui::Node& row = content->addChild("line");
        auto& label = row.addComponent<ui::Label>(text);
        label.setColor(ui::Color::white());
        label.setFontSize(28);
        label.setAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
        label.setRaycastTarget(false);
        row.setAnchors({0, 0}, {1, 0});
        row.setPivot({0, 0});
        row.setPosition({16, y});
        row.setSizeDelta({-32, kLineHeight});
        y += kLineHeight;
    }
    content->setSizeDelta({0, y});
    node().setAsLastSibling();
    node().setActive(true);
    if (auto* scroll = content->getComponentInParent<ui::ScrollView>()) {
        scroll->refresh();
        scroll->setVerticalNormalizedPosition(1);
    }
}

void FairDiceView::hide() {
    node().setActive(false);
}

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
            if (auto* view = FairDiceView::instance) view->show(details);
        }));
    }
}

}  // namespace LudoGame
