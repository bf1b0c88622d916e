// The in-app browser over a scripted web view: what a page is opened with
// (the player's cookie, the add-cash schemes, the frame below the app's
// bar), the payment page's last step only logged with the page left open,
// and every way of closing it.

#include <gtest/gtest.h>

#include "account/MessageView.h"
#include "platform/codec/NumberText.h"
#include "session/ConstantsPKeys.h"
#include "wallet/AddCashPanel.h"
#include "wallet/WalletWorld.h"

namespace LudoGame::test {
namespace {

using platform::device::WebMessage;

// The world stores the token after it has added the controller, so the cookie value has to be read
// from the store when a page is loaded, not when the browser is built. The frame starts 170 down
// and is 1750 high, which together make 1920.
TEST(WebViewController, APageOpensWithTheCookieTheSchemesAndTheFrame) {
    WalletWorld w;
    WebViewController* browser = WebViewController::instance;
    ASSERT_NE(browser, nullptr);
    // An empty address is ignored: no view is created and the browser's node stays inactive.
    browser->load("");
    EXPECT_TRUE(w.views.opened.empty());
    EXPECT_FALSE(browser->node().activeSelf());

    browser->load("https://ludo.example/ludo/leaderboard");
    w.frames();
    ASSERT_EQ(w.views.opened.size(), 1u);
    const auto& setUp = w.views.opened[0];
    EXPECT_EQ(setUp.url, "https://ludo.example/ludo/leaderboard");
    ASSERT_EQ(setUp.cookies.size(), 1u);
    EXPECT_EQ(setUp.cookies[0].name, "ua");
    EXPECT_EQ(setUp.cookies[0].value, "token-1");
    // The cookie is tied to the base address given in the controller's Services, not to the
    // address of the page being opened.
    EXPECT_EQ(setUp.cookies[0].url, "https://ludo.example/");
    EXPECT_EQ(setUp.schemes, (std::vector<std::string>{"add-cash-success", "add-cash-failed"}));
    // Below the app's bar of buttons, the width of the canvas.
    EXPECT_EQ(setUp.frame, (platform::device::WebViewFrame{0, 170, 1080, 1750}));
    EXPECT_TRUE(browser->isOpen());
    EXPECT_TRUE(browser->node().activeInHierarchy());
    // The log sink is in place before the controller exists, so this searches every line kept
    // since then for the token.
    EXPECT_FALSE(w.logged("token-1"));
}

TEST(WebViewController, TheSchemesAndPageMessagesAreLoggedAndThePageStays) {
    WalletWorld w;
    WebViewController& browser = *WebViewController::instance;
    browser.load("https://ludo.example/payment/cashfree/100");
    // No frame is run between load and this read, so load has to create the view before it
    // returns.
    auto* view = w.views.last;
    view->message.raise({WebMessage::Source::Scheme, "add-cash-success:ord-12ab"});
    view->message.raise({WebMessage::Source::Page, "{\"step\":2}"});
    // A load error leaves the page open, unlike the failed event, which closes the browser.
    view->loadError.raise({"https://ludo.example/x", "Connection refused"});
    w.frames();
    EXPECT_TRUE(w.logged("add-cash-success:ord-12ab"));
    EXPECT_TRUE(w.logged("{\"step\":2}"));
    EXPECT_TRUE(w.logged("Connection refused"));
    EXPECT_TRUE(browser.isOpen());
    // The same view pointer and a single opening show that none of the three events replaced or
    // reloaded the page.
    EXPECT_EQ(browser.webView(), view);
    EXPECT_EQ(w.views.opened.size(), 1u);
}

TEST(WebViewController, BackGoesBackWhileThereIsHistoryAndThenCloses) {
    WalletWorld w;
    WebViewController& browser = *WebViewController::instance;
    browser.load("https://ludo.example/privacy");
    // The flag lives outside the view because closing destroys the view, and the result has to be
    // readable afterwards.
    bool destroyed = false;
    w.views.last->destroyed = &destroyed;
    w.views.last->history = true;
    ASSERT_TRUE(w.click("backButton"));
    EXPECT_EQ(w.views.last->commands, std::vector<std::string>{"back"});
    ASSERT_TRUE(w.click("forwardButton"));
    ASSERT_TRUE(w.click("reloadButton"));
    EXPECT_EQ(w.views.last->commands, (std::vector<std::string>{"back", "forward", "reload"}));
    // With no history left the same button closes the browser instead of sending another back
    // command. From here the checks use the flag and the controller, not the view.
    w.views.last->history = false;
    ASSERT_TRUE(w.click("backButton"));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(browser.isOpen());
    EXPECT_FALSE(browser.node().activeSelf());
}

TEST(WebViewController, HomeTheCloseRequestAndAFailedViewClose) {
    WalletWorld w;
    WebViewController& browser = *WebViewController::instance;
    browser.load("https://ludo.example/privacy");
    ASSERT_TRUE(w.click("homeButton"));
    EXPECT_FALSE(browser.isOpen());

    // Each way of closing needs a fresh load, since the one before it has already closed the page.
    browser.load("https://ludo.example/privacy");
    w.views.last->closeRequested.raise();
    EXPECT_FALSE(browser.isOpen());

    browser.load("https://ludo.example/privacy");
    w.views.last->failed.raise("The web view ended unexpectedly.");
    EXPECT_FALSE(browser.isOpen());
    // The failure text is shown in the shell's message dialog, which is checked after half a
    // second of simulated time.
    w.advance(0.5);
    ASSERT_NE(MessageView::instance, nullptr);
    EXPECT_TRUE(MessageView::instance->node().activeInHierarchy());
    EXPECT_EQ(MessageView::instance->message->text(), "The web view ended unexpectedly.");
}

TEST(WebViewController, ANewerPageReplacesTheOpenOneAndARefusalIsShown) {
    WalletWorld w;
    WebViewController& browser = *WebViewController::instance;
    browser.load("https://ludo.example/privacy");
    bool firstGone = false;
    w.views.last->destroyed = &firstGone;
    // Loading over an open page destroys the first view, and webView then returns the new one.
    browser.load("https://ludo.example/ludo/leaderboard");
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(browser.webView()->url(), "https://ludo.example/ludo/leaderboard");

    // The scripted views now refuse to open. The leaderboard page is not kept as a fallback: the
    // browser ends closed, and the dialog shows kNotOpened followed by the reason.
    w.views.refuse = "There is no window to show the page in.";
    browser.load("https://ludo.example/privacy");
    EXPECT_FALSE(browser.isOpen());
    w.advance(0.5);
    EXPECT_EQ(
        MessageView::instance->message->text(),
        std::string(WebViewController::kNotOpened) + "There is no window to show the page in.");
}

TEST(WebViewController, TheBackKeyBelongsToTheOpenPage) {
    WalletWorld w;
    WebViewController& browser = *WebViewController::instance;
    browser.load("https://ludo.example/privacy");
    w.views.last->history = true;
    w.stage.setBackHeld(true);
    w.frames();
    EXPECT_EQ(w.views.last->commands, std::vector<std::string>{"back"});
    EXPECT_FALSE(w.stage.backHeld()) << "the key went on to the screens below";
    w.views.last->history = false;
    // The browser cleared the held key when it handled the first press, so the key has to be set
    // again for the second.
    w.stage.setBackHeld(true);
    w.frames();
    EXPECT_FALSE(browser.isOpen());
}

TEST(AddCashPanel, EachAmountOpensThePaymentPageWithItsText) {
    WalletWorld w;
    // Under the browser's area, as a scene is.
    platform::ui::Node& scene = w.stage.root().addChild("lobby");
    scene.setAsFirstSibling();
    auto loaded = platform::ui::LayoutLoader().loadFile(
        defaultLayoutFolder() / "wallet" / "addCash.json", scene);
    ASSERT_TRUE(loaded) << loaded.error();
    (*loaded)->addComponent<AddCashPanel>("https://ludo.example/payment/cashfree/");
    AddCashPanel& panel = *AddCashPanel::instance;
    panel.show();
    w.advance(0.5);
    // One text serves as both the end of the button's name and the end of the payment address, so
    // kAmounts, the layout's addCash buttons and the link have to agree. An amount added without
    // its button fails at the click.
    for (const float amount : AddCashPanel::kAmounts) {
        const std::string text = platform::codec::floatText(amount);
        ASSERT_TRUE(w.click("addCash" + text)) << text;
        EXPECT_EQ(w.views.opened.back().url, "https://ludo.example/payment/cashfree/" + text);
        // The page is closed before the next round because the browser's area lies above the
        // panel.
        WebViewController::instance->Home();
    }
    // One opening for each amount, so neither showing the panel nor going home opens a page.
    EXPECT_EQ(w.views.opened.size(), AddCashPanel::kAmounts.size());
    ASSERT_TRUE(w.click("closeButton"));
    w.advance(0.5);
    EXPECT_FALSE(panel.node().activeSelf());
}

}  // namespace
}  // namespace LudoGame::test
