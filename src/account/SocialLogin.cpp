/*
 * Trades a Google or Facebook sign-in for the game's own access token. Both entry points build a
 * form with the same field names and pass it to `exchange`, which posts it and handles the answer.
 * An accepted token is stored first and then used by the session, either by logging in on the open
 * connection or by starting one. A refused sign-in logs out and shows the server's message.
 */
#include "account/SocialLogin.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "platform/codec/Jws.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

namespace {

// The nonce the token was asked with; the sign-in service checked it.
std::string nonceOf(const std::string& idToken) {
    // A token that cannot be read as a compact JWS yields an empty nonce.
    auto jws = platform::codec::readCompactJws(idToken);
    return jws ? platform::codec::textMember(jws->payload, "nonce") : std::string();
}

}  // namespace

void SocialLogin::google(const platform::services::GoogleSignInUser& user) {
    // Without a web client the address is empty, but `exchange` returns before using it. The
    // e-mail also serves as the social id, and the nonce is read out of the token only when the
    // sign-in did not supply one.
    exchange(rest_ ? rest_->siteUrl().GOOGLE_LOGIN : "",
             {{"email", user.Email},
              {"fullName", user.DisplayName},
              {"image", user.ImageUrl},
              {"socialId", user.Email},
              {"socialType", "GOOGLE"},
              {"accessToken", user.IdToken},
              {"nonce", user.Nonce.empty() ? nonceOf(user.IdToken) : user.Nonce},
              {"deviceId", deviceId_},
              {"refferId", store_.get(Constants::PKeys::ReferCode)},
              {"agentId", store_.get(Constants::PKeys::AgentCode)}});
}

// Unlike `google`, this takes a separate user id as the social id and has no nonce passed in, so
// the nonce can only come from the token.
void SocialLogin::facebook(const std::string& userId, const std::string& fullName,
                           const std::string& email, const std::string& picture,
                           const std::string& token) {
    exchange(rest_ ? rest_->siteUrl().FACEBOOK_LOGIN : "",
             {{"email", email},
              {"fullName", fullName},
              {"image", picture},
              {"socialId", userId},
              {"socialType", "FACEBOOK"},
              {"accessToken", token},
              {"nonce", nonceOf(token)},
              {"deviceId", deviceId_},
              {"refferId", store_.get(Constants::PKeys::ReferCode)},
              {"agentId", store_.get(Constants::PKeys::AgentCode)}});
}

void SocialLogin::exchange(const std::string& url, FormData form) {
    if (!rest_) {
        dialog::hideLoader();
        dialog::showMessage(dialog::kServerUnreachable);
        return;
    }
    dialog::showLoader(lang::text(LoaderView::kPleaseWait));
    // The callback holds the store's address and a copy of `logOut_` instead of `this`, so it does
    // not depend on this object still existing when the answer arrives. The store must still exist
    // then.
    LocalStore* store = &store_;
    rest_->wsPost(
        url, form,
        [store, logOut = logOut_](const std::string& body) {
            dialog::hideLoader();
            const auto answer = Ludo::model::readJson<Ludo::model::ApiBase>(std::string_view(body));
            if (!answer) {
                dialog::showMessage(dialog::kServerUnreachable);
                return;
            }
            if (!answer->status) {
                // Logging out comes before the message is shown; an empty `logOut` function is
                // skipped.
                if (logOut) logOut();
                dialog::showMessage(answer->message.value_or(""));
                return;
            }
            // The token must be stored before the session is told to log in or connect, since the
            // new log-in is meant to use it.
            store->set(Constants::PKeys::ACCESS_TOKEN,
                       answer->data.is_string() ? answer->data.get<std::string>() : "");
            ServerManager* session = ServerManager::Instance;
            if (!session) return;
            if (session->vnt() && session->vnt()->isConnected()) {
                session->autoLogin();
            } else {
                session->startConnection();
            }
        },
        [](const std::string& error) { dialog::showMessage(error); });
}

}  // namespace LudoGame
