/*
 * Turns a URL into a typed app link, or into nothing when any part of it does not fit.
 * `readAppLink` cuts the URL into scheme, action and query, `queryOf` splits the query into a map,
 * and the character tests then check the values the action uses. Keys the action does not know are
 * ignored. `referralAppLink` goes the other way and writes a referral link.
 */
#include "device/links/AppLink.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace LudoGame {

namespace {

// Empty text fails as well, which is how a missing required value is refused.
bool allOf(std::string_view text, std::size_t maxSize, bool (*ok)(char)) {
    return !text.empty() && text.size() <= maxSize && std::all_of(text.begin(), text.end(), ok);
}

bool alnum(char c) {
    // `std::isalnum` is undefined for negative values other than EOF, and a plain `char` may be
    // negative, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool agentChar(char c) {
    return alnum(c) || c == '-' || c == '_';
}

// "a=1&b=2" without percent-escapes (no value of an app link needs one);
// none when a pair is malformed or a key comes twice.
std::optional<std::map<std::string, std::string, std::less<>>> queryOf(std::string_view query) {
    std::map<std::string, std::string, std::less<>> out;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Without a further "&" the rest becomes empty and the loop ends. "a=1&" therefore passes,
        // while "a=1&&b=2" is refused for its empty pair.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const auto eq = pair.find('=');
        // "a" and "=1" are refused; "a=" passes with an empty value. Only the first "=" splits, so
        // a value may contain more of them.
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        if (!out.emplace(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1))).second)
            return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<AppLink> readAppLink(std::string_view url) {
    if (url.size() > 512) return std::nullopt;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    std::string scheme(url.substr(0, colon));
    // The scheme is matched in any letter case; the action and the keys must match exactly.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != kAppLinkScheme) return std::nullopt;
    std::string_view rest = url.substr(colon + 3);
    const auto question = rest.find('?');
    std::string_view action = rest.substr(0, question);
    // One closing slash is dropped, so "join/?code=AB12" is read like "join?code=AB12".
    if (action.ends_with('/')) action.remove_suffix(1);
    const auto query = queryOf(question == std::string_view::npos ? std::string_view()
                                                                  : rest.substr(question + 1));
    if (!query) return std::nullopt;
    const auto value = [&](std::string_view key) {
        const auto it = query->find(key);
        // A missing key reads as an empty value, so the checks below treat both alike.
        return it == query->end() ? std::string() : it->second;
    };
    if (action == "join") {
        std::string code = value("code");
        if (!allOf(code, 16, alnum)) return std::nullopt;
        return JoinTableLink{std::move(code)};
    }
    if (action == "refer") {
        std::string referrer = value("code");
        std::string agent = value("agent");
        // Eighteen digits at most, so the number fits a signed 64-bit integer.
        if (!allOf(referrer, 18, digit)) return std::nullopt;
        // The agent is optional, but one that is given must be well formed or the whole link is
        // refused.
        if (!agent.empty() && !allOf(agent, 50, agentChar)) return std::nullopt;
        return ReferralLink{std::move(referrer), std::move(agent)};
    }
    return std::nullopt;
}

std::string referralAppLink(std::string_view userId) {
    return std::string(kAppLinkScheme) + "://refer?code=" + std::string(userId);
}

}  // namespace LudoGame
