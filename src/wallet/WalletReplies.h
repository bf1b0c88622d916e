#pragma once
// How the wallet's and the KYC screens reach the web server and read its
// replies: the session's addresses, the `ApiBase` envelope of a body
// (nothing when the body is not one), and the shared handling of a refused
// access token (the lobby logs out). Main thread only.

#include <optional>
#include <string>

#include "session/ConstantsSiteUrl.h"
#include "session/model/WebRecords.h"

namespace LudoGame::wallet {

// The web server's addresses of the session; none without a REST client.
const Constants::SiteUrl* siteUrl();

// The envelope of `body`; nothing for a body that is not one. A reply that
// refuses the access token raises ApiManager::OnAccessTokenRejected.
std::optional<Ludo::model::ApiBase> readReply(const std::string& body);

void showMessage(std::string_view text);
void showLoader();
void hideLoader();

}  // namespace LudoGame::wallet
