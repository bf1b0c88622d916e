#include "server/web/WebServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>
#include <variant>

#include "platform/core/Log.h"
#include "server/common/Database.h"
#include "server/web/Certificate.h"
#include "server/web/Pages.h"
#include "server/web/StaticFiles.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

using httplib::Request;
using httplib::Response;

constexpr std::size_t kMaxServedBytes = 32 * 1024 * 1024;
constexpr int kLeaderboardRows = 50;

void sendJson(Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(platform::codec::writeCompact(body), "application/json; charset=utf-8");
}

Json problem(int code, std::string_view message) {
    Json j = Json::object();
    j["status"] = false;
    j["message"] = message;
    j["code"] = code;
    j["data"] = nullptr;
    return j;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string statusText(int status) {
    switch (status) {
        case 400:
            return "Bad request.";
        case 404:
            return "Not found.";
        case 405:
            return "Method not allowed.";
        case 413:
            return "The request is too large.";
        case 414:
            return "The address is too long.";
        default:
            return "Request refused.";
    }
}

std::string urlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// What an API request carried, checked: the signed parameters and the file.
struct Checked {
    Pairs params;
    std::optional<UploadedFile> file;
};

enum class Accepts { Fields, FieldsAndFile };

struct Refusal {
    int status;
    std::string message;
};

}  // namespace

struct WebServer::Impl {
    std::unique_ptr<httplib::SSLServer> http;
    std::unique_ptr<WebApi> api;
    std::filesystem::path uploadDir;
    std::filesystem::path kycDir;
    std::thread thread;
    const WebServerSettings* settings = nullptr;

    std::variant<Checked, Refusal> check(const Request& req, Accepts accepts) const;
    template <class F>
    httplib::Server::Handler apiRoute(Accepts accepts, F handler);
    void routes();
};

std::variant<Checked, Refusal> WebServer::Impl::check(const Request& req, Accepts accepts) const {
    const auto query = queryPairs(req.target);
    if (!query) return Refusal{400, "Malformed query."};
    Checked checked;
    Pairs fields;
    if (req.method == "POST") {
        const std::string type = req.get_header_value("Content-Type");
        const std::size_t limit = accepts == Accepts::FieldsAndFile
                                      ? settings->maxUploadBytes + settings->maxFormBytes
                                      : settings->maxFormBytes;
        if (req.body.size() > limit) return Refusal{413, "The request is too large."};
        if (startsWith(type, "application/x-www-form-urlencoded")) {
            auto form = formPairs(req.body);
            if (!form) return Refusal{400, "Malformed form body."};
            fields = std::move(*form);
        } else if (req.is_multipart_form_data()) {
            std::size_t textBytes = 0;
            for (const auto& [name, part] : req.files) {
                if (!part.filename.empty()) {
                    if (name != "file" || checked.file || accepts != Accepts::FieldsAndFile)
                        return Refusal{400, "Unexpected file in the request."};
                    checked.file = UploadedFile{part.filename, part.content};
                    continue;
                }
                textBytes += name.size() + part.content.size();
                if (textBytes > settings->maxFormBytes)
                    return Refusal{413, "The request is too large."};
                if (findParam(fields, name)) return Refusal{400, "Malformed form body."};
                fields.emplace_back(name, part.content);
            }
        } else if (!req.body.empty()) {
            return Refusal{415, "Unsupported content type."};
        }
    }
    const std::string expected = requestSignature(settings->secretKey, fields, *query);
    if (!req.has_header("Authorization") || !req.has_header("Token-Hash") ||
        !sameSignature(req.get_header_value("Authorization"), expected) ||
        !sameSignature(req.get_header_value("Token-Hash"), expected))
        return Refusal{401, "Invalid request signature."};
    checked.params = signedParameters(fields, *query);
    return checked;
}

template <class F>
httplib::Server::Handler WebServer::Impl::apiRoute(Accepts accepts, F handler) {
    return [this, accepts, handler = std::move(handler)](const Request& req, Response& res) {
        auto checked = check(req, accepts);
        if (const auto* refusal = std::get_if<Refusal>(&checked)) {
            sendJson(res, refusal->status, problem(refusal->status, refusal->message));
            return;
        }
        sendJson(res, 200, handler(std::get<Checked>(checked), req));
    };
}

