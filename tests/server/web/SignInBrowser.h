#pragma once
// A browser for the local identity provider's sign-in page, as far as the
// tests need one: libcurl over HTTPS trusting the backend's certificate,
// reading the page's forms (their hidden fields and buttons) and posting
// the one a person would press, without following the redirect, so that
// the test sees where the provider sends the browser. Blocking; one thread.

#include <string>
#include <utility>
#include <vector>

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

}  // namespace webtest
