/*
 * Stores each non-empty push token in the local store and saves it right away.
 */
#include "device/PushTokenPreference.h"

#include "session/ConstantsPKeys.h"

namespace LudoGame {

void PushTokenPreference::onNewToken(std::string_view token) {
    if (token.empty()) return;
    store_.set(Constants::PKeys::Token, token);
    store_.preferences().save();
}

}  // namespace LudoGame
