/*
 * Picks the link of an invitation and joins it to texts from the language tables. The parts are
 * joined with nothing between them, so spaces and line breaks have to be in the texts themselves.
 */
#include "device/ShareTexts.h"

#include "account/lang/LanguageController.h"

namespace LudoGame::share {

std::string screenshotLink(const std::optional<Ludo::model::User>& user,
                           std::string_view referralUrl, std::string_view apkUrl,
                           std::string_view storePage) {
    // No slash is added: "referral/" and the id 42 give "referral/42", so the address must bring
    // its own separator.
    if (user) return std::string(referralUrl) + std::to_string(user->id);
    if (!apkUrl.empty()) return std::string(apkUrl);
    return std::string(storePage);
}

std::string invite() {
    return lang::text(lang::Key::invite_text);
}

std::string textSubject() {
    return lang::text(lang::Key::app_name) + " \n";
}

std::string chooserTitle() {
    return lang::text(lang::Key::share_via);
}

std::string lobbyText(std::string_view link) {
    return invite().append(link);
}

std::string tableText(std::string_view code, std::string_view link) {
    return invite() + lang::format(lang::Key::invite_code, {code}) + std::string(link);
}

}  // namespace LudoGame::share
