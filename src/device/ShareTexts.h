#pragma once
// The invitation texts and the link they carry. The link of a screenshot
// share, first match wins: the signed-in user's referral link (the referral
// address followed by the user's id), else the app settings' `apkUrl` when
// not empty, else the app's store page. Main thread only (the texts come
// from the language tables).

#include <optional>
#include <string>
#include <string_view>

#include "session/model/AccountRecords.h"

namespace LudoGame::share {

// The texts, in the player's language.
std::string invite();
std::string textSubject();
std::string chooserTitle();

std::string screenshotLink(const std::optional<Ludo::model::User>& user,
                           std::string_view referralUrl, std::string_view apkUrl,
                           std::string_view storePage);
// The lobby's text: the invitation and the link.
std::string lobbyText(std::string_view link);
// A table's text: the invitation, the table's code and the link.
std::string tableText(std::string_view code, std::string_view link);

}  // namespace LudoGame::share
