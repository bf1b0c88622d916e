#pragma once
// Store purchases of chip and diamond packs: the app's side of the store's
// billing (platform/services/StoreBilling.h) and of the web server's
// receipt endpoints. One for the whole run, made by the app's wiring;
// `IAPManager::instance` while it lives.
//
// The billing service is initialised once, at start-up (the splash), and
// products are added as pack lists arrive (`getShopProducts`, which every
// screen that lists packs asks). A purchase names its pack kind and pack id
// (`BuyProductID`); a purchase by product id alone (a home banner, an
// in-house ad) finds both in the pack lists, fetching them when needed.
//
// The client never credits anything: when the store reports a purchase its
// receipt is first kept (in the credential store, so a crash or a lost
// connection never loses it) and then posted to the chip or diamond
// endpoint of its own kind. Only when the web server has accepted it (or
// says it was credited before) is the purchase finished in the store and
// the kept receipt dropped. A post that fails is sent again at the next
// start, once the billing service is up; a receipt the server refuses for
// good (not valid, not a pack it sells) is dropped unfinished, and the
// player is told why. The new balance arrives with the game server's next
// profile. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "account/StartUpServices.h"
#include "platform/services/StoreBilling.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "session/model/StoreRecords.h"

namespace ludo {

enum class PackKind { CHIP, DIAMOND };

// A receipt waiting for the web server's word.
struct PendingReceipt {
    std::string orderId;
    std::string productId;
    std::string kind;  // "CHIP" or "DIAMOND"
    std::int32_t packId = 0;
    std::string receipt;
    std::string purchaseToken;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("orderId", self.orderId);
        v.field("productId", self.productId);
        v.field("kind", self.kind);
        v.field("packId", self.packId);
        v.field("receipt", self.receipt);
        v.field("purchaseToken", self.purchaseToken);
    }
    bool operator==(const PendingReceipt&) const = default;
};

class IAPManager final : public platform::services::StoreListener, public LudoGame::BillingService {
  public:
    static inline IAPManager* instance = nullptr;

    // What the player is told.
    static constexpr std::string_view kStoreUnavailable =
        "The store is not available right now. Please try again later.";
    static constexpr std::string_view kPackUnavailable = "This pack is not available right now.";
    static constexpr std::string_view kReceiptKept =
        "Your purchase is safe. It will be added to your account as soon as the server can be "
        "reached.";

    struct Services {
        LudoGame::RestClient& rest;
        LudoGame::LocalStore& store;
        platform::services::StoreBilling& billing;
        // Shows a message to the player (the message dialog).
        std::function<void(std::string_view)> tell;
    };

    explicit IAPManager(Services services);
    ~IAPManager() override;
    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

    // BillingService: starts the store once it is up; later calls only log.
    // A purchase asked for while it is down starts it again.
    void InitializePurchasing(const std::vector<std::string>& productIds) override;
    // Registers more products with the initialised service; before that,
    // they go with the next initialisation.
    void IntializeNewProduct(const std::vector<std::string>& productIds);
    bool IsInitialized() const { return m_StoreController != nullptr; }

    void BuyProductID(std::string productId, std::int32_t packId, PackKind kind);
    // A pack named by its store product id alone.
    void buyProduct(std::string productId);

    // The pack list of the running platform (`ShopProduct`), fetched from
    // the web server; its packs become known and their products registered.
    // `failed` runs when no list came.
    void getShopProducts(std::function<void(const Ludo::model::ShopProduct&)> done,
                         std::function<void()> failed = {});

    std::vector<PendingReceipt> pendingReceipts() const;

    // The product id and pack id of the purchase last started.
    const std::string& lastProductID() const { return productID; }
    std::int32_t lastPackId() const { return dpid; }

    // StoreListener
    void OnInitialized(platform::services::StoreController& controller) override;
    void OnInitializeFailed(platform::services::InitializationFailureReason reason) override;
    platform::services::PurchaseProcessingResult ProcessPurchase(
        const platform::services::PurchaseReport& report) override;
    void OnPurchaseFailed(std::string_view productId,
                          platform::services::PurchaseFailureReason reason) override;

  private:
    struct Pack {
        std::int32_t id = 0;
        PackKind kind = PackKind::CHIP;
    };

    void learn(const Ludo::model::ShopProduct& list);
    std::optional<Pack> packOf(const std::string& productId) const;
    void keep(const PendingReceipt& receipt);
    void drop(const std::string& orderId);
    void send(PendingReceipt receipt);
    void answered(const PendingReceipt& receipt, const std::string& body);

    Services services_;
    platform::services::StoreController* m_StoreController = nullptr;
    bool initializing_ = false;
    // The products the store is initialised with, and those registered
    // before it was.
    std::set<std::string> wanted_;
    std::string productID;
    std::int32_t dpid = 0;
    // The pack of each purchase started, by product id, until it is reported.
    std::map<std::string, Pack, std::less<>> started_;
    // Every pack of the lists seen, by product id.
    std::map<std::string, Pack, std::less<>> packs_;
    std::set<std::string> sending_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