void WebServer::Impl::routes() {
    auto& s = *http;
    WebApi& a = *api;
    s.Get("/api/v1/appsetting", apiRoute(Accepts::Fields, [&a](const Checked&, const Request&) {
              return a.appSetting();
          }));
    s.Post("/api/v1/user/profile",
           apiRoute(Accepts::Fields,
                    [&a](const Checked& c, const Request&) { return a.profile(c.params); }));
    s.Get("/api/v1/welcome", apiRoute(Accepts::Fields, [&a](const Checked&, const Request&) {
              return a.welcome(PromotionKind::Welcome);
          }));
    s.Get("/api/v1/ads", apiRoute(Accepts::Fields, [&a](const Checked&, const Request&) {
              return a.welcome(PromotionKind::OwnAd);
          }));
    s.Get("/api/v1/inventory/all", apiRoute(Accepts::Fields, [&a](const Checked&, const Request&) {
              return a.inventoryAll();
          }));
    s.Post("/api/v1/inventory/purchased",
           apiRoute(Accepts::Fields, [&a](const Checked& c, const Request&) {
               return a.inventoryPurchased(c.params);
           }));
    s.Post("/api/v1/match/recent",
           apiRoute(Accepts::Fields,
                    [&a](const Checked& c, const Request&) { return a.recentMatches(c.params); }));
    s.Post("/api/v1/inventory/buy/([^/]+)",
           apiRoute(Accepts::Fields, [&a](const Checked& c, const Request& req) {
               return a.inventoryBuy(req.matches[1].str(), c.params);
           }));
    s.Get("/api/v1/inventory/([^/]+)",
          apiRoute(Accepts::Fields, [&a](const Checked&, const Request& req) {
              return a.inventoryById(req.matches[1].str());
          }));
    s.Get("/api/v1/emoji/all",
          apiRoute(Accepts::Fields, [&a](const Checked&, const Request&) { return a.emojiAll(); }));
    s.Get("/adsapi/v1/ads/waterfall-setting/([^/]+)",
          apiRoute(Accepts::Fields, [&a](const Checked& c, const Request& req) {
              return a.adsWaterfall(req.matches[1].str(), c.params);
          }));
    s.Post("/api/v1/fcm", apiRoute(Accepts::Fields, [&a](const Checked& c, const Request&) {
               return a.fcm(c.params);
           }));
    s.Post("/api/v1/installreferrer",
           apiRoute(Accepts::Fields, [&a](const Checked& c, const Request&) {
               return a.installReferrer(c.params);
           }));
    s.Post("/api/v1/forgotpassword",
           apiRoute(Accepts::Fields,
                    [&a](const Checked& c, const Request&) { return a.forgotPassword(c.params); }));
    s.Post("/api/v1/profileimageupdate",
           apiRoute(Accepts::FieldsAndFile, [&a](const Checked& c, const Request&) {
               return a.profileImageUpdate(c.params, c.file ? &*c.file : nullptr);
           }));
    s.Post("/api/v1/withdraw-req-list",
           apiRoute(Accepts::Fields,
                    [&a](const Checked& c, const Request&) { return a.withdrawList(c.params); }));
    s.Post("/api/v1/make-withdraw-req",
           apiRoute(Accepts::Fields,
                    [&a](const Checked& c, const Request&) { return a.makeWithdraw(c.params); }));
    s.Post("/api/v1/cancel-withdraw-req",
           apiRoute(Accepts::Fields,
                    [&a](const Checked& c, const Request&) { return a.cancelWithdraw(c.params); }));
    s.Post("/api/v1/getkycid", apiRoute(Accepts::Fields, [&a](const Checked& c, const Request&) {
               return a.kycIdCard(c.params);
           }));
    s.Post("/api/v1/kycid/handler",
           apiRoute(Accepts::FieldsAndFile, [&a](const Checked& c, const Request&) {
               return a.kycIdCardUpdate(c.params, c.file ? &*c.file : nullptr);
           }));
    s.Post("/api/v1/getkycbank", apiRoute(Accepts::Fields, [&a](const Checked& c, const Request&) {
               return a.kycBank(c.params);
           }));
    s.Post("/api/v1/kycbank/handler",
           apiRoute(Accepts::FieldsAndFile, [&a](const Checked& c, const Request&) {
               return a.kycBankUpdate(c.params, c.file ? &*c.file : nullptr);
           }));
    s.Get("/kyc/image/([A-Za-z0-9._-]{1,100})", [&a](const Request& req, Response& res) {
        const auto query = queryPairs(req.target);
        auto file = query ? a.kycImage(req.matches[1].str(), *query) : std::nullopt;
        if (!file) {
            sendJson(res, 404, problem(404, "Not found."));
            return;
        }
        res.set_header("Cache-Control", "private, no-store");
        res.set_content(std::move(file->content), file->contentType);
    });

    const auto html = [](Response& res, const std::string& text) {
        res.set_content(text, "text/html; charset=utf-8");
    };
    s.Get("/privacy", [html](const Request&, Response& res) { html(res, privacyPage()); });
    s.Get("/ludo/leaderboard", [html, &a](const Request&, Response& res) {
        html(res, leaderboardPage(a.leaderboard(kLeaderboardRows)));
    });
    s.Get("/referral/([0-9]{1,18})", [html, this](const Request& req, Response& res) {
        html(res, referralPage(req.matches[1].str(), settings->storePage));
    });

    // The payment provider's pages: the player by the cookie, forms posted.
    const auto payment = [](Response& res, const PageReply& reply) {
        res.set_header("Cache-Control", "no-store");
        if (!reply.location.empty()) {
            res.status = 303;
            res.set_header("Location", reply.location);
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body, "text/html; charset=utf-8");
    };
    const auto cookies = [](const Request& req) { return req.get_header_value("Cookie"); };
    const auto form = [this](const Request& req) -> std::optional<Pairs> {
        if (req.body.size() > settings->maxFormBytes) return std::nullopt;
        return formPairs(req.body);
    };
    const auto badForm = [payment](Response& res) {
        payment(res, paymentProblem(400, "Payment not started", "The form was not understood."));
    };
    const char* const amountPath = "/payment/cashfree/([0-9.]{1,16})";
    const char* const orderPath = "([a-z0-9-]{1,40})";
    s.Get(amountPath, [&a, payment, cookies](const Request& req, Response& res) {
        payment(res, a.paymentPage(cookies(req), req.matches[1].str()));
    });
    s.Post(amountPath, [&a, payment, cookies](const Request& req, Response& res) {
        payment(res, a.paymentStart(cookies(req), req.matches[1].str()));
    });
    s.Get(std::string("/payment/bank/") + orderPath,
          [&a, payment, cookies](const Request& req, Response& res) {
              payment(res, a.bankPage(cookies(req), req.matches[1].str()));
          });
    s.Post(std::string("/payment/bank/") + orderPath,
           [&a, payment, cookies, form, badForm](const Request& req, Response& res) {
               const auto fields = form(req);
               if (!fields) return badForm(res);
               payment(res, a.bankDecision(cookies(req), req.matches[1].str(), *fields));
           });
    s.Get(std::string("/payment/result/") + orderPath,
          [&a, payment, cookies](const Request& req, Response& res) {
              payment(res, a.paymentOutcome(cookies(req), req.matches[1].str()));
          });

    const auto files = [](const std::filesystem::path& root) {
        return [root](const Request& req, Response& res) {
            auto file = readServedFile(root, req.matches[1].str(), kMaxServedBytes);
            if (!file) {
                sendJson(res, 404, problem(404, "Not found."));
                return;
            }
            res.set_content(std::move(file->content), file->contentType);
        };
    };
    s.Get("/upload/(.+)", files(uploadDir));
    if (!settings->contentDir.empty()) s.Get("/content/(.+)", files(settings->contentDir));

    s.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        sendJson(res, res.status, problem(res.status, statusText(res.status)));
        return httplib::Server::HandlerResponse::Handled;
    }));
    s.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        sendJson(res, 500, problem(500, "Internal error."));
    });
}

