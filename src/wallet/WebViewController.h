#pragma once
// The in-app browser: one page at a time in the platform's web view, shown
// over the "frame" rectangle of its area, below a bar of the app's own
// buttons ("homeButton" closes, "backButton", "forwardButton",
// "reloadButton"). Every caller that opens a page inside the app comes
// here: add cash, the privacy and leaderboard pages, more games, in-house
// ads and push links.
//
// `load` opens the page with the cookie "ua" = the stored access token for
// the web server's base address (how the web server's pages know the
// player), and registers the schemes "add-cash-success" and
// "add-cash-failed", whose navigations are delivered as messages and only
// logged: the page stays open until the player closes it, and nothing is
// fetched on closing (the balance arrives with the server's next profile).
// A newer page replaces the open one. Load errors and page messages are
// logged; the page's close request, `Home` and `Back` without history
// close the browser. While a page is open the back key belongs to it.
//
// Added to the root of wallet/webView.json, kept across scenes; one
// instance, `WebViewController::instance`. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/device/WebView.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"

namespace LudoGame {

class WebViewController : public platform::ui::Component {
  public:
    static inline WebViewController* instance = nullptr;
    static constexpr std::string_view kSuccessScheme = "add-cash-success";
    static constexpr std::string_view kFailedScheme = "add-cash-failed";
    static constexpr std::string_view kNotOpened = "The page could not be opened:\n";

    struct Services {
        platform::device::WebViews& views;
        LocalStore& store;
        std::string baseUrl;  // the web server's, ending in "/"
    };
    explicit WebViewController(Services services) : services_(std::move(services)) {}

    void load(std::string_view url);
    void Back();
    void Forword();
    void Reload();
    void Home();

    bool isOpen() const { return view_ != nullptr; }
    // The live view, for those who drive the page (tests); null when closed.
    platform::device::WebView* webView() const { return view_.get(); }

  protected:
    void awake() override;
    void update(const platform::Time& time) override;
    void onDestroy() override;

  private:
    void close();
    platform::device::WebViewFrame frame() const;

    Services services_;
    platform::ui::InstanceSlot<WebViewController> slot_{this};
    platform::ui::NodeRef frame_;
    std::vector<platform::Subscription> buttons_;
    std::unique_ptr<platform::device::WebView> view_;
    std::vector<platform::Subscription> viewEvents_;
};

}  // namespace LudoGame
