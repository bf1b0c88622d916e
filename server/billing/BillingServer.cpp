/*
 * Answers HTTPS requests for product prices, purchases and their completion, with orders kept in a
 * store of its own and receipts signed with a key read from a file. handle() picks the action from
 * path and method and decodes the parameters; products, purchase and consume each take the mutex
 * before they touch the store. start() prepares keys, certificate and store, then binds, works out
 * the public address and begins serving. The port, address and key file path are set by start(),
 * so read them after it.
 */
#include "server/billing/BillingServer.h"

#include <mutex>

#include "platform/codec/Json.h"
#include "platform/core/Log.h"
#include "server/billing/BillingStore.h"
#include "server/common/Es256Jws.h"
#include "server/web/Certificate.h"
#include "server/web/HttpsServer.h"
#include "server/web/RequestSignature.h"

namespace server::billing {

namespace {

using platform::codec::Json;
using web::HttpsReply;
using web::HttpsRequest;
using web::Pairs;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::size_t kMaxIds = 50;

HttpsReply reply(int status, const Json& body) {
    return {status, kJson, platform::codec::writeCompact(body)};
}

HttpsReply refused(int status, std::string_view why) {
    Json j = Json::object();
    j["error"] = why;
    return reply(status, j);
}

// Money counts hundredths: 4905 gives 49 and 5, and the padding makes that 49.05 instead of 49.5.
std::string priceText(Money price) {
    std::string cents = std::to_string(price % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return std::to_string(price / 100) + "." + cents;
}

// An IPv6 address needs brackets in a URL, or its colons would read as the port separator: ::1
// becomes [::1].
std::string urlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// The first pair with the key wins, and a missing key looks the same as an empty value.
std::string param(const Pairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

// Empty pieces are dropped and do not count toward kMaxIds, so "a,,b," gives a and b; ids after
// the fiftieth are ignored.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t at = 0;
    while (at <= text.size() && ids.size() < kMaxIds) {
        const std::size_t comma = text.find(',', at);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > at) ids.push_back(text.substr(at, end - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return ids;
}

}  // namespace

struct BillingServer::Impl {
    Impl(const BillingSettings& s, std::unique_ptr<BillingStore> st, Es256Signer key)
        : settings(s), store(std::move(st)), signer(std::move(key)) {}

    const BillingSettings& settings;
    // Guards the store and the signer. It is not recursive, so handle() must not hold it when it
    // calls an action.
    std::mutex mutex;
    std::unique_ptr<BillingStore> store;
    Es256Signer signer;
    // Declared last and so destroyed first, before the store and signer its handler uses.
    std::unique_ptr<web::HttpsServer> https;

    HttpsReply handle(const HttpsRequest& req);
    HttpsReply products(const Pairs& query);
    HttpsReply purchase(const Pairs& form);
    HttpsReply consume(const Pairs& form);
};

HttpsReply BillingServer::Impl::handle(const HttpsRequest& req) {
    const std::string_view target = req.target;
    const std::string_view path = target.substr(0, target.find('?'));
    const bool post = req.method == "POST";
    if (path == "/billing/v1/products" && (req.method == "GET" || req.method == "HEAD")) {
        auto query = web::queryPairs(req.target);
        if (!query) return refused(400, "malformed query");
        return products(*query);
    }
    if ((path == "/billing/v1/purchases" || path == "/billing/v1/consume") && post) {
        auto form = web::formPairs(req.body);
        if (!form) return refused(400, "malformed form");
        return path == "/billing/v1/purchases" ? purchase(*form) : consume(*form);
    }
    // Also reached by a known path with the wrong method, such as GET on /billing/v1/consume.
    return refused(404, "no such address");
}

HttpsReply BillingServer::Impl::products(const Pairs& query) {
    const std::string package = param(query, "packageName");
    Json list = Json::array();
    std::lock_guard lock(mutex);
    for (const std::string& id : splitIds(param(query, "ids"))) {
        const auto p = store->product(package, id);
        // An unknown id is left out of the list, so the reply stays 200 and can hold fewer
        // products than were asked for.
        if (!p) continue;
        Json j = Json::object();
        j["productId"] = p->productId;
        j["title"] = p->title;
        j["price"] = priceText(p->price);
        j["currency"] = "INR";
        list.push_back(std::move(j));
    }
    Json body = Json::object();
    body["products"] = std::move(list);
    return reply(200, body);
}

HttpsReply BillingServer::Impl::purchase(const Pairs& form) {
    std::lock_guard lock(mutex);
    auto order = store->placeOrder(param(form, "packageName"), param(form, "productId"));
    if (!order) return refused(404, order.error());
    // The signed claims carry the package, price and currency, which the plain reply below leaves
    // out; a reader that needs them takes them from the receipt.
    Json claims = Json::object();
    claims["orderId"] = order->orderId;
    claims["packageName"] = order->packageName;
    claims["productId"] = order->productId;
    claims["price"] = priceText(order->price);
    claims["currency"] = "INR";
    claims["purchaseTime"] = order->purchaseTime;
    claims["purchaseToken"] = order->purchaseToken;
    auto receipt = signer.sign(claims);
    if (!receipt) return refused(500, receipt.error());
    Json body = Json::object();
    body["orderId"] = order->orderId;
    body["productId"] = order->productId;
    body["purchaseTime"] = order->purchaseTime;
    body["purchaseToken"] = order->purchaseToken;
    body["receipt"] = *receipt;
    return reply(200, body);
}

HttpsReply BillingServer::Impl::consume(const Pairs& form) {
    std::lock_guard lock(mutex);
    switch (store->consume(param(form, "packageName"), param(form, "purchaseToken"))) {
        // A repeated consume gets the same answer as the first, so an app can retry after a lost
        // reply.
        case ConsumeOutcome::Consumed:
        case ConsumeOutcome::AlreadyConsumed:
            break;
        case ConsumeOutcome::Unknown:
            return refused(404, "no such purchase");
        case ConsumeOutcome::Failed:
            return refused(500, "the purchase could not be finished");
    }
    Json body = Json::object();
    body["consumed"] = true;
    return reply(200, body);
}

BillingServer::BillingServer(BillingSettings settings, WallClock clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {}

BillingServer::~BillingServer() {
    stop();
}

platform::Status BillingServer::start() {
    if (impl_) return platform::Error{"the billing service is already running"};
    const std::filesystem::path dir = settings_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return platform::Error{"cannot create " + dir.string()};
    const std::filesystem::path keyFile = settings_.signingKeyFile.empty()
                                              ? dir / "store-signing-key.pem"
                                              : std::filesystem::path(settings_.signingKeyFile);
    const std::filesystem::path publicFile = settings_.publicKeyFile.empty()
                                                 ? dir / "store-public-key.pem"
                                                 : std::filesystem::path(settings_.publicKeyFile);
    // Must come before the signer reads keyFile, which may not exist on a first start.
    if (auto made = ensureEs256KeyPair(keyFile, publicFile); !made) return made;
    auto signer = Es256Signer::fromPemFile(keyFile);
    if (!signer) return platform::Error{signer.error()};

    std::filesystem::path cert = settings_.certFile;
    std::filesystem::path tlsKey = settings_.keyFile;
    if (cert.empty() != tlsKey.empty())
        return platform::Error{"certFile and keyFile must be given together"};
    if (cert.empty()) {
        auto made =
            web::ensureCertificate(dir, {"localhost", "127.0.0.1", "::1", settings_.publicHost});
        if (!made) return platform::Error{made.error()};
        cert = made->certFile;
        tlsKey = made->keyFile;
    }
    // The orders live in a file of their own in the data folder, apart from the database the other
    // servers share.
    auto store = BillingStore::open((dir / "store-billing.db").string(), clock_);
    if (!store) return platform::Error{store.error()};
    (*store)->seedDefaults(settings_.packageName);

    auto impl =
        std::make_unique<Impl>(settings_, std::move(store).value(), std::move(signer).value());
    web::HttpsServerSettings https;
    https.bindAddress = settings_.bindAddress;
    https.port = settings_.port;
    https.certFile = cert;
    https.keyFile = tlsKey;
    https.threads = 1;
    https.maxBodyBytes = 16 * 1024;
    // The handler keeps a raw pointer; moving impl into impl_ below moves only the ownership, so
    // the address stays valid.
    Impl* self = impl.get();
    impl->https = std::make_unique<web::HttpsServer>(
        std::move(https), [self](const HttpsRequest& req) { return self->handle(req); },
        [](int status) { return refused(status, "request refused"); });
    if (auto bound = impl->https->listen(); !bound) return bound;
    // Port 0 asks for any free port, so the bound one is read back before it goes into the base
    // URL.
    port_ = impl->https->port();
    baseUrl_ = settings_.publicBaseUrl.empty()
                   ? "https://" + urlHost(settings_.publicHost) + ":" + std::to_string(port_) + "/"
                   : settings_.publicBaseUrl;
    if (baseUrl_.back() != '/') baseUrl_ += '/';
    publicKeyFile_ = publicFile;
    certFile_ = cert;
    impl->https->serve();
    // Set last: an error return above leaves impl_ empty, so start() can be called again.
    impl_ = std::move(impl);
    platform::Log::info("billing service listening on port " + std::to_string(port_));
    return platform::success();
}

void BillingServer::stop() {
    if (!impl_) return;
    // The server stops before Impl goes, as its handler calls into Impl. With impl_ empty, a
    // second call, such as the destructor's after an explicit stop, returns at once.
    impl_->https->stop();
    impl_.reset();
}

}  // namespace server::billing
