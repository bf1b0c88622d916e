// ludo-webload: requests per second and latency of the web server over
// HTTPS with keep-alive, on loopback only.
//
//   ludo-webload [--seconds 5] [--connections 8] [--max-requests 500000]
//
// The server runs in this process (port 0 on 127.0.0.1, a fresh database and
// certificate in a temporary folder). Two runs, each bounded by --seconds and
// --max-requests: the signed GET "api/v1/appsetting", and the signed,
// token-checked POST "api/v1/user/profile". Each connection is one thread
// with its own keep-alive client; the signature is computed per request, as
// the app does.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/codec/Hex.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/SecureRandom.h"
#include "server/web/RequestSignature.h"
#include "server/web/WebServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using server::web::Pairs;

constexpr const char* kSecret = "0123456789";

struct Request {
    std::string target;
    httplib::Headers headers;
    std::string body;  // empty: GET
};

Request makeRequest(const std::string& path, const Pairs& form) {
    const Pairs query = {
        {"_version", "1.25"},
        {"_platform", "Android"},
        {"_appname", "Ludo Tavolin"},
        {"_pckg", "com.tavolinworks.ludo"},
        {"_t", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count())}};
    Request r;
    r.target = path;
    for (const auto& [k, v] : query) {
        r.target += (r.target.find('?') == std::string::npos ? "?" : "&") + k + "=" +
                    platform::codec::percentEncoded(v);
    }
    for (const auto& [k, v] : form) {
        if (!r.body.empty()) r.body += '&';
        r.body += platform::codec::percentEncoded(k) + "=" + platform::codec::percentEncoded(v);
    }
    const std::string signature = server::web::requestSignature(kSecret, form, query);
    r.headers = {{"Authorization", signature}, {"Token-Hash", signature}};
    return r;
}

struct Figures {
    std::size_t requests = 0;
    std::size_t errors = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

Figures run(int port, const std::string& caFile, int connections, double seconds,
            std::size_t maxRequests, const std::function<Request()>& next) {
    std::atomic<std::size_t> issued{0};
    std::mutex mutex;
    Figures figures;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i) {
        threads.emplace_back([&] {
            httplib::SSLClient client("127.0.0.1", port);
            client.set_ca_cert_path(caFile.c_str());
            client.enable_server_certificate_verification(true);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // as libcurl does
            client.set_url_encode(false);
            std::vector<double> mine;
            std::size_t errors = 0;
            while (Clock::now() < deadline && issued.fetch_add(1) < maxRequests) {
                const Request r = next();
                const auto t0 = Clock::now();
                auto result = r.body.empty() ? client.Get(r.target.c_str(), r.headers)
                                             : client.Post(r.target.c_str(), r.headers, r.body,
                                                           "application/x-www-form-urlencoded");
                const auto t1 = Clock::now();
                if (!result || result->status != 200 ||
                    result->body.find("\"status\":true") == std::string::npos) {
                    ++errors;
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            std::lock_guard lock(mutex);
            figures.errors += errors;
            figures.latenciesMs.insert(figures.latenciesMs.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : threads) t.join();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.requests = figures.latenciesMs.size();
    std::sort(figures.latenciesMs.begin(), figures.latenciesMs.end());
    return figures;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

void report(const char* name, int connections, const Figures& f) {
    std::printf(
        "%-34s %3d conns  %8zu ok  %4zu errors  %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  "
        "max %7.2f ms\n",
        name, connections, f.requests, f.errors, static_cast<double>(f.requests) / f.seconds,
        percentile(f.latenciesMs, 0.50), percentile(f.latenciesMs, 0.99),
        f.latenciesMs.empty() ? 0.0 : f.latenciesMs.back());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Web server load on loopback"};
    double seconds = 5;
    int connections = 8;
    std::size_t maxRequests = 500000;
    app.add_option("--seconds", seconds, "length of each run (1 to 60)")
        ->check(CLI::Range(1.0, 60.0));
    app.add_option("--connections", connections, "keep-alive connections (1 to 64)")
        ->check(CLI::Range(1, 64));
    app.add_option("--max-requests", maxRequests, "upper bound of requests per run");
    CLI11_PARSE(app, argc, argv);

    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-webload-" + server::randomHex(6));
    std::filesystem::create_directories(folder);
    server::web::WebServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = folder.string();
    settings.databasePath = (folder / "ludo.db").string();
    settings.secretKey = kSecret;
    int status = 0;
    {
        server::web::WebServer web(settings);
        if (auto st = web.start(); !st) {
            std::cerr << st.error() << "\n";
            return 1;
        }
        auto db = server::Database::open(settings.databasePath);
        if (!db) {
            std::cerr << db.error() << "\n";
            return 1;
        }
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        auto account =
            accounts.registerAccount({"load@example.com", "secret123", "Load", "", "", ""});
        if (!account) {
            std::cerr << account.error() << "\n";
            return 1;
        }
        const std::string token = accounts.issueToken(account->id);
        const std::string ca = web.certFile().string();

        const auto settingsFigures = run(web.port(), ca, connections, seconds, maxRequests,
                                         [] { return makeRequest("/api/v1/appsetting", {}); });
        report("GET api/v1/appsetting", connections, settingsFigures);
        const auto profileFigures =
            run(web.port(), ca, connections, seconds, maxRequests, [&token] {
                return makeRequest("/api/v1/user/profile", {{"token", token}});
            });
        report("POST api/v1/user/profile (token)", connections, profileFigures);
        status = settingsFigures.errors + profileFigures.errors == 0 ? 0 : 3;
    }
    std::filesystem::remove_all(folder);
    return status;
}
