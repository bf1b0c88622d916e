#pragma once
// A local stand-in for the app store's billing service, as a real store is
// to a phone app: an HTTPS service of its own (not the game's web server)
// that sells the products configured for an app, records each order and
// hands back a receipt signed with the store's own key (ES256 JWS, see
// Es256Jws.h). The game's web server holds only the public half, written
// beside the key at start, and checks the receipts with it. A purchase stays
// open until the app finishes (consumes) it.
//
//   GET  billing/v1/products?packageName=P&ids=a,b  the products sold, with
//        title and price: {"products": [{"productId", "title", "price"
//        ("49.00"), "currency" ("INR")}]} (unknown ids are left out)
//   POST billing/v1/purchases (form packageName, productId)  pays and orders:
//        {"orderId", "productId", "purchaseTime", "purchaseToken", "receipt"}
//   POST billing/v1/consume (form packageName, purchaseToken)  finishes the
//        purchase: {"consumed": true} (again for one already finished)
// Refusals are HTTP 400 or 404 with {"error": text}.
//
// Not the app's side (src/platform/services). `start()` / `stop()` /
// accessors from one controlling thread; requests run on its I/O thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "server/billing/BillingSettings.h"
#include "server/common/AccountStore.h"

namespace server::billing {

class BillingServer {
  public:
    explicit BillingServer(BillingSettings settings, WallClock clock = systemWallClock());
    ~BillingServer();
    BillingServer(const BillingServer&) = delete;
    BillingServer& operator=(const BillingServer&) = delete;

    // Makes the signing key and the certificate when missing, opens the
    // store's database, binds and serves.
    platform::Status start();
    void stop();

    std::uint16_t port() const { return port_; }
    // The address the app's billing setting names, ending with "/".
    const std::string& baseUrl() const { return baseUrl_; }
    // The store's public key, for the web server's receipt check.
    const std::filesystem::path& publicKeyFile() const { return publicKeyFile_; }
    // The certificate a client should trust.
    const std::filesystem::path& certFile() const { return certFile_; }

  private:
    struct Impl;

    BillingSettings settings_;
    WallClock clock_;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::string baseUrl_;
    std::filesystem::path publicKeyFile_;
    std::filesystem::path certFile_;
};

}  // namespace server::billing
