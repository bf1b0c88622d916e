/*
 * Runs the in-app browser around a single platform web view, which exists only while a page is
 * open. load closes the old page, opens the new one and subscribes to its events; close undoes
 * this and hides the node. view_ is the state the rest depends on: the buttons and update check it
 * before acting. update also takes the back key and keeps the view's rectangle in step with the
 * layout.
 */
#include "wallet/WebViewController.h"

#include "account/DialogParts.h"
#include "account/MessageView.h"
#include "platform/core/Log.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

void WebViewController::awake() {
    frame_ = dialog::part(node(), "frame");
    buttons_.push_back(dialog::onClick(dialog::button(node(), "homeButton"), [this] { Home(); }));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "backButton"), [this] { Back(); }));
    buttons_.push_back(
        dialog::onClick(dialog::button(node(), "forwardButton"), [this] { Forword(); }));
    buttons_.push_back(
        dialog::onClick(dialog::button(node(), "reloadButton"), [this] { Reload(); }));
    // The browser starts hidden; load shows it.
    node().setActive(false);
}

void WebViewController::onDestroy() {
    // Subscriptions to the view's events are dropped before the view that owns those events, in
    // the same order as in close.
    viewEvents_.clear();
    view_.reset();
}

// Maps two opposite corners of the area to the canvas and takes their difference as the size, so
// scaling is included. An area of 100 by 50 at local 0, 0, scaled by 2 and moved by 10, 20, has
// corners 10, 20 and 210, 120, which gives a frame of 200 by 100. Without a "frame" node the whole
// canvas is used.
platform::device::WebViewFrame WebViewController::frame() const {
    const platform::ui::Node* area = frame_.get();
    if (!area) return {0, 0, platform::ui::kCanvasWidth, platform::ui::kCanvasHeight};
    const platform::ui::Rect local = area->localRect();
    const platform::ui::Affine toCanvas = area->localToCanvas();
    const platform::ui::Vec2 topLeft = toCanvas.apply({local.x, local.y});
    const platform::ui::Vec2 bottomRight =
        toCanvas.apply({local.x + local.width, local.y + local.height});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// An empty address is ignored before anything is closed, so a page already open stays.
void WebViewController::load(std::string_view url) {
    if (url.empty()) return;
    // Only the newest page is kept: the open one goes first.
    close();
    node().setActive(true);
    // Moved to the end of its siblings so that it is drawn over them.
    node().setAsLastSibling();
    platform::device::WebViewSetUp setUp;
    setUp.url = std::string(url);
    setUp.frame = frame();
    // The token is read from the store at each load, so a page opened after a new login carries
    // the new one.
    setUp.cookies.push_back(
        {"ua", services_.store.get(Constants::PKeys::ACCESS_TOKEN), services_.baseUrl});
    setUp.schemes = {std::string(kSuccessScheme), std::string(kFailedScheme)};
    auto opened = services_.views.open(setUp);
    if (!opened) {
        platform::Log::error("web view: " + opened.error());
        // The node was activated above, so a failed opening has to hide it again; view_ is still
        // empty because of the earlier close.
        node().setActive(false);
        if (MessageView::instance)
            MessageView::instance->show(std::string(kNotOpened) + opened.error());
        return;
    }
    view_ = std::move(*opened);
    platform::device::WebView& view = *view_;
    viewEvents_.push_back(view.loadError.subscribe([](const platform::device::WebLoadError& e) {
        platform::Log::warning("web view: " + e.url + ": " + e.message);
    }));
    viewEvents_.push_back(view.message.subscribe([](const platform::device::WebMessage& m) {
        // The payment page's last step lands here too: logged, the page
        // stays; the balance comes with the next profile.
        platform::Log::info(
            std::string("web view: ") +
            (m.source == platform::device::WebMessage::Source::Scheme ? "scheme " : "message ") +
            m.text);
    }));
    viewEvents_.push_back(view.closeRequested.subscribe([this] { close(); }));
    viewEvents_.push_back(view.failed.subscribe([this](const std::string& why) {
        close();
        if (MessageView::instance) MessageView::instance->show(why);
    }));
}

// Goes one step back in the page's history, or closes the browser when there is none.
void WebViewController::Back() {
    if (!view_) return;
    if (view_->canGoBack()) {
        view_->back();
    } else {
        close();
    }
}

void WebViewController::Forword() {
    if (view_) view_->forward();
}

void WebViewController::Reload() {
    if (view_) view_->reload();
}

void WebViewController::Home() {
    close();
}

void WebViewController::close() {
    viewEvents_.clear();
    view_.reset();
    node().setActive(false);
}

void WebViewController::update(const platform::Time&) {
    if (!view_) return;
    // Clearing the flag before acting keeps code that reads it later from reacting to the same
    // press.
    if (stage().backHeld()) {
        // The back key is the page's while it is open.
        stage().setBackHeld(false);
        Back();
        // Back may just have closed the page and emptied view_, so the frame update below must not
        // run.
        return;
    }
    // Repeated on each update because the native view does not move with the node tree by itself.
    view_->setFrame(frame());
}

}  // namespace LudoGame
