/*
 * Checks a signed store receipt and turns its claims into a `StoreReceipt`. The signature comes
 * first and the claims are read only from the verified payload, so no field of an unsigned receipt
 * is interpreted. Failures come back as error text.
 */
#include "server/web/StoreReceiptCheck.h"

#include <algorithm>

namespace server::web {

namespace {

constexpr std::size_t kMaxReceipt = 8 * 1024;
constexpr std::size_t kMaxId = 64;

bool plainId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxId && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

// The pointer refers into `claims` and lives only as long as that object. A missing claim and one
// that is not a string both give null.
const std::string* textClaim(const Json& claims, const char* key) {
    const auto it = claims.find(key);
    return it != claims.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

// Works on digits alone, so no rounding enters: "49.9" gives 49, then 4900, then adds 9 * 10 for
// 4990. Signs, spaces and exponents are refused as non-digits. At most 12 whole digits keep the
// result below 10^14.
std::optional<Money> priceFromText(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view cents = point == std::string_view::npos ? "" : text.substr(point + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A point needs digits on both sides: ".5" fails on the empty whole part and "49." on the
    // empty cents.
    if (whole.empty() || whole.size() > 12 || !digits(whole) || cents.size() > 2 ||
        !digits(cents) || (point != std::string_view::npos && cents.empty()))
        return std::nullopt;
    Money value = 0;
    for (const char c : whole) value = value * 10 + (c - '0');
    value *= 100;
    if (!cents.empty()) value += (cents[0] - '0') * 10 + (cents.size() > 1 ? cents[1] - '0' : 0);
    return value;
}

platform::Result<StoreReceipt> checkStoreReceipt(const Es256Verifier& storeKey,
                                                 std::string_view receipt) {
    // The size is bounded before any decoding or signature work is spent on the input.
    if (receipt.empty() || receipt.size() > kMaxReceipt)
        return platform::Error{"no receipt of a plausible size"};
    auto claims = storeKey.verify(receipt);
    if (!claims) return platform::Error{claims.error()};
    const std::string* orderId = textClaim(*claims, "orderId");
    const std::string* productId = textClaim(*claims, "productId");
    const std::string* packageName = textClaim(*claims, "packageName");
    const std::string* price = textClaim(*claims, "price");
    const std::string* currency = textClaim(*claims, "currency");
    const auto time = claims->find("purchaseTime");
    // Each pointer is tested before it is dereferenced, so the order within this condition
    // matters. A `purchaseTime` sent as text or as a fraction is refused.
    if (!orderId || !plainId(*orderId) || !productId || !plainId(*productId) || !packageName ||
        !plainId(*packageName) || !price || !currency || *currency != "INR" ||
        time == claims->end() || !time->is_number_integer())
        return platform::Error{"the receipt's claims are incomplete"};
    const auto paid = priceFromText(*price);
    if (!paid) return platform::Error{"the receipt's price is not a price"};
    return StoreReceipt{*orderId, *productId, *packageName, *paid, time->get<std::int64_t>()};
}

}  // namespace server::web
