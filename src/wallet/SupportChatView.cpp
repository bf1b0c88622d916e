/*
 * Shows the support conversation as bubbles for as long as the chat is open. Enabling the node
 * subscribes to the fetch and push events and asks for the conversation; both kinds of answer end
 * in addBubble, which builds a row, sizes it to its text, restacks the list and starts the scroll.
 * Disabling drops the subscriptions, the scroll and the bubbles, so the next opening starts empty.
 * messages and bubbles_ grow and empty together.
 */
#include "wallet/SupportChatView.h"

#include <algorithm>

#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

namespace ui = platform::ui;
namespace model = Ludo::model;

namespace {

// True for empty text as well, since nothing but spaces, tabs and line breaks is found in it.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void place(ui::Node& node, float x, float y, float width, float height) {
    node.setPosition({x, y});
    node.setSizeDelta({width, height});
}

}  // namespace

void SupportChatView::awake() {
    ui::Node& root = node();
    messageInput = ui::Ref<ui::InputField>(ui::find<ui::InputField>(root, "messageInput"));
    scrollView = ui::Ref<ui::ScrollView>(ui::find<ui::ScrollView>(root, "scrollView"));
    scrollbar = ui::Ref<ui::Scrollbar>(ui::find<ui::Scrollbar>(root, "scrollbar"));
    container = ui::NodeRef(ui::findNode(root, "container"));
    const std::pair<std::string_view, std::function<void()>> actions[] = {
        {"sendButton", [this] { send(); }},
        {"backButton", [this] { hide(); }},
    };
    for (const auto& [name, action] : actions) {
        if (auto* button = ui::find<ui::Button>(root, name)) {
            // The action is copied into the handler because the actions array is gone once awake
            // returns.
            buttons_.push_back(button->onClick.subscribe([this, action = action] {
                stage().playClickSound();
                action();
            }));
        }
    }
    // Last, once the parts are found and the buttons wired; the chat then stays hidden until show.
    root.setActive(false);
}

void SupportChatView::show() {
    node().setActive(true);
    node().setAsLastSibling();
}

void SupportChatView::hide() {
    node().setActive(false);
}

void SupportChatView::onEnable() {
    // Both events are subscribed before the fetch is sent, so an answer cannot come ahead of its
    // listener.
    events_.push_back(ServerManager::OnSupportChatFetchRequest.subscribe(
        [this](const VNT::VNObject& p) { onFetch(p); }));
    events_.push_back(ServerManager::OnSupportChatPushRequest.subscribe(
        [this](const VNT::VNObject& p) { onPush(p); }));
    if (services_.hideBottomBanner) services_.hideBottomBanner();
    if (ServerManager::Instance) ServerManager::Instance->supportChatFetch();
}

void SupportChatView::onDisable() {
    events_.clear();
    // The scroll may still be waiting for its frames; cancelling keeps it from laying out a list
    // that is being emptied.
    scrolling_.cancel();
    if (services_.showBottomBanner) services_.showBottomBanner();
    for (const ui::NodeRef& bubble : bubbles_) {
        // A ref can be empty if its node has already gone, hence the test before destroying.
        if (ui::Node* n = bubble.get()) n->destroy();
    }
    bubbles_.clear();
    messages.clear();
}

void SupportChatView::send() {
    ui::InputField* input = messageInput.get();
    // A message of blanks is not sent, and the input keeps it.
    if (!input || blank(input->text())) return;
    if (!ServerManager::connected()) {
        // The text stays for when the connection is back.
        if (MessageView::instance)
            MessageView::instance->show(lang::text(lang::Key::connection_lost));
        return;
    }
    // No bubble is added here; the message appears when a push event brings it.
    ServerManager::Instance->supportChatSend(GameParams::supportChat(input->text()));
    input->setText("");
}

void SupportChatView::onFetch(const VNT::VNObject& param) {
    const auto& json = param.toJson();
    if (!json.contains("DATA")) return;
    const auto list = model::readJson<std::vector<model::ChatModel>>(json["DATA"]);
    // Bubbles are appended in the order of the list, so that order is the order on screen.
    for (const model::ChatModel& m : list) addBubble(m, bubble::Origin::Fetched);
}

void SupportChatView::onPush(const VNT::VNObject& param) {
    addBubble(model::readJson<model::ChatModel>(param.toJson()), bubble::Origin::Pushed);
}

bool SupportChatView::own(const model::ChatModel& m) const {
    const auto* app = App::instance;
    // Without an app, a user or a sender the message counts as someone else's.
    return app && app->user() && m.fromUser && m.fromUser->id == app->user()->id;
}

