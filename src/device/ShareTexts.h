#pragma once
// The invitation texts and the link they carry. The link of a screenshot
// share, first match wins: the signed-in user's referral link (the referral
// address followed by the user's id), else the app settings' `apkUrl` when
// not empty, else the app's store page. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "session/model/AccountRecords.h"

namespace LudoGame::share {

inline constexpr std::string_view kInvite =
    "Hey I am playing this awesome new game called Ludo Tavolin, try it and enjoy ";
inline constexpr std::string_view kTextSubject = "Ludo Tavolin \n";
inline constexpr std::string_view kChooserTitle = "Share Via";

std::string screenshotLink(const std::optional<Ludo::model::User>& user,
                           std::string_view referralUrl, std::string_view apkUrl,
                           std::string_view storePage);
// The lobby's text: the invitation and the link.
std::string lobbyText(std::string_view link);
// A table's text: the invitation, the table's code and the link.
std::string tableText(std::string_view code, std::string_view link);

}  // namespace LudoGame::share
