#pragma once
// Reads a store receipt: a compact JWS that the store's billing service
// signed with ES256, checked here with the store's public key. Its payload
// names the order ("orderId": 1 to 64 letters, digits, '.', '-', '_'), the
// product ("productId"), the app ("packageName"), the price paid ("price":
// rupees as decimal text with at most two decimals, "currency" "INR") and
// the time of purchase ("purchaseTime", ms since 1970). A receipt whose
// signature fails (forged, or edited after signing) or whose claims are not
// of that shape is an error text; whether the claims fit this web server
// (its package, its packs and prices, an unused order id) is decided by the
// caller. Any thread.

#include <string_view>

#include "platform/core/Result.h"
#include "server/common/Es256Jws.h"
#include "server/web/ShopStore.h"

namespace server::web {

platform::Result<StoreReceipt> checkStoreReceipt(const Es256Verifier& storeKey,
                                                 std::string_view receipt);

// "49", "49.9" and "49.90" are 4990 hundredths; anything else is nothing.
std::optional<Money> priceFromText(std::string_view text);

}  // namespace server::web
