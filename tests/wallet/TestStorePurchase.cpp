// Buying chip and diamond packs through the store's purchase sheet against
// the real backend: the web server credits the pack through the ledger, and
// only then is the purchase finished in the store. A receipt whose post
// failed is kept and credited once at the next start; the kind of pack goes
// with each purchase; a cancelled sheet buys nothing.

#include "server/billing/BillingStore.h"
#include "wallet/StoreWorld.h"

namespace wallettest {
namespace {

using ludo::PackKind;

class StorePurchase : public StoreWorld {
  protected:
    // Whether the store has finished the order (read from its own database).
    bool finishedInStore(const std::string& orderId) {
        auto billingStore = server::billing::BillingStore::open(
            (folder / "store-billing.db").string(), server::systemWallClock());
        EXPECT_TRUE(billingStore) << billingStore.error();
        const auto order = (*billingStore)->order(orderId);
        EXPECT_TRUE(order) << orderId;
        return order && order->consumed;
    }
    std::string orderOf(const server::LedgerEntry& row) { return row.reference.substr(6); }
};

TEST_F(StorePurchase, AChipPackBoughtThroughTheSheetIsCreditedThenFinished) {
    const auto list = packList();
    ASSERT_TRUE(list.data);
    ASSERT_FALSE(list.data->chipShops.empty());
    const auto& pack = list.data->chipShops.front();
    iap->BuyProductID(pack.platformProductId, pack.id, PackKind::CHIP);
    ASSERT_TRUE(press("buyButton"));
    ASSERT_TRUE(run([&] { return !storeRows().empty(); })) << "nothing credited";
    settle();
    EXPECT_FALSE(sheet->shown());
    EXPECT_EQ(account().chips, server::moneyFromUnits(pack.chips));
    const auto rows = storeRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(iap->pendingReceipts().empty());
    EXPECT_TRUE(finishedInStore(orderOf(rows[0])));
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(iap->lastProductID(), pack.platformProductId);
    EXPECT_EQ(iap->lastPackId(), pack.id);
}

TEST_F(StorePurchase, AStoreNotUpYetKeepsItsProductsAndATapStartsIt) {
    const auto list = packList();
    ASSERT_TRUE(list.data);
    ASSERT_FALSE(list.data->chipShops.empty());
    const auto& pack = list.data->chipShops.front();
    // A run whose store did not start at launch (as offline): a promotion's
    // product registered meanwhile, then a tap on a pack.
    iap.reset();
    billing.reset();
    billing.emplace(loop, *http,
                    platform::services::DesktopStoreBilling::Settings{backend->billingUrl(),
                                                                      "com.tavolinworks.ludo"});
    iap.emplace(ludo::IAPManager::Services{
        *rest, store, *billing, [this](std::string_view text) { told.emplace_back(text); }});
    iap->IntializeNewProduct({pack.platformProductId});
    iap->BuyProductID(pack.platformProductId, pack.id, PackKind::CHIP);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), ludo::IAPManager::kStoreUnavailable);
    // The tap started the store, with the product asked for before: the
    // next tap buys it.
    ASSERT_TRUE(run([&] { return iap->IsInitialized(); })) << "the store was not started again";
    const std::size_t toldBefore = told.size();
    iap->BuyProductID(pack.platformProductId, pack.id, PackKind::CHIP);
    ASSERT_TRUE(press("buyButton")) << "the second tap did not open the purchase sheet";
    ASSERT_TRUE(run([&] { return !storeRows().empty(); })) << "nothing credited";
    EXPECT_EQ(told.size(), toldBefore);
}

TEST_F(StorePurchase, AReceiptWhosePostFailedIsCreditedOnceAtTheNextStart) {
    // This run cannot reach the web server: the store takes the payment,
    // the receipt is kept.
    ASSERT_NO_FATAL_FAILURE(startApp("https://127.0.0.1:9/"));
    ASSERT_TRUE(run([&] { return true; }));
    iap->getShopProducts({});  // fails: the packs are not known to this run
    settle();
    iap->IntializeNewProduct({"diamonds_120"});
    settle();
    iap->BuyProductID("diamonds_120", 6, PackKind::DIAMOND);
    ASSERT_TRUE(press("buyButton"));
    ASSERT_TRUE(run([&] { return !told.empty(); }));
    settle();
    EXPECT_EQ(told.back(), ludo::IAPManager::kReceiptKept);
    const auto kept = iap->pendingReceipts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, "DIAMOND");
    EXPECT_FALSE(finishedInStore(kept[0].orderId));
    EXPECT_EQ(account().diamond, 0);

    // The next start reaches it: the receipt goes again and counts once.
    ASSERT_NO_FATAL_FAILURE(startApp(backend->baseUrl()));
    ASSERT_TRUE(run([&] { return iap->pendingReceipts().empty(); }));
    settle();
    EXPECT_EQ(account().diamond, server::moneyFromUnits(120));
    EXPECT_TRUE(finishedInStore(kept[0].orderId));
    ASSERT_NO_FATAL_FAILURE(startApp(backend->baseUrl()));
    settle();
    EXPECT_EQ(account().diamond, server::moneyFromUnits(120));
    EXPECT_EQ(storeRows().size(), 1u);
}

TEST_F(StorePurchase, ABannerPurchaseAfterADiamondPurchaseBuysChips) {
    const auto list = packList();
    ASSERT_TRUE(list.data && !list.data->diamondShops.empty());
    const auto& diamonds = list.data->diamondShops.front();
    iap->BuyProductID(diamonds.platformProductId, diamonds.id, PackKind::DIAMOND);
    ASSERT_TRUE(press("buyButton"));
    ASSERT_TRUE(run([&] { return storeRows().size() == 1; }));
    settle();

    iap->buyProduct("chips_12000");  // as a home banner names it
    ASSERT_TRUE(press("buyButton"));
    ASSERT_TRUE(run([&] { return storeRows().size() == 2; }));
    settle();
    EXPECT_EQ(account().diamond, server::moneyFromUnits(diamonds.diamond));
    EXPECT_EQ(account().chips, server::moneyFromUnits(12000));
    EXPECT_EQ(storeRows()[1].wallet, server::Wallet::Chips);
    EXPECT_NE(iap->lastPackId(), 0);
}

TEST_F(StorePurchase, ACancelledSheetOrAPackTheStoreDoesNotSellBuysNothing) {
    packList();
    iap->BuyProductID("chips_5000", 1, PackKind::CHIP);
    ASSERT_TRUE(press("cancelButton"));
    settle();
    EXPECT_FALSE(sheet->shown());
    EXPECT_TRUE(told.empty());
    iap->BuyProductID("chips_999", 99, PackKind::CHIP);
    settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], ludo::IAPManager::kPackUnavailable);
    EXPECT_FALSE(sheet->shown());
    iap->buyProduct("chips_999");
    ASSERT_TRUE(run([&] { return told.size() == 2; }));
    EXPECT_TRUE(storeRows().empty());
    EXPECT_TRUE(iap->pendingReceipts().empty());
}

}  // namespace
}  // namespace wallettest
