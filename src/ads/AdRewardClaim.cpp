/*
 * Forwards the claim to ApiManager and reports the outcome through whichever of the message dialog
 * and the lobby applies.
 */
#include "ads/AdRewardClaim.h"

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "lobby/LobbyView.h"
#include "session/ApiManager.h"

namespace LudoGame {

void claimAdReward(const std::string& name, float amount, const com::tw::ads::AdProof& proof) {
    auto* api = ApiManager::instance;
    if (!api) {
        dialog::showMessage(lang::text(dialog::kServerUnreachable));
        return;
    }
    api->rewardClaim(amount, name, proof.token, [](ApiManager::RewardClaimed claimed) {
        if (!claimed) {
            dialog::showMessage(claimed.error());
            return;
        }
        // The lobby is looked up only when the reply arrives, because it may have closed in the
        // meantime.
        if (auto* lobby = LobbyView::instance) {
            lobby->refreshHeader();
            lobby->claimRewardCoinAnimation();
        }
    });
}

}  // namespace LudoGame