WebServer::WebServer(WebServerSettings settings, WallClock wallClock)
    : settings_(std::move(settings)), wallClock_(std::move(wallClock)) {}

WebServer::~WebServer() {
    stop();
}

platform::Status WebServer::start() {
    if (impl_) return platform::Error{"the web server is already running"};
    auto impl = std::make_unique<Impl>();
    impl->settings = &settings_;
    impl->uploadDir = std::filesystem::path(settings_.dataDir) / "upload";
    std::error_code ec;
    std::filesystem::create_directories(impl->uploadDir, ec);
    if (ec) return platform::Error{"cannot create " + impl->uploadDir.string()};
    // Identity photos: beside the public folder, never inside it, and for
    // this server's user alone.
    impl->kycDir = std::filesystem::path(settings_.dataDir) / "kyc";
    std::filesystem::create_directories(impl->kycDir, ec);
    if (ec) return platform::Error{"cannot create " + impl->kycDir.string()};
    std::filesystem::permissions(impl->kycDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);

    std::filesystem::path cert = settings_.certFile;
    std::filesystem::path key = settings_.keyFile;
    if (cert.empty() != key.empty())
        return platform::Error{"certFile and keyFile must be given together"};
    if (cert.empty()) {
        auto made = ensureCertificate(settings_.dataDir,
                                      {"localhost", "127.0.0.1", "::1", settings_.publicHost});
        if (!made) return platform::Error{made.error()};
        cert = made->certFile;
        key = made->keyFile;
    }

    auto db = Database::open(settings_.databasePath);
    if (!db) return platform::Error{db.error()};

    impl->http = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    if (!impl->http->is_valid())
        return platform::Error{"cannot load the certificate " + cert.string() + " and its key"};
    auto& s = *impl->http;
    s.set_payload_max_length(settings_.maxUploadBytes + settings_.maxFormBytes);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);
    // Short: stop() waits for idle keep-alive connections to time out.
    s.set_keep_alive_timeout(2);
    s.set_keep_alive_max_count(10000);
    s.set_tcp_nodelay(true);
    // Address reuse for a quick restart on the same port, but no port
    // sharing: a port another server holds must be refused here, not split
    // between the two (the caller then falls back to a free one).
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });

    int bound = settings_.port;
    if (settings_.port == 0) {
        bound = s.bind_to_any_port(settings_.bindAddress);
    } else if (!s.bind_to_port(settings_.bindAddress, settings_.port)) {
        bound = -1;
    }
    if (bound <= 0)
        return platform::Error{"cannot listen on " + settings_.bindAddress + " port " +
                               std::to_string(settings_.port)};
    port_ = static_cast<std::uint16_t>(bound);
    baseUrl_ = settings_.publicBaseUrl.empty()
                   ? "https://" + urlHost(settings_.publicHost) + ":" + std::to_string(port_) + "/"
                   : settings_.publicBaseUrl;
    if (baseUrl_.back() != '/') baseUrl_ += '/';
    certFile_ = cert;

    impl->api = std::make_unique<WebApi>(std::move(*db), wallClock_, settings_, baseUrl_,
                                         impl->uploadDir, impl->kycDir);
    impl->routes();
    httplib::SSLServer* server = impl->http.get();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    impl->thread = std::thread([server, ended] {
        server->listen_after_bind();
        ended->store(true);
    });
    // stop() must find the loop running, or it could not end it.
    while (!server->is_running() && !ended->load()) std::this_thread::yield();
    if (ended->load()) {
        impl->thread.join();
        return platform::Error{"the web server stopped at once"};
    }
    impl_ = std::move(impl);
    platform::Log::info("web server listening on port " + std::to_string(port_));
    return platform::success();
}

void WebServer::stop() {
    if (!impl_) return;
    impl_->http->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_.reset();
}

}  // namespace server::web
