/*
 * Fetches account, shop, advertising and match records from the web server and hands them to
 * callbacks, answering from `CacheService` or `App` first where a copy is held. A held copy calls
 * back before the method returns; otherwise the callback runs from the reply handler, so callers
 * must work with both orders. The handlers written here test a weak pointer to `alive_` first,
 * then read the reply, and store what is worth keeping before they publish it, with the single
 * shop item as the exception. The access token is read from the store for each request, except
 * that a purchase uses the token of the user held in `App`.
 */
#include "session/ApiManager.h"

#include <charconv>
#include <utility>

#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "session/ServerProblem.h"

namespace LudoGame {

namespace {

namespace model = Ludo::model;
using platform::Log;

// 24 * 60 * 60 * 1000 milliseconds; added to the cache's own clock to give the moment an entry
// expires.
constexpr std::int64_t kOneDayMs = 86'400'000;

// The reply as an ApiBase; null when it does not read as one.
std::optional<model::ApiBase> readApiBase(const std::string& body) {
    // Success here means only that the body parsed. A refusal also comes back as a value, so
    // callers must still test `status` before using `data`.
    auto reply = model::readJson<model::ApiBase>(std::string_view(body));
    if (!reply) return std::nullopt;
    return std::move(reply.value());
}

// `data` of the reply read as T; null when it has the wrong shape.
template <class T>
std::optional<T> readData(const model::Json& data) {
    // A null `data` is turned away before the read, so a reply without a payload takes the same
    // path as one of the wrong shape.
    T value{};
    if (data.is_null() || !model::readValue(data, value)) return std::nullopt;
    return value;
}

// Reads the whole version as one decimal number and gives the text of a hundred times it: "1.25"
// becomes 125. Text left over after the number makes the result "0", so "1.2.3", where reading
// stops at the second dot, gives "0".
std::string versionCode(const std::string& version) {
    float number = 0;
    const auto [end, error] =
        std::from_chars(version.data(), version.data() + version.size(), number);
    if (error != std::errc() || end != version.data() + version.size()) return "0";
    return platform::codec::floatText(number * 100.0f);
}

}  // namespace

// The manager built last becomes `instance`.
ApiManager::ApiManager(Services services) : services_(services) {
    instance = this;
}

ApiManager::~ApiManager() {
    // The test keeps an older manager, destroyed after a newer one was built, from clearing the
    // newer one's pointer.
    if (instance == this) instance = nullptr;
}

std::string ApiManager::accessToken() const {
    // Read afresh on each call and not kept in a member, so a token stored later is used by the
    // next request.
    return services_.store.get(Constants::PKeys::ACCESS_TOKEN);
}

void ApiManager::getProfile(std::function<void(const model::User&)> callback) {
    if (auto cached = services_.cache.getProfile()) {
        // The cached profile is kept without credentials: the token comes
        // from the credential store.
        cached->token = accessToken();
        // `App` gets the user before the callback and the event run, so their listeners already
        // find the new profile there. The request path below keeps the same order.
        services_.app.setUser(*cached);
        if (callback) callback(*cached);
        OnProfileApiEvent.raise(*cached);
        return;
    }
    // The handler holds only a weak pointer to `alive_`, which expires when this object is
    // destroyed. It has to be tested before `services_` is touched, because `this` dangles from
    // then on.
    services_.rest.wsPost(services_.rest.siteUrl().GET_PROFILE, {{"token", accessToken()}},
                          [this, alive = std::weak_ptr<void>(alive_),
                           callback = std::move(callback)](const std::string& body) {
                              if (alive.expired()) return;
                              const auto reply = readApiBase(body);
                              if (!reply) return;
                              if (!reply->status) {
                                  // Only code 403 raises the event. Every refusal, this one
                                  // included, ends without calling `callback` and leaves `App` and
                                  // the cache as they were.
                                  if (reply->code == 403) OnAccessTokenRejected.raise();
                                  return;
                              }
                              auto user = readData<model::User>(reply->data);
                              if (!user) return;
                              services_.app.setUser(*user);
                              services_.cache.updateProfile(*user,
                                                            services_.cache.addDaysInCurrentUTC(7));
                              if (callback) callback(*user);
                              OnProfileApiEvent.raise(*user);
                          },
                          {});
}

void ApiManager::getMyInventories(
    std::function<void(const std::vector<model::InventoryBuy>&)> callback) {
    // An empty optional means the list has not been read yet; an empty list is a known answer and
    // is returned without a request.
    if (const auto& owned = services_.app.myInventories()) {
        if (callback) callback(*owned);
        return;
    }
    services_.rest.wsPost(
        services_.rest.siteUrl().INVENTORY_PURCHASED_URL, {{"token", accessToken()}},
        [this, alive = std::weak_ptr<void>(alive_),
         callback = std::move(callback)](const std::string& body) {
            if (alive.expired()) return;
            const auto reply = readApiBase(body);
            if (!reply) return;
            std::vector<model::InventoryBuy> items;
            // A refusal leaves `items` empty, and that empty list is stored and passed on like a
            // real one. A payload that cannot be read returns before the store, so the next call
            // asks the server again.
            if (reply->status) {
                auto read = readData<std::vector<model::InventoryBuy>>(reply->data);
                if (!read) return;
                items = std::move(*read);
            }
            services_.app.setMyInventories(items);
            if (callback) callback(items);
        },
        {});
}

void ApiManager::getInventory(std::int32_t id,
                              std::function<void(const model::Inventory&)> callback) {
    if (const auto cached = services_.cache.getInventory(id)) {
        if (callback) callback(*cached);
        return;
    }
    services_.rest.wsGet(services_.rest.siteUrl().INVENTORY_By_ID_URL + std::to_string(id),
                         [this, alive = std::weak_ptr<void>(alive_),
                          callback = std::move(callback)](const std::string& body) {
                             if (alive.expired()) return;
                             const auto reply = readApiBase(body);
                             // Unlike the list of owned items, a refusal here ends without calling
                             // back, so the caller must not wait on an answer.
                             if (!reply || !reply->status) return;
                             const auto item = readData<model::Inventory>(reply->data);
                             if (!item) return;
                             if (callback) callback(*item);
                             // Written already expired: the next read fetches the item again.
                             services_.cache.updateInventory(*item, 0);
                         },
                         {});
}

void ApiManager::getAdsWaterfall(const std::string& appId, bool isWinner, bool min10Spend,
                                 std::function<void(const std::optional<WaterfallRes>&)> callback) {
    if (const auto cached = services_.cache.getWaterfallRes()) {
        if (Log::enabled()) Log::info("Waterfall from cache");
        if (callback) callback(*cached);
        return;
    }
    const auto flag = [](bool value) { return value ? "True" : "False"; };
    // With `isWinner` true and `min10Spend` false the address ends in
    // "?winner=True&min10Spend=False" after the app id.
    std::string url = services_.rest.siteUrl().ADS_WATERFALL_GET + appId +
                      "?winner=" + flag(isWinner) + "&min10Spend=" + flag(min10Spend);
    // Both the reply handler and the failure handler need the callback, and it can be moved into
    // only one of them, so they share it through a pointer.
    auto shared = std::make_shared<std::function<void(const std::optional<WaterfallRes>&)>>(
        std::move(callback));
    services_.rest.wsGet(
        std::move(url),
        [this, alive = std::weak_ptr<void>(alive_), shared](const std::string& body) {
            if (alive.expired()) return;
            // This record is read straight from the body and carries its own `status`; there is no
            // `ApiBase` with a separate `data` to unpack.
            auto reply = model::readJson<WaterfallRes>(std::string_view(body));
            std::optional<WaterfallRes> result;
            // Only an accepted reply is cached, so after a refusal or an unreadable body the
            // caller gets nothing and the next call tries the server again.
            if (reply && reply->status) {
                result = std::move(reply.value());
                services_.cache.updateWaterfall(result, services_.cache.milliSecond() + kOneDayMs);
            }
            if (*shared) (*shared)(result);
        },
        [alive = std::weak_ptr<void>(alive_), shared](const std::string&) {
            if (!alive.expired() && *shared) (*shared)(std::nullopt);
        });
}

void ApiManager::getEmojies(std::function<void(const std::vector<Emoji>&)> callback) {
    if (const auto cached = services_.cache.getEmojies()) {
        if (callback) callback(*cached);
        return;
    }
    services_.rest.wsGet(services_.rest.siteUrl().EMOJI_ALL_URL,
                         [this, alive = std::weak_ptr<void>(alive_),
                          callback = std::move(callback)](const std::string& body) {
                             if (alive.expired()) return;
                             const auto reply = readApiBase(body);
                             if (!reply) return;
                             std::vector<Emoji> emojis;
                             // A refusal calls back with an empty list but does not cache it, so
                             // the next call asks again; an unreadable payload returns without
                             // calling back.
                             if (reply->status) {
                                 auto read = readData<std::vector<Emoji>>(reply->data);
                                 if (!read) return;
                                 emojis = std::move(*read);
                                 services_.cache.updateEmojies(
                                     emojis, services_.cache.milliSecond() + kOneDayMs);
                             }
                             if (callback) callback(emojis);
                         },
                         {});
}

void ApiManager::rewardClaim(float amount, const std::string& rewardName,
                             const std::string& adToken,
                             std::function<void(const std::string&)> callback) {
    // The `id` is built from the clock: at 1500 ms it is "id1500". Two claims made within the same
    // millisecond would carry the same one.
    const FormData form = {
        {"name", rewardName},
        {"amount", platform::codec::floatText(amount)},
        {"id", "id" + std::to_string(services_.rest.nowMs())},
        {"token", accessToken()},
        {"adToken", adToken},
    };
    // The callback receives the reply body as raw text, so the caller has to parse it and check
    // the status.
    services_.rest.wsPost(services_.rest.siteUrl().REWARD_CLAIM, form, std::move(callback), {});
}

void ApiManager::referralInstall(std::int32_t) {
    const auto& device = services_.rest.device();
    // One clock reading fills both the click time and the install time, so the two fields are
    // always equal in a report.
    const std::string now = std::to_string(services_.rest.nowMs());
    const FormData form = {
        {"appName", device.productName},
        {"versionCode", versionCode(device.appVersion)},
        {"versionName", device.appVersion},
        {"androidVersion", device.operatingSystem},
        {"phoneModel", device.deviceModel},
        {"platform", device.platformName},
        {"deviceId", device.deviceUniqueIdentifier},
        {"referrerUrl", ""},
        {"referrerClickTime", now},
        {"appInstallTime", now},
        {"instantExperienceLaunched", "false"},
    };
    // The body is not looked at: a reply that refuses the report sets the preference too, while
    // without a reply it stays as it was.
    services_.rest.wsPost(services_.rest.siteUrl().INSTALL_REFERRER_URL, form,
                          [this, alive = std::weak_ptr<void>(alive_)](const std::string&) {
                              if (!alive.expired())
                                  services_.store.set(Constants::PKeys::oldUser, "true");
                          },
                          {});
}

void ApiManager::buyInventory(std::int32_t id, std::function<void(const model::ApiBase&)> callback,
                              std::function<void(const std::string&)> failed) {
    const auto& user = services_.app.user();
    // With no user in `App` the request still goes out, carrying an empty token.
    const std::string token = user ? user->token : std::string();
    services_.rest.wsPost(
        services_.rest.siteUrl().INVENTORY_BUY_URL + std::to_string(id), {{"token", token}},
        [this, alive = std::weak_ptr<void>(alive_),
         callback = std::move(callback)](const std::string& body) {
            if (alive.expired()) return;
            const auto reply = readApiBase(body);
            if (!reply) return;
            // Cleared before the callback runs, so a callback that asks for the owned items at
            // once gets a fresh list from the server. This happens for refusals too, at the cost
            // of one more request; `callback` must check `status` itself.
            services_.app.setMyInventories(std::nullopt);
            if (callback) callback(*reply);
        },
        [alive = std::weak_ptr<void>(alive_),
         failed = std::move(failed)](const std::string& error) {
            if (!alive.expired() && failed) failed(error);
        });
}

void ApiManager::getRecentMatches(std::function<void(RecentMatches)> done) {
    static constexpr const char* kUnreadable =
        "The game's server sent a list of matches that cannot be read.";
    // The whole reply, so that the player is told why the list is missing.
    services_.rest.signedRequest(
        RestClient::Transport::Form, services_.rest.siteUrl().MATCH_RECENT_URL,
        {{"token", accessToken()}}, {}, {},
        [alive = std::weak_ptr<void>(alive_), done = std::move(done),
         base = services_.rest.siteUrl().BASE_URL](const platform::io::HttpResponse& response) {
            // Past this point each path calls `done` exactly once, with either the matches or an
            // error text.
            if (alive.expired() || !done) return;
            // An empty text means the response is usable. This is tested first so that a server
            // problem is reported as such and not as an unreadable list.
            if (std::string problem = webServerProblem(response, base); !problem.empty()) {
                done(platform::Error{std::move(problem)});
                return;
            }
            const auto reply = readApiBase(response.body);
            if (!reply) {
                done(platform::Error{kUnreadable});
                return;
            }
            if (!reply->status) {
                // The event is raised before `done`, so its listeners have already run when the
                // screen gets the error text.
                if (reply->code == 403) OnAccessTokenRejected.raise();
                // A missing message and an empty one are treated alike: both fall back to the
                // fixed sentence, so the player never sees a blank error.
                const std::string message = reply->message.value_or("");
                done(platform::Error{
                    message.empty() ? "The game's server refused the list of matches." : message});
                return;
            }
            auto matches = readData<std::vector<model::RecentMatch>>(reply->data);
            if (!matches) {
                done(platform::Error{kUnreadable});
                return;
            }
            done(std::move(*matches));
        });
}

}  // namespace LudoGame
