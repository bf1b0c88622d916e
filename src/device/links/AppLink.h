#pragma once
// The app's own links, of the scheme "ludotavolin": a private table to join
// ("ludotavolin://join?code=ABCD2345") and a friend's referral
// ("ludotavolin://refer?code=<the friend's user id>", with "&agent=<code>"
// when an agent brought it). Anything else is no app link; so is a link
// whose values are not of their kind (a code of letters and digits, a user
// id of digits, an agent code of letters, digits, "-" and "_"), so that a
// link from outside never carries arbitrary text into the app.
// Thread-agnostic (pure).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace LudoGame {

inline constexpr std::string_view kAppLinkScheme = "ludotavolin";

struct JoinTableLink {
    std::string code;
};

struct ReferralLink {
    std::string referrer;  // the friend's user id, decimal
    std::string agent;     // empty when none
};

using AppLink = std::variant<JoinTableLink, ReferralLink>;

std::optional<AppLink> readAppLink(std::string_view url);

// The referral link of a player (for the referral page and sharing).
std::string referralAppLink(std::string_view userId);

}  // namespace LudoGame
