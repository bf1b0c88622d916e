// The REST operations of the session object, forwarded to the app's REST
// client (kept apart from the game-server side in ServerManager.cpp).

#include "session/ServerManager.h"

namespace LudoGame {

// Without a REST client neither callback is called, so a caller must not wait on one of them to
// finish its work.
void ServerManager::wsPost(std::string url, const FormData& data, RestClient::Action action,
                           RestClient::ErrorAction errorAction) {
    if (rest_ != nullptr)
        rest_->wsPost(std::move(url), data, std::move(action), std::move(errorAction));
}

// The overload that also carries a file; its `errorAction` may be left out by the caller and is
// then passed on empty.
void ServerManager::wsPost(std::string url, const FormData& data, std::string fileBytes,
                           std::string filename, RestClient::Action action,
                           RestClient::ErrorAction errorAction) {
    if (rest_ == nullptr) return;
    rest_->wsPost(std::move(url), data, std::move(fileBytes), std::move(filename),
                  std::move(action), std::move(errorAction));
}

void ServerManager::wsGet(std::string url, RestClient::Action action,
                          RestClient::ErrorAction errorAction) {
    if (rest_ != nullptr) rest_->wsGet(std::move(url), std::move(action), std::move(errorAction));
}

void ServerManager::UploadFileByte(std::string fileBytes) {
    if (rest_ == nullptr) return;
    // The token is read at the time of the upload. The callback captures nothing and raises a
    // class-wide event, so it does not depend on this session still existing when the reply comes.
    rest_->UploadFileByte(std::move(fileBytes), services_.store.get(Constants::PKeys::ACCESS_TOKEN),
                          [](const std::string& reply) { UploadImageDoneEventer.raise(reply); });
}

// `url` is a non-const reference, so the REST client can alter it; without one it stays unchanged
// and the form is empty.
FormData ServerManager::getGetQuery(std::string& url) const {
    return rest_ != nullptr ? rest_->getGetQuery(url) : FormData{};
}

std::string ServerManager::getHeaderKey(const FormData& a, const FormData& b) const {
    return rest_ != nullptr ? rest_->getHeaderKey(a, b) : std::string();
}

}  // namespace LudoGame
