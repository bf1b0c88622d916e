/*
 * Takes a store purchase from the player's tap to the web server's credit. BuyProductID starts it
 * and records its pack in started_; the store reports back through ProcessPurchase, which stores
 * the receipt and hands it to send, and answered decides from the reply whether the receipt is
 * dropped and the purchase confirmed. Pack lists fill packs_, which names the pack when only a
 * product id is known. Receipts still stored are sent again from OnInitialized. Replies that
 * arrive after the manager is gone are ignored, because the requests hold a weak reference to
 * alive_.
 */
#include "wallet/IAPManager.h"

#include "platform/core/Log.h"
#include "session/model/RecordJson.h"
#include "session/model/WebRecords.h"

namespace ludo {

namespace {

namespace model = Ludo::model;
namespace services = platform::services;
using LudoGame::Constants::LocalKeys::PendingReceipts;
using platform::Log;

// Codes of the receipt endpoints' refusals.
constexpr std::int32_t kCreditedBefore = 208;
constexpr std::int32_t kNotValid = 400;
constexpr std::int32_t kNotSold = 404;

const char* kindName(PackKind kind) {
    return kind == PackKind::CHIP ? "CHIP" : "DIAMOND";
}

std::vector<std::string> productIds(const model::ShopProduct& list) {
    std::vector<std::string> ids;
    if (!list.data) return ids;
    for (const auto& pack : list.data->chipShops) ids.push_back(pack.platformProductId);
    for (const auto& pack : list.data->diamondShops) ids.push_back(pack.platformProductId);
    return ids;
}

}  // namespace

IAPManager::IAPManager(Services services) : services_(std::move(services)) {
    instance = this;
}

IAPManager::~IAPManager() {
    // Cleared only if it still names this object, so a newer manager's registration survives the
    // older one's destruction.
    if (instance == this) instance = nullptr;
}

void IAPManager::InitializePurchasing(const std::vector<std::string>& productIds) {
    if (IsInitialized() || initializing_) {
        Log::info("IsInitialized true");
        return;
    }
    // wanted_ keeps its ids after a failed attempt, so BuyProductID can retry with an empty list
    // and still ask for the earlier products; the set removes duplicates.
    wanted_.insert(productIds.begin(), productIds.end());
    for (const std::string& id : wanted_) Log::info("Product id=====" + id);
    // Set before the call, so that an answer given during it clears the flag for good.
    initializing_ = true;
    services_.billing.initialize({wanted_.begin(), wanted_.end()}, *this);
}

void IAPManager::IntializeNewProduct(const std::vector<std::string>& productIds) {
    if (!IsInitialized()) {
        // Asked for with the products of the next initialisation.
        wanted_.insert(productIds.begin(), productIds.end());
        return;
    }
    for (const std::string& id : productIds) Log::info("Product id=====" + id);
    services_.billing.fetchAdditionalProducts(
        productIds, {}, [](services::InitializationFailureReason reason) {
            Log::warning("OnInitializeFailed InitializationFailureReason:" +
                         std::string(services::reasonName(reason)));
        });
}

void IAPManager::BuyProductID(std::string productId, std::int32_t packId, PackKind kind) {
    productID = productId;
    dpid = packId;
    if (!IsInitialized()) {
        Log::warning("BuyProductID FAIL. Not initialized.");
        services_.tell(kStoreUnavailable);
        // A store that could not start (offline at launch) is tried again,
        // so that the next tap can buy.
        InitializePurchasing({});
        return;
    }
    const services::StoreProduct* product = m_StoreController->product(productId);
    if (!product || !product->availableToPurchase) {
        Log::warning(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
            "for purchase");
        services_.tell(kPackUnavailable);
        return;
    }
    Log::info("Purchasing product: " + productId);
    // Recorded before the purchase begins, so that a report or failure arriving during the call
    // already finds it. Starting the same product again replaces the entry.
    started_[productId] = Pack{packId, kind};
    m_StoreController->initiatePurchase(productId);
}

void IAPManager::buyProduct(std::string productId) {
    if (const auto pack = packOf(productId)) {
        BuyProductID(std::move(productId), pack->id, pack->kind);
        return;
    }
    getShopProducts(
        [this, productId](const model::ShopProduct&) {
            // getShopProducts runs learn before this callback, so packs_ already holds the new
            // list. It also checks that the manager still exists, which is what makes capturing a
            // plain this valid here.
            if (const auto pack = packOf(productId)) {
                BuyProductID(productId, pack->id, pack->kind);
            } else {
                Log::warning("buyProduct: no pack sells " + productId);
                services_.tell(kPackUnavailable);
            }
        },
        [this] { services_.tell(kStoreUnavailable); });
}

void IAPManager::getShopProducts(std::function<void(const model::ShopProduct&)> done,
                                 std::function<void()> failed) {
    LudoGame::RestClient& rest = services_.rest;
    rest.wsGet(
        rest.siteUrl().SHOP_PRODUCT_LIST_URL + "?platform=" + rest.device().platformName,
        [this, alive = std::weak_ptr<int>(alive_), done, failed](const std::string& body) {
            // alive_ dies with the manager, so this test must come before any use of this. After
            // destruction neither done nor failed runs.
            if (alive.expired()) return;
            Log::info("SHOP_PRODUCT_LIST " + body);
            auto list = model::readJson<model::ShopProduct>(std::string_view(body));
            if (!list || !list->status || !list->data) {
                if (failed) failed();
                return;
            }
            learn(*list);
            if (done) done(*list);
        },
        [alive = std::weak_ptr<int>(alive_), failed](const std::string& error) {
            if (alive.expired()) return;
            Log::warning("SHOP_PRODUCT_LIST: " + error);
            if (failed) failed();
        });
}

std::vector<PendingReceipt> IAPManager::pendingReceipts() const {
    // No stored text and text that cannot be read both give an empty list, so callers need no
    // error case.
    const std::string kept = services_.store.get(PendingReceipts);
    if (kept.empty()) return {};
    auto list = model::readJson<std::vector<PendingReceipt>>(std::string_view(kept));
    return list ? std::move(list).value() : std::vector<PendingReceipt>();
}

// --- StoreListener ---

void IAPManager::OnInitialized(services::StoreController& controller) {
    Log::info("OnInitialized: PASS");
    initializing_ = false;
    m_StoreController = &controller;
    // The controller is set first because answered needs it to confirm a purchase. The loop walks
    // a decoded copy, so drop may rewrite the stored list meanwhile.
    for (PendingReceipt& receipt : pendingReceipts()) send(std::move(receipt));
}

void IAPManager::OnInitializeFailed(services::InitializationFailureReason reason) {
    // Clearing the flag lets the next BuyProductID start the store again.
    initializing_ = false;
    Log::warning("OnInitializeFailed InitializationFailureReason:" +
                 std::string(services::reasonName(reason)));
}

services::PurchaseProcessingResult IAPManager::ProcessPurchase(
    const services::PurchaseReport& report) {
    Log::info("ProcessPurchase: order " + report.orderId + " of " + report.productId);
    std::optional<Pack> pack;
    // The started entry comes first because it holds the pack the player actually chose; a
    // purchase reported without a start in this run falls back to packs_. If both fail, packId is
    // 0 and send looks the pack up.
    if (auto started = started_.find(report.productId); started != started_.end()) {
        pack = started->second;
        started_.erase(started);
    } else {
        pack = packOf(report.productId);
    }
    PendingReceipt receipt{report.orderId,      report.productId, pack ? kindName(pack->kind) : "",
                           pack ? pack->id : 0, report.receipt,   report.purchaseToken};
    // Stored before posting, so the receipt is not lost if the run ends before the reply.
    keep(receipt);
    send(std::move(receipt));
    // Pending leaves the purchase open in the store until answered confirms it; reporting it
    // complete here would finish it before the server had credited it.
    return services::PurchaseProcessingResult::Pending;
}

void IAPManager::OnPurchaseFailed(std::string_view productId,
                                  services::PurchaseFailureReason reason) {
    Log::info("PURCHASE FAILED: " + std::string(services::reasonName(reason)));
    // The entry must go, or a later report for the same product would take this failed attempt's
    // pack.
    if (auto started = started_.find(productId); started != started_.end()) started_.erase(started);
    // The player cancelled, or the store's sheet said what went wrong.
    if (reason == services::PurchaseFailureReason::UserCancelled ||
        reason == services::PurchaseFailureReason::PaymentDeclined)
        return;
    services_.tell(reason == services::PurchaseFailureReason::ProductUnavailable
                       ? kPackUnavailable
                       : kStoreUnavailable);
}

// --- internals ---

void IAPManager::learn(const model::ShopProduct& list) {
    if (!list.data) return;
    // Entries are overwritten but not removed, so packs of earlier lists stay known. A product id
    // found in both lists ends as a diamond pack, since those are written last.
    for (const auto& pack : list.data->chipShops) {
        packs_[pack.platformProductId] = Pack{pack.id, PackKind::CHIP};
    }
    for (const auto& pack : list.data->diamondShops) {
        packs_[pack.platformProductId] = Pack{pack.id, PackKind::DIAMOND};
    }
    IntializeNewProduct(productIds(list));
}

std::optional<IAPManager::Pack> IAPManager::packOf(const std::string& productId) const {
    const auto it = packs_.find(productId);
    if (it == packs_.end()) return std::nullopt;
    return it->second;
}

void IAPManager::keep(const PendingReceipt& receipt) {
    std::vector<PendingReceipt> kept = pendingReceipts();
    for (const PendingReceipt& k : kept) {
        // The order id identifies a receipt, so a purchase reported again leaves the first stored
        // copy in place.
        if (k.orderId == receipt.orderId) return;
    }
    kept.push_back(receipt);
    services_.store.set(PendingReceipts, model::writeJson(kept));
}

void IAPManager::drop(const std::string& orderId) {
    std::vector<PendingReceipt> kept = pendingReceipts();
    std::erase_if(kept, [&](const PendingReceipt& k) { return k.orderId == orderId; });
    services_.store.set(PendingReceipts, kept.empty() ? std::string() : model::writeJson(kept));
}

void IAPManager::send(PendingReceipt receipt) {
    if (receipt.kind.empty()) {
        // A purchase whose pack was not known yet (reported again at a
        // start): the pack list tells its kind.
        if (const auto pack = packOf(receipt.productId)) {
            receipt.kind = kindName(pack->kind);
            receipt.packId = pack->id;
        } else {
            // send runs again only if packs_ now holds the product, so this cannot loop. Otherwise
            // the receipt stays stored with its kind unfilled, and the next OnInitialized tries
            // the lookup again.
            getShopProducts([this, receipt](const model::ShopProduct&) {
                if (packOf(receipt.productId)) send(receipt);
            });
            return;
        }
    }
    // The same receipt can come from OnInitialized and from ProcessPurchase. insert reports false
    // for an order already being posted, and both reply callbacks erase the order so that a later
    // try can pass.
    if (!sending_.insert(receipt.orderId).second) return;  // already on its way
    LudoGame::RestClient& rest = services_.rest;
    const std::string& url = receipt.kind == kindName(PackKind::DIAMOND)
                                 ? rest.siteUrl().IAP_DIAMOND_PURCHASE_DATA
                                 : rest.siteUrl().IAP_CHIPS_PURCHASE_DATA;
    const LudoGame::FormData form = {
        {"accessToken", services_.store.get(LudoGame::Constants::PKeys::ACCESS_TOKEN)},
        {"id", std::to_string(receipt.packId)},
        {"receipt", receipt.receipt},
        {"packageName", rest.device().packageName},
        {"platform", rest.device().platformName},
    };
    rest.wsPost(
        url, form,
        [this, alive = std::weak_ptr<int>(alive_), receipt](const std::string& body) {
            if (alive.expired()) return;
            sending_.erase(receipt.orderId);
            answered(receipt, body);
        },
        [this, alive = std::weak_ptr<int>(alive_),
         orderId = receipt.orderId](const std::string& e) {
            if (alive.expired()) return;
            sending_.erase(orderId);
            Log::warning("SendPurcahseData failed, kept for the next start: " + e);
            services_.tell(kReceiptKept);
        });
}

void IAPManager::answered(const PendingReceipt& receipt, const std::string& body) {
    Log::info("SendPurcahseData responce " + body);
    const auto reply = model::readJson<model::ApiBase>(std::string_view(body));
    // Code 208 counts as accepted: if the reply to an earlier credit was lost, posting again still
    // ends with the purchase confirmed.
    if (reply && (reply->status || reply->code == kCreditedBefore)) {
        drop(receipt.orderId);
        if (m_StoreController) {
            m_StoreController->confirmPendingPurchase(
                {receipt.productId, receipt.receipt, receipt.orderId, receipt.purchaseToken});
        }
        return;
    }
    if (reply && (reply->code == kNotValid || reply->code == kNotSold)) {
        // Never credited: the purchase stays unfinished in the store.
        drop(receipt.orderId);
        services_.tell(reply->message.value_or(std::string(kPackUnavailable)));
        return;
    }
    Log::warning("SendPurcahseData: not accepted now, kept for the next start");
    // With code 500 and the message "Busy" the player reads "Busy" and then kReceiptKept on the
    // next line; with code 403, or without a message, kReceiptKept stands alone.
    services_.tell(reply && reply->message && !reply->message->empty() && reply->code != 403
                       ? *reply->message + "\n" + std::string(kReceiptKept)
                       : std::string(kReceiptKept));
}

}  // namespace ludo
