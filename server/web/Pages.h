#pragma once
// The web pages the app opens in its web view: the privacy policy, the
// leaderboard and the referral landing page; and the local identity
// provider's sign-in page. Every text from the database or the address is
// HTML-escaped. Any thread.

#include <string>
#include <string_view>
#include <vector>

#include "server/web/IdentityStore.h"
#include "server/web/RequestSignature.h"
#include "server/web/WebStore.h"

namespace server::web {

std::string htmlEscape(std::string_view text);
// A whole page in the site's look: `title` is escaped, `body` is HTML.
std::string htmlPage(std::string_view title, const std::string& body);
std::string privacyPage();
std::string leaderboardPage(const std::vector<LeaderboardRow>& rows);
// `referrerId` is the inviting player's id; `storePage` the app's store page.
std::string referralPage(std::string_view referrerId, std::string_view storePage);
// The identity provider's page for `service` ("Google", "Facebook"): one
// button per identity, a form to make one and a cancel button, each a POST
// to "authorize" carrying `request` (the checked authorization request) in
// hidden fields. `problem` (may be empty) is shown above the forms.
std::string signInPage(std::string_view service, const Pairs& request,
                       const std::vector<Identity>& identities, std::string_view problem);
// An authorization request the provider refuses to act on.
std::string signInRefusedPage(std::string_view reason);

}  // namespace server::web
