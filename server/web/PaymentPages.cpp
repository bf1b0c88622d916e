/*
 * Builds the replies of a test payment: the page to pay on, the bank page to confirm or decline,
 * and the outcome page that leads back to the app, along with an error page and a redirect. The
 * pages go through htmlPage and start their body with kStyle. Nothing is remembered between steps:
 * the order id, amount and key come from the caller each time. The forms name no action, so they
 * post to the address their page was loaded from. cookieValue stands apart and reads one cookie
 * out of a request header.
 */
#include "server/web/PaymentPages.h"

#include "platform/codec/Json.h"
#include "server/web/Pages.h"

namespace server::web {

namespace {

// htmlPage has no way to add to the head, so this block travels at the start of the body, where it
// adds to the common style. A new page must prepend it as well.
constexpr std::string_view kStyle =
    "<style>.amount{font-size:2.4em;font-weight:bold;margin:.3em 0}"
    "button{font-size:1.2em;padding:.6em 1.4em;margin:.4em .4em .4em 0;border:0;"
    "border-radius:.4em;background:#ffd24a;color:#1b2a4a}button.quiet{background:#456;"
    "color:#fff}fieldset{border:1px solid #456;border-radius:.4em;margin:1em 0}"
    ".note{color:#9ab}</style>";

// Puts the rupee sign before the amount and returns finished HTML. Insert the result as it is,
// because escaping it again would garble any entity in it.
std::string rupees(std::string_view amountText) {
    return "\u20b9" + htmlEscape(amountText);
}

}  // namespace

PageReply paymentProblem(int status, std::string_view title, std::string_view message) {
    return {status,
            kPageType,
            htmlPage(title, std::string(kStyle) + "<h1>" + htmlEscape(title) + "</h1><p>" +
                                htmlEscape(message) + "</p>"),
            {}};
}

// Status 303 makes the browser fetch the new address with GET, even after a POST, so reloading the
// target does not send the form again.
PageReply redirectTo(std::string location) {
    return {303, {}, {}, std::move(location)};
}

// The amount is only displayed, in the text and on the button. The form submits nothing but
// `method`, so the handler must know the amount from elsewhere.
PageReply addCashPage(std::string_view playerName, std::string_view amountText) {
    const std::string amount = rupees(amountText);
    return {
        200,
        kPageType,
        htmlPage(
            "Add cash",
            std::string(kStyle) + "<h1>Add cash</h1><p>For " + htmlEscape(playerName) +
                "</p><p class=\"amount\" id=\"amount\">" + amount +
                "</p><form method=\"post\"><fieldset><legend>Payment method</legend><label><input "
                "type=\"radio\" name=\"method\" value=\"test\" checked> Test card "
                "4111 1111 1111 1111</label><p class=\"note\">A test payment: no real "
                "money is taken.</p></fieldset><button id=\"pay\" type=\"submit\">Pay " +
                amount + "</button></form>"),
        {}};
}

PageReply bankStepPage(std::string_view orderId, std::string_view amountText,
                       std::string_view bankKey) {
    // The hidden key comes back together with `decision`, which holds "confirm" or "decline"
    // depending on the button pressed.
    return {
        200,
        kPageType,
        htmlPage("Test bank",
                 std::string(kStyle) + "<h1>Test bank</h1><p>Order <span id=\"order\">" +
                     htmlEscape(orderId) + "</span></p><p class=\"amount\">" + rupees(amountText) +
                     "</p><p>Confirm this payment?</p><form "
                     "method=\"post\"><input type=\"hidden\" name=\"key\" value=\"" +
                     htmlEscape(bankKey) +
                     "\"><button id=\"confirm\" name=\"decision\" value=\"confirm\" "
                     "type=\"submit\">Confirm payment</button><button id=\"decline\" "
                     "class=\"quiet\" name=\"decision\" value=\"decline\" "
                     "type=\"submit\">Decline</button></form>"),
        {}};
}

PageReply paymentOutcomePage(bool paid, std::string_view orderId, std::string_view amountText) {
    // Stays unescaped because its two uses need different treatment: HTML escaping in the link,
    // and a JSON string in the script, where browsers do not decode HTML entities. The link
    // remains as a way back if the script does not run.
    const std::string next =
        std::string(paid ? kSuccessScheme : kFailedScheme) + ":" + std::string(orderId);
    const std::string title = paid ? "Payment successful" : "Payment declined";
    // This is already HTML, since rupees() escapes the amount, and so it goes into the page
    // without another htmlEscape.
    const std::string text = paid ? rupees(amountText) + " will show in your wallet in a moment."
                                  : "No money was taken. You can close this page and try again.";
    // The web view is sent on to the app's scheme, which it does not load.
    return {200,
            kPageType,
            htmlPage(title, std::string(kStyle) + "<h1 id=\"outcome\">" + htmlEscape(title) +
                                "</h1><p>Order " + htmlEscape(orderId) + "</p><p>" + text +
                                "</p><p><a id=\"back\" href=\"" + htmlEscape(next) +
                                "\">Back to the game</a></p><script>location.href=" +
                                platform::codec::writeCompact(platform::codec::Json(next)) +
                                ";</script>"),
            {}};
}

// Returns the first cookie whose name matches exactly, including letter case. For "sid" in `a=1;
// sid="x=y"` the result is x=y, because a pair is split at its first '=' and the outer quotes are
// dropped.
std::optional<std::string> cookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto end = header.find(';');
        std::string_view pair = header.substr(0, end);
        // The last pair needs its own case: npos + 1 wraps to 0, so the header would never shrink
        // and the loop would not end.
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t'))
            pair.remove_prefix(1);
        while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t')) pair.remove_suffix(1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos || pair.substr(0, equals) != name) continue;
        std::string_view value = pair.substr(equals + 1);
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one. An empty value is returned as an empty string, distinct from the nothing that means
        // no such cookie.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace server::web
