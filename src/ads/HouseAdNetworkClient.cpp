/*
 * Asks the ad server for creatives and reports finished or clicked ads to it, turning JSON replies
 * into results for the caller. load fetches a creative with a GET, while completed and clicked
 * both go through token, a POST of the ad's id that expects a string back. dataOf unwraps the
 * common reply envelope first, and its callers then check the type of what it returns. The reply
 * handlers hold a weak reference to alive_, so a reply that comes after the client is destroyed is
 * dropped without calling back.
 */
#include "ads/HouseAdNetworkClient.h"

#include "platform/codec/Json.h"

namespace com::tw::ads {

namespace {

using platform::codec::Json;

// The reply's `data` when its `status` is true, else its message.
platform::Result<Json> dataOf(const std::string& body) {
    auto json = platform::codec::parseJson(body);
    if (!json || !json->is_object()) return platform::Error{"unreadable reply"};
    // A missing status counts as a refusal.
    if (!json->value("status", false)) {
        const auto message = json->find("message");
        return platform::Error{message != json->end() && message->is_string()
                                   ? message->get<std::string>()
                                   : std::string("refused")};
    }
    // Missing data comes back as a null Json, not as an error; the type checks in load and token
    // are what turn it into one.
    return json->value("data", Json());
}

}  // namespace

std::string_view formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Middle:
            return "middle";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewardedinterstitial";
        case AdFormat::AppOpen:
            return "appopen";
    }
    return "banner";
}

void HouseAdNetworkClient::initialize(std::function<void()> done) {
    if (done) done();
}

void HouseAdNetworkClient::load(AdFormat format, const std::string& unitId, Loaded done) {
    // The success and the failure handler both need the callback, so it is moved once into storage
    // they share.
    auto shared = std::make_shared<Loaded>(std::move(done));
    rest_.wsGet(
        rest_.siteUrl().BASE_URL + "adnet/v1/ad/" + std::string(formatName(format)) +
            "?unit=" + unitId,
        [shared, alive = std::weak_ptr<int>(alive_)](const std::string& body) {
            if (alive.expired()) return;
            auto data = dataOf(body);
            if (!data) return (*shared)(platform::Error{data.error()});
            if (!data->is_object()) return (*shared)(platform::Error{"unreadable creative"});
            AdCreative ad;
            ad.id = data->value("id", std::string());
            ad.img = data->value("img", std::string());
            ad.url = data->value("url", std::string());
            ad.durationMs = data->value("durationMs", std::int64_t{0});
            ad.rewarded = data->value("rewarded", false);
            // Without an id the ad could not be reported through token, and without a picture
            // there is nothing to draw, so either gap is an error. The other fields may be missing
            // and take their defaults.
            if (ad.id.empty() || ad.img.empty())
                return (*shared)(platform::Error{"empty creative"});
            (*shared)(std::move(ad));
        },
        [shared, alive = std::weak_ptr<int>(alive_)](const std::string& error) {
            if (!alive.expired()) (*shared)(platform::Error{error});
        });
}

void HouseAdNetworkClient::completed(const AdCreative& ad, Token done) {
    token("adnet/v1/complete", ad, std::move(done));
}

void HouseAdNetworkClient::clicked(const AdCreative& ad, Token done) {
    token("adnet/v1/click", ad, std::move(done));
}

void HouseAdNetworkClient::token(const std::string& path, const AdCreative& ad, Token done) {
    auto shared = std::make_shared<Token>(std::move(done));
    rest_.wsPost(
        rest_.siteUrl().BASE_URL + path, {{"id", ad.id}},
        [shared, alive = std::weak_ptr<int>(alive_)](const std::string& body) {
            if (alive.expired()) return;
            auto data = dataOf(body);
            if (!data) return (*shared)(platform::Error{data.error()});
            if (!data->is_string()) return (*shared)(platform::Error{"unreadable token"});
            (*shared)(data->get<std::string>());
        },
        [shared, alive = std::weak_ptr<int>(alive_)](const std::string& error) {
            if (!alive.expired()) (*shared)(platform::Error{error});
        });
}

}  // namespace com::tw::ads
