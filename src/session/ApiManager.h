#pragma once
// The web operations that several screens share, with their caches: the
// profile (seven days), the owned items (until a purchase), one shop item,
// the ad waterfall and the emoji list (one day each), the reward claim and
// the install report.
//
// Replies that do not read as the expected record are dropped, and failures
// do nothing, except for `getAdsWaterfall`, which calls back with nothing,
// and `getRecentMatches`, whose screen tells the player what went wrong.
// A profile reply refusing the access token (status false, code 403) raises
// `OnAccessTokenRejected`, to which the lobby answers by logging out.
// Requests go through the REST client, so they carry the app parameters
// and the signature. One per run, created by the app's wiring once the REST
// client, the store and `App` exist, all of which must outlive it;
// `ApiManager::instance` is set while it exists; replies that arrive after
// it is gone are dropped. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "session/App.h"
#include "session/CacheService.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "session/model/AccountRecords.h"
#include "session/model/AdRecords.h"
#include "session/model/StoreRecords.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

class ApiManager final : public InventoryService {
  public:
    inline static ApiManager* instance = nullptr;

    // Raised with the profile whenever `getProfile` produces one.
    static inline platform::Event<const Ludo::model::User&> OnProfileApiEvent;
    // The web server no longer accepts the stored access token.
    static inline platform::Event<> OnAccessTokenRejected;

    struct Services {
        RestClient& rest;
        LocalStore& store;
        CacheService& cache;
        App& app;
    };

    explicit ApiManager(Services services);
    ~ApiManager() override;
    ApiManager(const ApiManager&) = delete;
    ApiManager& operator=(const ApiManager&) = delete;

    void getProfile(std::function<void(const Ludo::model::User&)> callback);
    void getMyInventories(
        std::function<void(const std::vector<Ludo::model::InventoryBuy>&)> callback);
    void getInventory(std::int32_t id,
                      std::function<void(const Ludo::model::Inventory&)> callback) override;
    void getAdsWaterfall(const std::string& appId, bool isWinner, bool min10Spend,
                         std::function<void(const std::optional<WaterfallRes>&)> callback);
    void getEmojies(std::function<void(const std::vector<Emoji>&)> callback);
    // A video's reward; `adToken` is the ad network's token of the video
    // watched or clicked, which the server checks and spends once.
    void rewardClaim(float amount, const std::string& rewardName, const std::string& adToken,
                     std::function<void(const std::string&)> callback);
    // The install report; sets the preference `oldUser` once a reply
    // arrives. The user id is not sent.
    void referralInstall(std::int32_t userId);
    // Buys shop item `id` with the signed-in user's token; the owned items
    // are read again on the next `getMyInventories`. `failed` gets the error
    // text when no reply came.
    void buyInventory(std::int32_t id, std::function<void(const Ludo::model::ApiBase&)> callback,
                      std::function<void(const std::string&)> failed = {});
    // The signed-in player's latest finished online matches, latest first.
    // `done` gets them, or a text for the player saying what went wrong: the
    // web server could not be used (`webServerProblem`), refused (its
    // message; a refused access token also raises `OnAccessTokenRejected`)
    // or sent a reply that does not read as the list.
    using RecentMatches = platform::Result<std::vector<Ludo::model::RecentMatch>>;
    void getRecentMatches(std::function<void(RecentMatches)> done);

  private:
    std::string accessToken() const;

    Services services_;
    // Replies that arrive after the manager is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace LudoGame
