/*
 * Builds complete HTML pages as strings and keeps no state. The page functions put together a body
 * and pass it to htmlPage, which adds the head and the common style. htmlPage escapes the title
 * but inserts the body as it is, so each page function has to run outside text through htmlEscape
 * while building the body. The sign-in page also carries the authorization request back to the
 * provider in hidden form fields.
 */
#include "server/web/Pages.h"

namespace server::web {

// Pass the title unescaped: one that already holds "&amp;" would come out as "&amp;amp;" and show
// the entity to the reader.
std::string htmlPage(std::string_view title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) +
           "</title><style>body{font-family:sans-serif;margin:1.5em;background:#1b2a4a;"
           "color:#fff}table{border-collapse:collapse;width:100%}td,th{padding:.4em;"
           "border-bottom:1px solid #456;text-align:left}a{color:#ffd24a}</style></head><body>" +
           body + "</body></html>\n";
}

// Works in one pass over the input, so the '&' of an inserted entity is not escaped again: `<a&`
// becomes `&lt;a&amp;`. Both kinds of quote are replaced too, which makes the result usable inside
// quoted attribute values. UTF-8 bytes pass through unchanged and match the charset htmlPage
// declares.
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string privacyPage() {
    return htmlPage(
        "Privacy policy",
        "<h1>Privacy policy</h1>"
        "<p>Ludo Tavolin keeps your e-mail address, your display name, your profile "
        "picture, your balances and the record of your games so that you can play and "
        "keep your progress. Passwords are stored only as salted hashes.</p>"
        "<p>Nothing is sold or passed on. You can delete your account from the settings "
        "screen; its data is removed with it.</p>");
}

// Places are counted from the order of `rows`, so the caller must pass them already ranked.
// Players with equal chips still get different places.
std::string leaderboardPage(const std::vector<LeaderboardRow>& rows) {
    std::string body =
        "<h1>Leaderboard</h1><table><tr><th>#</th><th>Player</th><th>Chips</th></tr>";
    int place = 0;
    for (const auto& row : rows) {
        const std::string& name = row.fullName.empty() ? row.userName : row.fullName;
        // The division is by whole numbers and drops the remainder: 12345 is shown as 123.
        body += "<tr><td>" + std::to_string(++place) + "</td><td>" + htmlEscape(name) +
                "</td><td>" + std::to_string(row.chips / 100) + "</td></tr>";
    }
    if (rows.empty()) body += "<tr><td colspan=\"3\">No players yet.</td></tr>";
    return htmlPage("Leaderboard", body + "</table>");
}

// The id reaches the app through the `code` parameter of the custom-scheme link, which works only
// once the app is installed. That is why the text sends a new player to the store first and then
// back to this page.
std::string referralPage(std::string_view referrerId, std::string_view storePage) {
    return htmlPage(
        "Join me in Ludo Tavolin",
        "<h1>Join me in Ludo Tavolin!</h1><p>Your friend (player " + htmlEscape(referrerId) +
            ") invites you to a game of Ludo.</p><p><a href=\"ludotavolin://refer?code=" +
            htmlEscape(referrerId) +
            "\">Open in Ludo Tavolin</a>, then sign up: your friend is told who brought "
            "you.</p><p>No game yet? <a href=\"" +
            htmlEscape(storePage) + "\">Get the game</a>, then come back to this page.</p>");
}

namespace {

// Repeats the pairs in their given order, duplicates included. The posted choice thus arrives with
// the whole authorization request, and the page needs no session to remember it.
std::string hiddenFields(const Pairs& request) {
    std::string out;
    for (const auto& [key, value] : request) {
        out += "<input type=\"hidden\" name=\"" + htmlEscape(key) + "\" value=\"" +
               htmlEscape(value) + "\">";
    }
    return out;
}

}  // namespace

std::string signInPage(std::string_view service, const Pairs& request,
                       const std::vector<Identity>& identities, std::string_view problem) {
    // Every form below needs its own copy, because a browser submits only the fields of the form
    // whose button was pressed.
    const std::string hidden = hiddenFields(request);
    std::string body = "<h1>Sign in with " + htmlEscape(service) +
                       "</h1><p>Local test sign-in of the Ludo Tavolin backend. Choose an "
                       "account to continue to Ludo Tavolin.</p>";
    if (!problem.empty()) body += "<p class=\"problem\">" + htmlEscape(problem) + "</p>";
    for (const auto& person : identities) {
        body += "<form method=\"post\" action=\"authorize\">" + hidden +
                "<input type=\"hidden\" name=\"subject\" value=\"" + htmlEscape(person.subject) +
                "\"><button type=\"submit\">" + htmlEscape(person.name()) + " &lt;" +
                htmlEscape(person.email) + "&gt;</button></form>";
    }
    // The browser sends a button's name only when that button is pressed, which tells "create"
    // from "cancel". Cancel has a form of its own so that the required fields cannot block it. The
    // required marks agree with IdentityStore::create, which checks again and lets the last name
    // be empty.
    body += "<h2>Another account</h2><form method=\"post\" action=\"authorize\">" + hidden +
            "<p><label>First name <input name=\"first_name\" required></label></p>"
            "<p><label>Last name <input name=\"last_name\"></label></p>"
            "<p><label>E-mail <input name=\"email\" type=\"email\" required></label></p>"
            "<p><button type=\"submit\" name=\"create\" value=\"1\">Make it and sign in"
            "</button></p></form>"
            "<form method=\"post\" action=\"authorize\">" +
            hidden + "<button type=\"submit\" name=\"cancel\" value=\"1\">Cancel</button></form>";
    // The service name goes in raw because htmlPage escapes its title, whereas the heading above
    // had to escape it itself.
    return htmlPage("Sign in with " + std::string(service), body);
}

// `reason` is plain text, not HTML: markup in it would be shown literally.
std::string signInRefusedPage(std::string_view reason) {
    return htmlPage("Sign-in refused", "<h1>This sign-in cannot go on</h1><p>" +
                                           htmlEscape(reason) +
                                           "</p><p>Please go back to the app and try again.</p>");
}

}  // namespace server::web
