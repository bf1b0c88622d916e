#pragma once
// The web pages the app opens in its web view: the privacy policy, the
// leaderboard and the referral landing page. Every text from the database
// or the address is HTML-escaped. Any thread.

#include <string>
#include <string_view>
#include <vector>

#include "server/web/WebStore.h"

namespace server::web {

std::string htmlEscape(std::string_view text);
// A whole page in the site's look: `title` is escaped, `body` is HTML.
std::string htmlPage(std::string_view title, const std::string& body);
std::string privacyPage();
std::string leaderboardPage(const std::vector<LeaderboardRow>& rows);
// `referrerId` is the inviting player's id; `storePage` the app's store page.
std::string referralPage(std::string_view referrerId, std::string_view storePage);

}  // namespace server::web
