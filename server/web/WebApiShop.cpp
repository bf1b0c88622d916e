// The store's packs and the crediting of store receipts (see WebApi.h).

#include "platform/core/Log.h"
#include "server/web/ApiReplies.h"
#include "server/web/StoreReceiptCheck.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

// Lists the packs of a store platform and credits purchases proved by a store receipt.
// storePurchase settles the account, the store key, the receipt and the package name in that
// order, and only then calls shop_.credit, whose outcome picks the reply. Both endpoints hold
// mutex_ while they use shop_, and amounts leave Money only when the JSON is written.
constexpr int kAlreadyCredited = 208;

// Money counts hundredths, so 12345 becomes 123.45. The double is for the JSON alone; sums and
// comparisons stay in Money.
double units(Money m) {
    return static_cast<double>(m) / 100.0;
}

Json packJson(const ShopPack& p) {
    Json j = Json::object();
    j["id"] = p.id;
    j["platform"] = p.platform;
    j["status"] = true;
    // A pack carries one of the two keys, by its kind.
    j[p.kind == PackKind::Chips ? "chips" : "diamond"] = units(p.amount);
    j["price"] = units(p.price);
    j["mrp"] = units(p.mrp);
    j["platformProductId"] = p.productId;
    return j;
}

// Returns a reference, possibly to `empty`, so that argument must outlive the result. The callers
// keep a named `none` for this; a temporary would leave the reference dangling.
const std::string& paramOr(const Pairs& params, std::string_view key, const std::string& empty) {
    const std::string* value = findParam(params, key);
    return value ? *value : empty;
}

}  // namespace

Json WebApi::shopProducts(const Pairs& params) {
    const std::string none;
    const std::string& platform = paramOr(params, "platform", none);
    std::lock_guard lock(mutex_);
    Json chips = Json::array();
    Json diamonds = Json::array();
    for (const ShopPack& p : shop_.packs(platform)) {
        (p.kind == PackKind::Chips ? chips : diamonds).push_back(packJson(p));
    }
    Json data = Json::object();
    data["chipShops"] = std::move(chips);
    data["diamondShops"] = std::move(diamonds);
    data["bonus"] = Json::array();
    return success(std::move(data));
}

Json WebApi::storePurchase(PackKind kind, const Pairs& params) {
    const std::string none;
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "accessToken");
    if (!account) return tokenRefusal(account);
    // Without a key no receipt can be checked, so the purchase is put off with 503 and not called
    // invalid.
    if (!storeKey_)
        return refusal(503, "Store purchases are not available right now. Please try again later.");
    auto receipt = checkStoreReceipt(*storeKey_, paramOr(params, "receipt", none));
    if (!receipt) {
        // The exact cause goes to the log; the player gets one general text.
        platform::Log::warning("store receipt refused: " + receipt.error());
        return refusal(400, "This purchase receipt is not valid.");
    }
    // The app must be named rightly twice: inside the receipt and in the request's own parameter.
    if (receipt->packageName != settings_.packageName ||
        paramOr(params, "packageName", none) != settings_.packageName)
        return refusal(400, "This purchase belongs to another app.");
    const Credit credit =
        shop_.credit(account->id, kind, paramOr(params, "platform", none), *receipt);
    // Each outcome but Credited returns here, so the code below can rely on credit.pack and
    // credit.balance.
    switch (credit.outcome) {
        case CreditOutcome::Credited:
            break;
        case CreditOutcome::UnknownPack:
            return refusal(404, kind == PackKind::Chips
                                    ? "This is not a chip pack of this shop."
                                    : "This is not a diamond pack of this shop.");
        case CreditOutcome::PriceDiffers:
            return refusal(400, "The price paid does not match the pack.");
        case CreditOutcome::AlreadyCredited:
            // A code of its own lets a purchase that is sent again be told from one that failed.
            return refusal(kAlreadyCredited, "This purchase has already been credited.");
        case CreditOutcome::Failed:
            return refusal(500, "The purchase could not be credited. Please try again later.");
    }
    Json data = Json::object();
    data["orderId"] = receipt->orderId;
    data[kind == PackKind::Chips ? "chips" : "diamond"] = units(credit.pack.amount);
    data["balance"] = units(credit.balance);
    return success(std::move(data), "Purchase successful.");
}

}  // namespace server::web
