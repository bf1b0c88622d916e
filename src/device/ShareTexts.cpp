#include "device/ShareTexts.h"

namespace LudoGame::share {

std::string screenshotLink(const std::optional<Ludo::model::User>& user,
                           std::string_view referralUrl, std::string_view apkUrl,
                           std::string_view storePage) {
    if (user) return std::string(referralUrl) + std::to_string(user->id);
    if (!apkUrl.empty()) return std::string(apkUrl);
    return std::string(storePage);
}

std::string lobbyText(std::string_view link) {
    return std::string(kInvite).append(link);
}

std::string tableText(std::string_view code, std::string_view link) {
    return std::string(kInvite)
        .append("Please Use this code \n")
        .append(code)
        .append("\n For  join  & play game  \n")
        .append(link);
}

}  // namespace LudoGame::share
