/*
 * Serves ads from a fixed list and vouches for what was done with them. serve stores a row in
 * ad_impressions and returns the creative with the row's id; complete and click look that row up
 * and return a token signed over the id and the kind. complete measures time from the stored row,
 * so the client's own word on how long it watched is not used. verify needs only the key, not the
 * database. Without a configured key each object makes a random one, and tokens from before a
 * restart no longer verify.
 */
#include "server/web/HouseAdNetwork.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"
#include "server/common/SecureRandom.h"
#include "server/web/RequestSignature.h"

namespace server::web {

namespace {

// Once its row is deleted, an impression is unknown to complete and click, but a token already
// handed out still verifies.
constexpr std::int64_t kKeepImpressionsMs = 86'400'000;
constexpr int kMaxLatencyMs = 10'000;

// The views point at string literals, so an entry owns nothing and stays valid for the whole run.
struct Creative {
    std::string_view formats;  // the formats it suits, separated by spaces
    std::string_view picture;  // a file of the promotions' folder
};

// The game's own promotions: its modes and its themes.
constexpr std::array kCreatives = {
    Creative{"banner", "ad-banner-turbo.png"},
    Creative{"banner", "ad-banner-friends.png"},
    Creative{"middle", "ad-rect-themes.png"},
    Creative{"middle", "ad-rect-turbo.png"},
    Creative{"interstitial rewarded rewardedinterstitial appopen", "ad-full-turbo.png"},
    Creative{"interstitial rewarded rewardedinterstitial appopen", "ad-full-themes.png"},
};

// Keep in step with the words in kCreatives: a format that no creative suits ends as NoFill in
// serve.
constexpr std::array<std::string_view, 6> kFormats = {
    "banner", "middle", "interstitial", "rewarded", "rewardedinterstitial", "appopen"};

// Compares whole words, so "rewarded" does not match inside "rewardedinterstitial". In
// "interstitial rewarded" the first word fails, 13 characters are dropped, and the rest matches.
bool suits(const Creative& c, std::string_view format) {
    std::string_view rest = c.formats;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        if (rest.substr(0, space) == format) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

// True with probability `rate` (0 never, 1 always).
bool chance(double rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    // A rate of 0.25 wins for draws below 250,000 out of a million. The limits 0 and 1 were
    // settled above without a draw.
    return randomBelow(1'000'000) < static_cast<std::uint32_t>(rate * 1'000'000);
}

// These words are part of the signed text and verify compares with the same literals, so both
// places must change together.
const char* kindText(AdTokenKind kind) {
    return kind == AdTokenKind::Completion ? "complete" : "click";
}

// The allowed characters leave out the dot, which separates the parts of a token.
bool plainId(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

}  // namespace

bool HouseAdNetwork::knownFormat(std::string_view format) {
    return std::find(kFormats.begin(), kFormats.end(), format) != kFormats.end();
}

// Decides two things: which duration serve stores, and whether complete may give a token at all.
bool HouseAdNetwork::rewardedFormat(std::string_view format) {
    return format == "rewarded" || format == "rewardedinterstitial";
}

// key_ reads settings_, not the parameter that was moved from, so settings_ must stay declared
// before key_ in the class.
HouseAdNetwork::HouseAdNetwork(Database& db, WallClock clock, HouseAdSettings settings,
                               std::string pictureBase, std::string clickUrl)
    : db_(db),
      clock_(std::move(clock)),
      settings_(std::move(settings)),
      key_(settings_.tokenKey.empty() ? randomHex(32) : settings_.tokenKey),
      pictureBase_(std::move(pictureBase)),
      clickUrl_(std::move(clickUrl)) {}

void HouseAdNetwork::wait() const {
    // A setting of -5 becomes 0 and 60,000 becomes 10,000, so the calling thread sleeps ten
    // seconds at most.
    const int ms = std::clamp(settings_.latencyMs, 0, kMaxLatencyMs);
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The failure draw comes first, so fillRate applies to what is left: with failRate 0.1 and
// fillRate 0.5, about 10% fail, 45% get no fill and 45% go on to a creative.
HouseAdNetwork::Served HouseAdNetwork::serve(std::string_view format) {
    if (chance(settings_.failRate)) return {Outcome::Failed, {}};
    if (!chance(settings_.fillRate)) return {Outcome::NoFill, {}};
    std::vector<const Creative*> fitting;
    for (const auto& c : kCreatives)
        if (suits(c, format)) fitting.push_back(&c);
    if (fitting.empty()) return {Outcome::NoFill, {}};
    const Creative& creative = *fitting[randomBelow(static_cast<std::uint32_t>(fitting.size()))];

    const std::int64_t now = clock_();
    const bool rewarded = rewardedFormat(format);
    const bool fullScreen = format != "banner" && format != "middle";
    // Rewarded is tested first because those formats also count as full screen. Banner and middle
    // get 0.
    const std::int64_t duration = rewarded     ? settings_.rewardedMs
                                  : fullScreen ? settings_.closableAfterMs
                                               : 0;
    const std::string id = randomHex(16);
    // Old rows are cleared whenever an ad is served, with no separate timer. A failure here is
    // ignored, since the new impression does not depend on it.
    if (auto old = db_.prepare("DELETE FROM ad_impressions WHERE served_at < ?")) {
        old->bind(1, now - kKeepImpressionsMs);
        old->run();
    }
    // Stored before the reply is built, because complete and click refuse an id that has no row.
    // completed_at is left to the table's default.
    auto st = db_.prepare(
        "INSERT INTO ad_impressions (id, format, creative, served_at, duration_ms) "
        "VALUES (?, ?, ?, ?, ?)");
    if (!st) return {Outcome::Failed, {}};
    st->bind(1, id).bind(2, format).bind(3, creative.picture).bind(4, now).bind(5, duration);
    if (!st->run()) return {Outcome::Failed, {}};

    platform::codec::Json j = platform::codec::Json::object();
    j["id"] = id;
    j["format"] = format;
    j["img"] = pictureBase_ + std::string(creative.picture);
    j["url"] = clickUrl_;
    j["durationMs"] = duration;
    j["rewarded"] = rewarded;
    return {Outcome::Filled, std::move(j)};
}

// An id of the wrong shape is turned away before any query. A missing row and a failed query look
// the same to the caller.
std::optional<Impression> HouseAdNetwork::impression(std::string_view id) {
    if (!plainId(id)) return std::nullopt;
    auto st = db_.prepare(
        "SELECT format, served_at, duration_ms, completed_at FROM ad_impressions WHERE id = ?");
    if (!st) return std::nullopt;
    st->bind(1, id);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    Impression i{std::string(id), st->text(0), st->int64(1), st->int64(2), st->int64(3)};
    st->reset();
    return i;
}

// May be repeated for one impression: the first completion time is kept, and each call returns the
// same token, since it depends only on id, kind and key.
platform::Result<std::string> HouseAdNetwork::complete(std::string_view impressionId) {
    const auto shown = impression(impressionId);
    if (!shown || !rewardedFormat(shown->format)) return platform::Error{"This ad is not known."};
    const std::int64_t now = clock_();
    // Served at 1,000 with a duration of 30,000, the ad is refused at 30,999 and accepted from
    // 31,000 on.
    if (now - shown->servedAt < shown->durationMs)
        return platform::Error{"The ad was closed before its end."};
    if (shown->completedAt < 0) {
        auto st = db_.prepare("UPDATE ad_impressions SET completed_at = ? WHERE id = ?");
        if (!st) return platform::Error{st.error()};
        st->bind(1, now).bind(2, impressionId);
        if (!st->run()) return platform::Error{st->error()};
    }
    return sign(impressionId, AdTokenKind::Completion);
}

// Works for each format and at once after serving; the click itself is not recorded here.
platform::Result<std::string> HouseAdNetwork::click(std::string_view impressionId) {
    if (!impression(impressionId)) return platform::Error{"This ad is not known."};
    return sign(impressionId, AdTokenKind::Click);
}

// The token for id "ab12" is "ab12.click." followed by the MAC in hex. The MAC covers the kind
// too, so a click token cannot be turned into a completion token by changing the word.
std::string HouseAdNetwork::sign(std::string_view impressionId, AdTokenKind kind) const {
    const std::string text = std::string(impressionId) + "." + kindText(kind);
    const auto mac =
        platform::codec::hmacSha256(platform::codec::bytesOf(key_), platform::codec::bytesOf(text));
    return text + "." + platform::codec::bytesToHex(mac);
}

// Takes the token apart only to learn id and kind, signs those again and compares the whole token,
// so an altered or appended character makes it fail.
std::optional<AdToken> HouseAdNetwork::verify(std::string_view token) const {
    const auto first = token.find('.');
    // Without a first dot this search starts at npos and finds nothing, so one check below covers
    // both.
    const auto second = token.find('.', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
    const std::string_view id = token.substr(0, first);
    const std::string_view kind = token.substr(first + 1, second - first - 1);
    AdToken read{std::string(id), AdTokenKind::Completion};
    if (kind == "click") {
        read.kind = AdTokenKind::Click;
    } else if (kind != "complete") {
        return std::nullopt;
    }
    if (!plainId(id)) return std::nullopt;
    if (!sameSignature(sign(id, read.kind), token)) return std::nullopt;
    return read;
}

}  // namespace server::web
