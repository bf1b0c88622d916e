#pragma once
// The in-app web view: one page shown in a frame over the app, with its
// history (back, forward, reload), cookies set before the first load, and
// custom address schemes whose navigations are delivered as messages
// instead of being loaded. What happens on the page comes back as events on
// the main thread: page messages (a page's own messages and the delivered
// scheme addresses), load errors, the start and end of each load, and the
// page's (or the back key's) request to close, which the owner answers by
// destroying the view.
//
// `WebViews::open` makes a view and loads its first page; destroying the
// view closes it. The desktop's `HelperWebViews` (HelperWebView.h) runs
// each view in a helper program; tests use a scripted one. Not the in-app
// browser screen (see wallet/WebViewController). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Result.h"

namespace platform::device {

// A rectangle of the app's 1080×1920 canvas; each implementation turns it
// into its own coordinates.
struct WebViewFrame {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const WebViewFrame&) const = default;
};

struct WebCookie {
    std::string name;
    std::string value;  // may be a secret: never logged
    std::string url;    // the site (and path) it is sent to
};

struct WebViewSetUp {
    std::string url;
    WebViewFrame frame;
    std::vector<WebCookie> cookies;
    // Lower-case scheme names ("add-cash-success"): not loaded, delivered.
    std::vector<std::string> schemes;
};

struct WebMessage {
    enum class Source { Page, Scheme };
    Source source = Source::Page;
    std::string text;  // the page's text, or the scheme address
};

struct WebLoad {
    std::string url;
    bool canGoBack = false;
    bool canGoForward = false;
};

struct WebLoadError {
    std::string url;
    std::string message;
};

// The answer to `runScript`: the result as JSON text, or an error.
struct ScriptResult {
    std::int64_t id = 0;
    std::string value;
    std::string error;
};

class WebView {
  public:
    virtual ~WebView() = default;

    virtual void load(const std::string& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void setFrame(const WebViewFrame& frame) = 0;
    // Runs JavaScript on the page; `scriptDone` answers with `id`.
    virtual void runScript(std::int64_t id, const std::string& source) = 0;

    // From the last load event: whether the history allows back / forward.
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // The address of the page shown, as the last load event said.
    virtual const std::string& url() const = 0;

    Event<const WebLoad&> loading;
    Event<const WebLoad&> loaded;
    Event<const WebLoadError&> loadError;
    Event<const WebMessage&> message;
    Event<> closeRequested;
    Event<const ScriptResult&> scriptDone;
    // The view stopped working (its engine ended): the owner should destroy it.
    Event<const std::string&> failed;
};

class WebViews {
  public:
    virtual ~WebViews() = default;
    // A view showing `setUp.url`, or why none can be shown.
    virtual Result<std::unique_ptr<WebView>> open(const WebViewSetUp& setUp) = 0;
};

}  // namespace platform::device
