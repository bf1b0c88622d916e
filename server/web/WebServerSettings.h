#pragma once
// The settings of the web server (documented in server/README.md). Plain
// data; any thread. The signing secret and the image-address key are never
// logged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/game/AttemptLimiter.h"

namespace server::web {

// The house ad network (HouseAdNetwork), the stand-in of the outside ad
// network; its rates make no fill and failures happen for tests.
struct HouseAdSettings {
    double fillRate = 1.0;       // share of requests answered with a creative
    double failRate = 0.0;       // share of requests answered with a server error
    int latencyMs = 0;           // wait before each answer (at most 10 s)
    int rewardedMs = 15000;      // how long a rewarded ad runs
    int closableAfterMs = 5000;  // when the other full-screen formats may be closed
    std::string tokenKey;        // signs its tokens; empty: a random key for this run
};

struct WebServerSettings {
    std::string bindAddress = "::";  // "::" listens on IPv6 and IPv4
    std::uint16_t port = 8443;       // 0 picks a free port
    std::string databasePath = "ludo.db";
    // Holds "upload/" and, unless certFile and keyFile are given, the
    // generated certificate.
    std::string dataDir = ".";
    std::string certFile;
    std::string keyFile;
    std::string secretKey = "0123456789";  // the request-signing secret
    // What the settings reply tells the app about the game server.
    std::string publicHost = "127.0.0.1";
    std::uint16_t gamePort = 7933;
    int wsPort = 0;  // 0: no WebSocket listener
    int wssPort = 0;
    // The address the server's own links start with (uploaded pictures,
    // pages); empty: "https://" + publicHost + ":" + port + "/".
    std::string publicBaseUrl;
    double minVersion = 0;
    double maxVersion = 0;
    bool maintenance = false;
    std::string maintenanceMessage;
    std::string apkUrl;
    // Where the referral page sends an invited friend.
    std::string storePage = "https://ludotavolin.example/app";
    // Served under "content/" (board themes); empty: nothing is served.
    std::string contentDir;
    // Served under "upload/inventory/" (the shop items' pictures); empty:
    // dataDir's "upload/inventory".
    std::string inventoryDir;
    // The app store's public key (PEM), which checks the receipts of store
    // purchases; empty or unreadable: store purchases are refused (and the
    // app keeps them to send again).
    std::string storePublicKeyFile;
    // The app's package id, which a receipt must name.
    std::string packageName = "com.tavolinworks.ludo";
    // Served under "upload/homebanner/": the pictures of the promotions the
    // server names (welcome pop-ups, in-house ads); empty: those are files
    // of dataDir's "upload/homebanner/" like any upload.
    std::string promotionDir;
    std::size_t maxFormBytes = 64 * 1024;
    std::size_t maxUploadBytes = 2 * 1024 * 1024;
    // I/O threads; 0: one per core, at most four.
    int threads = 0;
    // A kept-alive connection without a request for this long is closed.
    int idleTimeoutMs = 60000;
    // The longest a request may take to arrive, and its reply to be sent.
    int requestTimeoutMs = 30000;
    // A signed request's `_t` may differ from the server's clock by this
    // much either way; phones' clocks drift.
    std::int64_t requestWindowMs = 15 * 60 * 1000;
    // Signatures of form requests remembered within the window, to refuse
    // a repeat; past this many the window narrows (see ReplayGuard).
    std::size_t replayMemory = 200000;
    // The payment page's smallest and largest deposit, in rupees.
    double minDeposit = 10;
    double maxDeposit = 10000;
    // The smallest withdrawal, in rupees (the largest is the winnings).
    double minWithdrawal = 200;
    // Signs the short-lived addresses of KYC photos (a secret of the
    // server alone); empty: a random key for each start, which is enough
    // for one web server.
    std::string imageUrlKey;
    std::int64_t kycImageLifetimeMs = 10 * 60 * 1000;
    // The clients of the local identity provider, which the social logins
    // take as the ID tokens' audience: the app's Google client id and its
    // Facebook app id.
    std::string googleClientId = "ludo-tavolin-google";
    std::string facebookAppId = "ludo-tavolin-facebook";
    // The PEM file of the identity provider's ES256 signing key; empty:
    // "idp-key.pem" in dataDir, made on first start (mode 0600).
    std::string idpKeyFile;
    // Chips (hundredths) of an account opened by a social sign-in.
    std::int64_t startChips = 100000;
    HouseAdSettings ads;
    // The push channel: how often it looks for messages another process
    // stored, and how often an open stream gets a keep-alive line.
    int pushPollMs = 20;
    int pushHeartbeatMs = 15000;
    // New push device tokens per client address.
    game::AttemptLimits pushTokensPerAddress{20, game::Millis(1000), game::Millis(300000),
                                             game::Millis(900000)};
};

}  // namespace server::web