void SupportChatView::addBubble(const model::ChatModel& m, bubble::Origin origin) {
    ui::Node* list = container.get();
    if (!list) return;
    auto built = ui::LayoutLoader().loadFile(services_.bubbleLayout, *list);
    if (!built) {
        platform::Log::error("support chat: " + built.error());
        return;
    }
    ui::Node& row = **built;
    ui::Node* box = ui::findNode(row, "LeftBox");
    auto* text = ui::find<ui::Label>(row, "MessageText");
    auto* time = ui::find<ui::Label>(row, "TimeText");
    // The row was already added to the container, so an incomplete one is destroyed; nothing has
    // been recorded yet, which keeps messages and bubbles_ in step.
    if (!box || !text || !time) {
        row.destroy();
        platform::Log::error("support chat: the bubble template lacks a part");
        return;
    }
    messages.push_back(m);
    bubbles_.emplace_back(row);
    const bool mine = own(m);
    const std::string shown = bubble::shownText(m.message);
    text->setText(shown);
    time->setText(m.createdAt ? bubble::timeText(*m.createdAt) : "");

    // The floor of 96 keeps the widths below positive when the container has no width yet.
    const float rowWidth = std::max(list->size().x - kRowMargin, 4 * kPadding);
    // For a container 1000 wide the row is 980 and the widest wrapped text 980 * 0.78 - 48 =
    // 716.4.
    const float widest = rowWidth * kWidest - 2 * kPadding;
    const bool wrapped = bubble::wraps(m.message);
    text->setWrap(wrapped ? ui::TextWrap::Wrap : ui::TextWrap::NoWrap);
    const ui::Vec2 size = stage().measureText(shown, *text, wrapped ? widest : 0);
    // Wrapped text takes the full 716.4 of that example, making a box of 764.4; unwrapped text
    // takes its measured width, at most 932.
    const float textWidth = wrapped ? widest : std::min(size.x, rowWidth - 2 * kPadding);
    const float timeWidth = stage().measureText(time->text(), *time, 0).x;
    // A short text must still leave room for the time, so the wider of the two sets the box.
    const float boxWidth = std::max(textWidth, timeWidth) + 2 * kPadding;
    const float boxHeight = std::max(size.y, kTimeHeight) + 2 * kPadding;
    place(row, 0, 0, rowWidth, boxHeight);
    // A right-hand box is shifted by the space left over, 980 - 764.4 = 215.6 in the example; a
    // left-hand one starts at 0.
    place(*box, bubble::side(mine) == bubble::Side::Right ? rowWidth - boxWidth : 0, 0, boxWidth,
          boxHeight);
    place(text->node(), kPadding, kPadding, textWidth, size.y);
    place(time->node(), kPadding, kPadding, boxWidth - 2 * kPadding, kTimeHeight);
    if (auto* picture = box->getComponent<ui::Image>()) {
        picture->setColor(bubble::boxColour(mine));
        if (auto radii = bubble::cornerRadii(mine, origin)) picture->setCornerRadii(*radii);
    }
    layOut();
    scrolling_ = scrollToBottom();
}

void SupportChatView::layOut() {
    ui::Node* list = container.get();
    if (!list) return;
    // Two rows 82 high go to y 18 and 118, and y ends at 218, which includes the gap below the
    // last.
    float y = kGap;
    for (const ui::NodeRef& ref : bubbles_) {
        ui::Node* row = ref.get();
        if (!row) continue;
        // Half the margin on the left centres the row, which is narrower than the container by the
        // whole margin.
        row->setPosition({kRowMargin / 2, y});
        y += row->size().y + kGap;
    }
    const ui::Node* viewport = list->parent();
    const float least = viewport ? viewport->size().y : 0;
    // A short conversation still fills the viewport's height; a longer one makes the container
    // taller.
    list->setSizeDelta({list->size().x, std::max(y, least)});
}

// As the bubbles' layout settles: three frames later the list is laid out
// again and shown from its newest message.
platform::Sequence SupportChatView::scrollToBottom() {
    // The refs are looked up after the wait, since the nodes may have changed during those frames.
    platform::Scheduler& scheduler = stage().loop().scheduler();
    for (int i = 0; i < 3; ++i) co_await platform::nextFrame(scheduler);
    layOut();
    if (auto* view = scrollView.get()) {
        view->refresh();
        view->setVerticalNormalizedPosition(1);
    }
    if (auto* bar = scrollbar.get()) bar->setValueSilently(1);
}

}  // namespace LudoGame
