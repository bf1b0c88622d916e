#pragma once
// The app store's billing, as the app sees it: the calls of a phone store's
// billing layer, so that a phone build swaps only the implementation.
//
//   initialise   `initialize(ids, listener)`: the store looks the consumable
//                products up; `OnInitialized(controller)` or
//                `OnInitializeFailed(reason)` answers;
//   add products `fetchAdditionalProducts(ids, done, failed)`;
//   look up      `controller.product(id)`: the product, whether it can be
//                bought now, its title and price text;
//   purchase     `controller.initiatePurchase(id)`: the store's own sheet
//                asks the player; `ProcessPurchase(report)` hands over the
//                receipt, or `OnPurchaseFailed(id, reason)` says why not;
//   finish       a report answered `Complete` is finished (consumed) at
//                once; one answered `Pending` stays open, and is reported
//                again by a store that redelivers, until the app calls
//                `controller.confirmPendingPurchase(report)`.
//
// The app answers `Pending` until its web server has accepted the receipt,
// so a purchase is never finished before it is credited.
// Callbacks run on the main thread, never inside the call that caused them.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

struct StoreProduct {
    std::string id;
    std::string title;
    std::string priceText;  // as the store shows it ("₹49")
    double price = 0;       // in the store's currency (rupees)
    bool availableToPurchase = false;
};

// A purchase the store took payment for.
struct PurchaseReport {
    std::string productId;
    std::string receipt;  // the store's signed receipt, passed on unchanged
    std::string orderId;
    std::string purchaseToken;  // what finishes it in the store
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ProductUnavailable,
    UserCancelled,
    PaymentDeclined,
    Unknown,
};
enum class PurchaseProcessingResult { Complete, Pending };

std::string_view reasonName(InitializationFailureReason reason);
std::string_view reasonName(PurchaseFailureReason reason);

class StoreController {
  public:
    virtual ~StoreController() = default;
    // The product of that id, nullptr when the store does not know it.
    virtual const StoreProduct* product(std::string_view id) const = 0;
    virtual void initiatePurchase(std::string_view productId) = 0;
    virtual void confirmPendingPurchase(const PurchaseReport& report) = 0;
};

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseReport& report) = 0;
    virtual void OnPurchaseFailed(std::string_view productId, PurchaseFailureReason reason) = 0;
};

class StoreBilling {
  public:
    virtual ~StoreBilling() = default;
    virtual void initialize(std::vector<std::string> productIds, StoreListener& listener) = 0;
    virtual void fetchAdditionalProducts(
        std::vector<std::string> productIds, std::function<void()> done,
        std::function<void(InitializationFailureReason)> failed) = 0;
};

}  // namespace platform::services
