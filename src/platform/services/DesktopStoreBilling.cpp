/*
 * Sells products through a store's web service: it looks products up, asks the player through
 * PurchaseSheet, posts the payment and reports the outcome to the listener. initialize() must
 * succeed before initiatePurchase() is accepted, and paying_ lets one purchase run at a time, from
 * the question until a cancel or the store's reply. A paid order is consumed by finish(), at once
 * when the listener answers Complete, otherwise when confirmPendingPurchase() is called. Replies
 * and posted work that touch the object first check a weak reference to alive_, and do nothing
 * once it is gone.
 */
#include "platform/services/DesktopStoreBilling.h"

#include "platform/codec/Hex.h"
#include "platform/codec/Json.h"
#include "platform/core/Log.h"
#include "platform/services/PurchaseSheet.h"

namespace platform::services {

namespace {

using codec::percentEncoded;

// Keys and values are encoded separately, so an & or = inside a value cannot split a pair: a with
// 1 and b with x&y become a=1&b=x%26y.
std::string formBody(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    std::string body;
    for (const auto& [key, value] : pairs) {
        if (!body.empty()) body += '&';
        body += percentEncoded(key) + "=" + percentEncoded(value);
    }
    return body;
}

io::HttpRequest formPost(std::string url, std::string body) {
    io::HttpRequest request;
    request.method = io::HttpMethod::Post;
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = std::move(body);
    return request;
}

// The reply's JSON object when the store answered 200 with one.
std::optional<codec::Json> objectOf(const io::HttpResponse& response) {
    if (response.status != 200) return std::nullopt;
    auto json = codec::parseJson(response.body);
    if (!json || !json->is_object()) return std::nullopt;
    return std::move(json).value();
}

// A missing field and one of another type both give an empty string, so a price sent as the number
// 99 reads as absent.
std::string text(const codec::Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string_view reasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

std::string_view reasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::Unknown:
            break;
    }
    return "Unknown";
}

DesktopStoreBilling::DesktopStoreBilling(FrameLoop& loop, io::HttpClient& http, Settings settings)
    : loop_(loop), http_(http), settings_(std::move(settings)) {}

DesktopStoreBilling::~DesktopStoreBilling() = default;

void DesktopStoreBilling::initialize(std::vector<std::string> productIds, StoreListener& listener) {
    // Kept by pointer, so the listener has to stay alive for as long as outcomes can still be
    // reported to it.
    listener_ = &listener;
    lookUp(productIds, [this](bool reached) {
        if (!reached) {
            listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
            return;
        }
        // Set before OnInitialized, so the listener can start a purchase from inside that call.
        initialized_ = true;
        listener_->OnInitialized(*this);
    });
}

void DesktopStoreBilling::fetchAdditionalProducts(
    std::vector<std::string> productIds, std::function<void()> done,
    std::function<void(InitializationFailureReason)> failed) {
    // New products join those already in products_; initialized_ is left alone, so this does not
    // open purchasing by itself.
    lookUp(productIds, [done = std::move(done), failed = std::move(failed)](bool reached) {
        if (!reached) {
            if (failed) failed(InitializationFailureReason::PurchasingUnavailable);
            return;
        }
        if (done) done();
    });
}

const StoreProduct* DesktopStoreBilling::product(std::string_view id) const {
    const auto it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

void DesktopStoreBilling::initiatePurchase(std::string_view productId) {
    const StoreProduct* known = product(productId);
    PurchaseSheet* sheet = PurchaseSheet::instance;
    if (!initialized_ || !sheet || paying_) {
        // failed() reports through the main queue, so the id is copied rather than kept as a view
        // that may be gone by then.
        return failed(std::string(productId), PurchaseFailureReason::PurchasingUnavailable);
    }
    if (!known || !known->availableToPurchase) {
        return failed(std::string(productId), PurchaseFailureReason::ProductUnavailable);
    }
    // Set before asking, because the cancel callback clears it; setting it afterwards would block
    // later purchases if the sheet cancelled at once.
    paying_ = true;
    // A copy, since the callbacks can run after a look-up has overwritten the entry that known
    // points to.
    const StoreProduct chosen = *known;
    sheet->ask(
        chosen, [this, chosen] { pay(chosen); },
        [this, id = chosen.id] {
            paying_ = false;
            failed(id, PurchaseFailureReason::UserCancelled);
        });
}

void DesktopStoreBilling::confirmPendingPurchase(const PurchaseReport& report) {
    finish(report);
}

void DesktopStoreBilling::lookUp(const std::vector<std::string>& ids, Looked done) {
    std::string joined;
    for (const std::string& id : ids) {
        if (!joined.empty()) joined += ',';
        joined += id;
    }
    io::HttpRequest request;
    request.url = settings_.baseUrl +
                  "billing/v1/products?packageName=" + percentEncoded(settings_.packageName) +
                  "&ids=" + percentEncoded(joined);
    http_.send(std::move(request), [this, alive = std::weak_ptr<bool>(alive_),
                                    done = std::move(done)](const io::HttpResponse& response) {
        if (alive.expired()) return;
        const auto reply = objectOf(response);
        if (!reply || !(*reply)["products"].is_array()) {
            Log::warning("billing: the store did not answer the product look-up: " +
                         response.transportError.value_or(response.statusText));
            return done(false);
        }
        for (const codec::Json& p : (*reply)["products"]) {
            if (!p.is_object()) continue;
            StoreProduct product;
            product.id = text(p, "productId");
            product.title = text(p, "title");
            const std::string price = text(p, "price");
            // A price of 99.00 becomes ₹99.00 for display and 99.0 as a number; text that does not
            // start with a number gives 0.
            product.priceText = "\u20B9" + price;
            product.price = std::strtod(price.c_str(), nullptr);
            product.availableToPurchase = !product.id.empty();
            // An entry without an id is dropped, so each product stored here is available; a
            // repeated id replaces the earlier entry.
            if (!product.id.empty()) products_[product.id] = std::move(product);
        }
        done(true);
    });
}

void DesktopStoreBilling::pay(const StoreProduct& chosen) {
    if (PurchaseSheet* sheet = PurchaseSheet::instance) sheet->showProcessing();
    http_.send(
        formPost(settings_.baseUrl + "billing/v1/purchases",
                 formBody({{"packageName", settings_.packageName}, {"productId", chosen.id}})),
        [this, alive = std::weak_ptr<bool>(alive_), id = chosen.id](const io::HttpResponse& r) {
            if (alive.expired()) return;
            // Released before the outcome is reported, so a listener may start the next purchase
            // from its callback.
            paying_ = false;
            const auto reply = objectOf(r);
            PurchaseReport report;
            if (reply) {
                report = {text(*reply, "productId"), text(*reply, "receipt"),
                          text(*reply, "orderId"), text(*reply, "purchaseToken")};
            }
            // A failed reply leaves the report empty and so lands here too, as does a receipt for
            // a product other than the one chosen.
            if (report.receipt.empty() || report.productId != id) {
                Log::warning("billing: the store refused the payment: " +
                             r.transportError.value_or(r.statusText + " " + r.body));
                if (PurchaseSheet* sheet = PurchaseSheet::instance)
                    sheet->showFailure(kPaymentFailed);
                // Status 0 counts as the store being out of reach; a 402, or a 200 without a
                // receipt, counts as declined.
                return failed(id, r.status == 0 ? PurchaseFailureReason::PurchasingUnavailable
                                                : PurchaseFailureReason::PaymentDeclined);
            }
            if (PurchaseSheet* sheet = PurchaseSheet::instance) sheet->close();
            if (listener_->ProcessPurchase(report) == PurchaseProcessingResult::Complete) {
                finish(report);
            }
        });
}

void DesktopStoreBilling::finish(const PurchaseReport& report) {
    // A failure here is just logged, with no retry and no word to the listener. The callback holds
    // the order id and not this, so it can run after the object is destroyed.
    http_.send(formPost(settings_.baseUrl + "billing/v1/consume",
                        formBody({{"packageName", settings_.packageName},
                                  {"purchaseToken", report.purchaseToken}})),
               [orderId = report.orderId](const io::HttpResponse& r) {
                   if (r.status != 200) {
                       Log::warning("billing: the store did not finish order " + orderId + ": " +
                                    r.transportError.value_or(r.statusText));
                   }
               });
}

void DesktopStoreBilling::failed(std::string productId, PurchaseFailureReason reason) {
    // Posted so that the listener is not called from inside initiatePurchase(). Without a listener
    // the failure goes unreported.
    post([this, productId = std::move(productId), reason] {
        if (listener_) listener_->OnPurchaseFailed(productId, reason);
    });
}

void DesktopStoreBilling::post(std::function<void()> work) {
    // The check is made when the work runs, not when it is posted, so work still queued at
    // destruction is skipped.
    loop_.mainQueue().post([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

}  // namespace platform::services
