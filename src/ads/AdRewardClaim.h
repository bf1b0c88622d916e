#pragma once
// The claim of a rewarded ad's reward, shared by the lobby's free-coins
// button and the low-coin offer: sends the name, the amount the screen
// expects and the ad network's token to the web server (ApiManager), which
// decides what it pays. Paid: the lobby's header shows the balance the
// server sent and the coins fly to it. Refused or failed: the message
// dialog says why. The client credits nothing itself. Main thread only.

#include <string>

#include "ads/AdManager.h"

namespace LudoGame {

void claimAdReward(const std::string& name, float amount, const com::tw::ads::AdProof& proof);

}  // namespace LudoGame
