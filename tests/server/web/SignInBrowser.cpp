/*
 * Drives a sign-in page over HTTPS with libcurl and regular expressions instead of a real browser.
 * Both get() and post() go through fetch(), which makes one request on a fresh handle and reports
 * a redirect without following it. signIn() chains them: it loads the page, picks a form by its
 * button and posts that form's hidden fields back. SignInBrowserLinks runs this chain on a thread
 * for each opened link and then requests the redirect target itself.
 */
#include "server/web/SignInBrowser.h"

#include <curl/curl.h>

#include <regex>

#include "platform/codec/Hex.h"

namespace webtest {

namespace {

// libcurl may call this several times for one body, and it aborts the transfer if the result
// differs from the number of bytes it handed over.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// "&amp;" comes last so that text is unescaped once only: "&amp;lt;" becomes "&lt;" and not "<".
std::string unescape(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1))
            text.replace(at, std::string_view(entity).size(), plain);
    }
    return text;
}

// A null `body` makes a GET, any other a POST, even an empty one. When the transfer fails the
// status stays 0.
BrowserPage fetch(const std::string& caFile, const std::string& url, const std::string* body) {
    BrowserPage page;
    CURL* curl = curl_easy_init();
    if (!curl) return page;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page.body);
    if (body) {
        // libcurl keeps this pointer and does not copy the data, so `body` must live until the
        // transfer is done.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &page.status);
        // The string belongs to the curl handle, so it is copied into the page before the cleanup
        // frees it.
        char* location = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            page.location = location;
    }
    curl_easy_cleanup(curl);
    return page;
}

}  // namespace

BrowserPage SignInBrowser::get(const std::string& url) const {
    return fetch(caFile_, url, nullptr);
}

BrowserPage SignInBrowser::post(
    const std::string& url, const std::vector<std::pair<std::string, std::string>>& form) const {
    std::string body;
    for (const auto& [key, value] : form) {
        if (!body.empty()) body += '&';
        body += platform::codec::percentEncoded(key) + "=" + platform::codec::percentEncoded(value);
    }
    return fetch(caFile_, url, &body);
}

// The patterns fit the provider's own markup: a hidden input is found only with type, name and
// value in that order. Of several buttons in a form the first one counts.
std::vector<PageForm> SignInBrowser::forms(const std::string& html) {
    std::vector<PageForm> out;
    static const std::regex form("<form[^>]*>([\\s\\S]*?)</form>");
    static const std::regex hidden("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">");
    static const std::regex button("<button[^>]*>([\\s\\S]*?)</button>");
    for (auto f = std::sregex_iterator(html.begin(), html.end(), form); f != std::sregex_iterator();
         ++f) {
        // A copy with a name, because the iterators and the match below point into it.
        const std::string inner = (*f)[1];
        PageForm parsed;
        for (auto h = std::sregex_iterator(inner.begin(), inner.end(), hidden);
             h != std::sregex_iterator(); ++h)
            parsed.fields.emplace_back(unescape((*h)[1]), unescape((*h)[2]));
        std::smatch b;
        if (std::regex_search(inner, b, button)) parsed.button = unescape(b[1]);
        out.push_back(std::move(parsed));
    }
    return out;
}

// A page that is not 200 is returned as it is, so the caller sees the refusal. If no button holds
// `choice`, the result is an empty page with status 0.
BrowserPage SignInBrowser::signIn(
    const std::string& authorizeUrl, const std::string& choice,
    const std::vector<std::pair<std::string, std::string>>& extra) const {
    const BrowserPage page = get(authorizeUrl);
    if (page.status != 200) return page;
    for (const PageForm& form : forms(page.body)) {
        if (form.button.find(choice) == std::string::npos) continue;
        auto fields = form.fields;
        fields.insert(fields.end(), extra.begin(), extra.end());
        // The button's own name and value go with the form, as a browser sends them.
        if (choice == "Cancel") fields.emplace_back("cancel", "1");
        if (!extra.empty()) fields.emplace_back("create", "1");
        // The form's action is not read. The query is cut off, so the request's parameters reach
        // the provider only through the hidden fields.
        const std::string action = authorizeUrl.substr(0, authorizeUrl.find('?'));
        return post(action, fields);
    }
    return {};
}

// The threads use browser_ and `finished`, so they must end before the members are destroyed.
SignInBrowserLinks::~SignInBrowserLinks() {
    for (auto& t : threads_) t.join();
}

platform::Status SignInBrowserLinks::launch(const std::string& url) {
    opened.push_back(url);
    if (choice.empty()) return platform::success();
    // `choice` and `extra` are copied, so the test may set them for the next page while this one
    // is still being driven.
    threads_.emplace_back([this, url, choice = choice, extra = extra] {
        const BrowserPage answer = browser_.signIn(url, choice, extra);
        // The provider sends the browser back to the app's loopback address.
        if (!answer.location.empty()) (void)browser_.get(answer.location);
        // Counted last and also after a failed sign-in, so a test waiting on it does not hang on a
        // refusal.
        ++finished;
    });
    return platform::success();
}

}  // namespace webtest
