#pragma once
// A browser for the local identity provider's sign-in page, as far as the
// tests need one: libcurl over HTTPS trusting the backend's certificate,
// reading the page's forms (their hidden fields and buttons) and posting
// the one a person would press, without following the redirect, so that
// the test sees where the provider sends the browser. Blocking; one thread.
//
// `SignInBrowserLinks` is the app's external browser in tests: every page
// the app opens is driven on a thread of its own, like a browser process,
// pressing `choice`, and the redirect back to the app is followed, so the
// app's loopback listener receives it. `choice` empty: the page is opened
// and nobody presses anything.

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device/LinkOpener.h"

namespace webtest {

struct BrowserPage {
    long status = 0;  // 0: no answer
    std::string body;
    std::string location;  // the redirect, when there is one
};

struct PageForm {
    std::vector<std::pair<std::string, std::string>> fields;  // hidden inputs
    std::string button;                                       // the button's text (HTML-unescaped)
};

class SignInBrowser {
  public:
    explicit SignInBrowser(std::string caFile) : caFile_(std::move(caFile)) {}

    BrowserPage get(const std::string& url) const;
    BrowserPage post(const std::string& url,
                     const std::vector<std::pair<std::string, std::string>>& form) const;
    // The forms of a page, in order.
    static std::vector<PageForm> forms(const std::string& html);

    // Opens the provider's page at `authorizeUrl` and presses the button
    // whose text holds `choice` (an identity's e-mail, or "Cancel"); with
    // `extra` fields typed into the form first. The provider's answer.
    BrowserPage signIn(const std::string& authorizeUrl, const std::string& choice,
                       const std::vector<std::pair<std::string, std::string>>& extra = {}) const;

  private:
    std::string caFile_;
};

class SignInBrowserLinks final : public platform::device::LinkOpener {
  public:
    explicit SignInBrowserLinks(std::string caFile) : browser_(std::move(caFile)) {}
    ~SignInBrowserLinks() override;

    std::string choice;
    std::vector<std::pair<std::string, std::string>> extra;  // typed into the form
    std::vector<std::string> opened;
    // Pages fully driven (the redirect followed); read from the test's thread.
    std::atomic<int> finished{0};

  protected:
    platform::Status launch(const std::string& url) override;

  private:
    SignInBrowser browser_;
    std::vector<std::thread> threads_;
};

}  // namespace webtest
