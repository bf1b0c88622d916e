#pragma once
// The settings of the store's billing stand-in (documented in
// server/README.md). Plain data; any thread.

#include <cstdint>
#include <string>

namespace server::billing {

struct BillingSettings {
    std::string bindAddress = "::";  // "::" listens on IPv6 and IPv4
    std::uint16_t port = 8444;       // 0 picks a free port
    // Holds the store's database, its signing key and, unless certFile and
    // keyFile are given, the TLS certificate it shares with the web server.
    std::string dataDir = ".";
    std::string certFile;
    std::string keyFile;
    // The store's own receipt-signing key (PEM, made on first start when
    // missing) and its public half, written for the web server beside it.
    // Empty: "store-signing-key.pem" and "store-public-key.pem" in dataDir.
    std::string signingKeyFile;
    std::string publicKeyFile;
    // The app whose products this store sells.
    std::string packageName = "com.tavolinworks.ludo";
    // The host the app reaches it at (also in the certificate it makes).
    std::string publicHost = "127.0.0.1";
    // The start of its own address; empty: "https://" + publicHost + ":" +
    // port + "/".
    std::string publicBaseUrl;
};

}  // namespace server::billing
