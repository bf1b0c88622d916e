#pragma once
// The store's billing on the desktop: the app store is the backend's
// billing stand-in (server/billing), reached over HTTPS at the `billingUrl`
// setting, and its purchase sheet is `PurchaseSheet` in the app's window.
//
// `initialize` and `fetchAdditionalProducts` look the product ids up in the
// store (unknown ids are not products); a purchase shows the sheet, and
// Buy asks the store to take the payment, whose answer (the signed receipt)
// goes to the listener's `ProcessPurchase`. A report answered `Complete`
// is finished in the store at once; one answered `Pending` is finished by
// `confirmPendingPurchase`. Failures reach `OnInitializeFailed` and
// `OnPurchaseFailed`; the sheet tells the player of a payment that did not
// go through. Callbacks come from the frame loop's main queue. The frame
// loop, HTTP client and listener must outlive it. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/io/HttpClient.h"
#include "platform/services/StoreBilling.h"

namespace platform::services {

class DesktopStoreBilling final : public StoreBilling, private StoreController {
  public:
    struct Settings {
        std::string baseUrl;      // the store's address, ending with "/"
        std::string packageName;  // the app whose products it sells
    };

    static constexpr std::string_view kPaymentFailed =
        "The payment did not go through. Nothing was charged.";

    DesktopStoreBilling(FrameLoop& loop, io::HttpClient& http, Settings settings);
    ~DesktopStoreBilling() override;

    void initialize(std::vector<std::string> productIds, StoreListener& listener) override;
    void fetchAdditionalProducts(std::vector<std::string> productIds, std::function<void()> done,
                                 std::function<void(InitializationFailureReason)> failed) override;

  private:
    using Looked = std::function<void(bool reached)>;

    // StoreController
    const StoreProduct* product(std::string_view id) const override;
    void initiatePurchase(std::string_view productId) override;
    void confirmPendingPurchase(const PurchaseReport& report) override;

    // Asks the store for `ids` and keeps what it knows; `done(false)` when
    // it could not be reached.
    void lookUp(const std::vector<std::string>& ids, Looked done);
    void pay(const StoreProduct& product);
    void finish(const PurchaseReport& report);
    void failed(std::string productId, PurchaseFailureReason reason);
    void post(std::function<void()> work);

    FrameLoop& loop_;
    io::HttpClient& http_;
    Settings settings_;
    StoreListener* listener_ = nullptr;
    bool initialized_ = false;
    bool paying_ = false;
    std::map<std::string, StoreProduct, std::less<>> products_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::services
