/*
 * Gives the wallet screens short ways to the session's addresses, the reply envelope, the message
 * box and the loader. The helpers look up the shared instances on each call and do nothing, or
 * return nothing, when there is none.
 */
#include "wallet/WalletReplies.h"

#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "platform/core/Log.h"
#include "session/ApiManager.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoGame::wallet {

const Constants::SiteUrl* siteUrl() {
    ServerManager* session = ServerManager::Instance;
    return session && session->restClient() ? &session->restClient()->siteUrl() : nullptr;
}

std::optional<Ludo::model::ApiBase> readReply(const std::string& body) {
    auto reply = Ludo::model::readJson<Ludo::model::ApiBase>(std::string_view(body));
    if (!reply) {
        platform::Log::warning("wallet: a reply that is no answer was dropped");
        return std::nullopt;
    }
    // Needs both a false status and code 403. The event is raised before the return, so its
    // listeners run first and the caller still gets the envelope afterwards.
    if (!reply->status && reply->code == 403) ApiManager::OnAccessTokenRejected.raise();
    return std::move(*reply);
}

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

void showLoader() {
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
}

void hideLoader() {
    if (LoaderView::instance) LoaderView::instance->hide();
}

}  // namespace LudoGame::wallet
