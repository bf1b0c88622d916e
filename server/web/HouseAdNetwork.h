#pragma once
// The house ad network: the local stand-in for the outside ad network the
// app's `AdManager` talks to. It serves one creative per request for each
// ad format (a picture, a click-through address, how long it runs) or no
// fill, with settings that make every path happen (fill rate, latency,
// failures), and it vouches for a rewarded ad watched to the end with a
// signed completion token, and for a followed click-through with a signed
// click token. Tokens are HMAC-SHA256 under a key of the network's own and
// name the impression they are for; the reward claims (RewardClaims) check
// them and spend each one once.
//
// Impressions are rows of `ad_impressions`, kept for a day. Not the
// transport (WebServer) and not thread-safe: the caller holds the lock of
// the database connection.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/web/WebServerSettings.h"

namespace server::web {

enum class AdTokenKind { Completion, Click };

struct AdToken {
    std::string impressionId;
    AdTokenKind kind = AdTokenKind::Completion;
};

struct Impression {
    std::string id;
    std::string format;
    std::int64_t servedAt = 0;
    std::int64_t durationMs = 0;
    std::int64_t completedAt = -1;
};

class HouseAdNetwork {
  public:
    // The six formats: "banner", "middle", "interstitial", "rewarded",
    // "rewardedinterstitial", "appopen".
    static bool knownFormat(std::string_view format);
    static bool rewardedFormat(std::string_view format);

    // `pictureBase` starts the creatives' picture addresses, `clickUrl` is
    // where a click-through goes.
    HouseAdNetwork(Database& db, WallClock clock, HouseAdSettings settings, std::string pictureBase,
                   std::string clickUrl);

    enum class Outcome { Filled, NoFill, Failed };
    struct Served {
        Outcome outcome = Outcome::NoFill;
        platform::codec::Json creative;  // when filled
    };
    // A creative for `format` (known), stored as an impression.
    Served serve(std::string_view format);
    // The settings' wait before an answer; runs on the caller's thread.
    void wait() const;

    // The completion token of an impression of a rewarded format whose
    // whole duration has passed since it was served; refused otherwise.
    platform::Result<std::string> complete(std::string_view impressionId);
    // The click token of a served impression.
    platform::Result<std::string> click(std::string_view impressionId);

    // A token this network signed, read back; nothing for a forged one.
    std::optional<AdToken> verify(std::string_view token) const;
    std::optional<Impression> impression(std::string_view id);

  private:
    std::string sign(std::string_view impressionId, AdTokenKind kind) const;

    Database& db_;
    WallClock clock_;
    HouseAdSettings settings_;
    std::string key_;
    std::string pictureBase_;
    std::string clickUrl_;
};

}  // namespace server::web
