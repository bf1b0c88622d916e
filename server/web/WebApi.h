#pragma once
// The endpoints of the web server as functions from the signed request
// parameters to the JSON reply: settings, profile, promotions, shop items and
// purchases, the store's chip and diamond packs and their receipts
// (WebApiShop.cpp), emoji, ad waterfall, push token, install report,
// forgotten password, the profile-picture upload, the player's recent
// matches, the house ad network and the rewards of its videos, withdrawals
// (WebApiWithdrawals.cpp) and KYC (WebApiKyc.cpp); and the payment
// provider's pages, which know the player by the "ua" cookie
// (WebApiPayment.cpp). Token-bearing calls check the access token and answer
// an unknown, revoked or missing one with `status` false and `code` 403.
// Refusals are replies with `status` false and a `message` for the player;
// nothing here throws or crashes on bad input.
//
// Not the transport (see WebServer). Thread-safe: every call holds the lock
// of the one database connection.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/codec/Json.h"
#include "server/common/AccountStore.h"
#include "server/common/DailyBonus.h"
#include "server/common/Database.h"
#include "server/common/DepositOrders.h"
#include "server/common/Es256Jws.h"
#include "server/common/KycStore.h"
#include "server/common/MatchRecordStore.h"
#include "server/common/WithdrawalStore.h"
#include "server/web/HouseAdNetwork.h"
#include "server/web/PaymentPages.h"
#include "server/web/RequestSignature.h"
#include "server/web/RewardClaims.h"
#include "server/web/ShopStore.h"
#include "server/web/StaticFiles.h"
#include "server/web/WebServerSettings.h"
#include "server/web/WebStore.h"

namespace server::web {

using Json = platform::codec::Json;

struct UploadedFile {
    std::string filename;
    std::string content;
};

class WebApi {
  public:
    // `baseUrl` ends with "/"; `uploadDir` is the folder served as "upload/";
    // `kycDir` keeps the KYC photos, served by `kycImage` only.
    WebApi(std::unique_ptr<Database> db, WallClock clock, const WebServerSettings& settings,
           std::string baseUrl, std::filesystem::path uploadDir, std::filesystem::path kycDir);

    Json appSetting() const;
    Json profile(const Pairs& params);
    Json welcome(PromotionKind kind);
    Json inventoryAll();
    Json inventoryById(std::string_view id);
    Json inventoryPurchased(const Pairs& params);
    Json inventoryBuy(std::string_view id, const Pairs& params);
    // The store's packs for the `platform` parameter (`ShopProduct`).
    Json shopProducts(const Pairs& params);
    // A store receipt (`accessToken`, `id`, `receipt`, `packageName`,
    // `platform`) for a pack of `kind`: credited once when the store signed
    // it for this app, a pack of that kind and its price. Refusals: `code`
    // 400 or 404 (never credited), 208 (credited before), 403 (token), 503
    // and 500 (try again later).
    Json storePurchase(PackKind kind, const Pairs& params);
    Json emojiAll();
    Json adsWaterfall(std::string_view appId, const Pairs& params) const;
    Json fcm(const Pairs& params);
    Json installReferrer(const Pairs& params);
    Json forgotPassword(const Pairs& params) const;
    Json profileImageUpdate(const Pairs& params, const UploadedFile* file);
    // The signed-in player's latest finished matches, each with its record.
    Json recentMatches(const Pairs& params);

    // The house ad network: a creative of `format` (after the network's
    // wait), or no fill; `failed` is set when the network fails on purpose.
    Json adServe(std::string_view format, bool& failed);
    // Fields `id` (the impression): the completion token, the click token.
    Json adComplete(const Pairs& params);
    Json adClick(const Pairs& params);
    // "api/v1/ads/rewardadclaim": `token`, `name`, `adToken`.
    Json rewardClaim(const Pairs& params);

    // Withdrawals.
    Json withdrawList(const Pairs& params);
    Json makeWithdraw(const Pairs& params);
    Json cancelWithdraw(const Pairs& params);

    // KYC: the PAN card and the bank account, read and written; their
    // photos only through the short-lived addresses these replies give.
    Json kycIdCard(const Pairs& params);
    Json kycIdCardUpdate(const Pairs& params, const UploadedFile* file);
    Json kycBank(const Pairs& params);
    Json kycBankUpdate(const Pairs& params, const UploadedFile* file);
    std::optional<ServedFile> kycImage(std::string_view file, const Pairs& query);

    // The payment pages; `cookies` is the request's Cookie header.
    PageReply paymentPage(std::string_view cookies, std::string_view amountText);
    PageReply paymentStart(std::string_view cookies, std::string_view amountText);
    PageReply bankPage(std::string_view cookies, std::string_view orderId);
    PageReply bankDecision(std::string_view cookies, std::string_view orderId, const Pairs& form);
    PageReply paymentOutcome(std::string_view cookies, std::string_view orderId);

    std::vector<LeaderboardRow> leaderboard(int limit);
    const std::string& baseUrl() const { return baseUrl_; }

  private:
    platform::Result<Account> authorize(const Pairs& params, const char* tokenKey);
    // The player named by the "ua" cookie.
    std::optional<Account> cookiePlayer(std::string_view cookies);
    Json kycRead(const Pairs& params, KycKind kind);
    Json kycWrite(const Pairs& params, const UploadedFile* file, KycKind kind);
    // The checked fields of a submission, or the message for the player.
    platform::Result<Json> kycFields(const Pairs& params, KycKind kind) const;
    Json kycRecordJson(const KycRecord& record);

    std::mutex mutex_;
    std::unique_ptr<Database> db_;
    WallClock clock_;
    WebServerSettings settings_;
    std::string baseUrl_;
    std::filesystem::path uploadDir_;
    AccountStore accounts_;
    WebStore store_;
    ShopStore shop_;
    std::optional<Es256Verifier> storeKey_;
    MatchRecordStore records_;
    DepositOrders orders_;
    WithdrawalStore withdrawals_;
    KycStore kyc_;
    // The KYC photos: outside the public upload folder.
    std::filesystem::path kycDir_;
    std::string imageKey_;
    DailyBonus bonus_;
    HouseAdNetwork ads_;
    RewardClaims rewards_;
};

// The value of `key`, or nothing.
const std::string* findParam(const Pairs& params, std::string_view key);

}  // namespace server::web
