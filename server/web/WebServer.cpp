/*
 * Runs the HTTPS server: start() builds the databases, the services and the route table, and each
 * request then goes through Impl::handle to the first route that fits its address and method. The
 * app's own calls pass check(), which parses the parameters, compares the signature and turns away
 * repeats before a handler runs. KYC photos, push, the identity provider, the payment pages and
 * the plain pages are added without that check. Impl owns all of this and moves into impl_ only
 * when start() has succeeded. The route table is filled before serve() and only read afterwards,
 * so handle() needs no lock.
 */
#include "server/web/WebServer.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <type_traits>
#include <variant>

#include "platform/core/Log.h"
#include "server/common/Database.h"
#include "server/web/AccountApi.h"
#include "server/web/AddressLimiter.h"
#include "server/web/ApiReplies.h"
#include "server/web/Certificate.h"
#include "server/web/HttpsServer.h"
#include "server/web/IdentityProvider.h"
#include "server/web/MultipartForm.h"
#include "server/web/Pages.h"
#include "server/web/PushRoutes.h"
#include "server/web/ReplayGuard.h"
#include "server/web/StaticFiles.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

// The limit for files served from the public folders, 32 MiB. KYC photos are held to
// maxUploadBytes instead.
constexpr std::size_t kMaxServedBytes = 32 * 1024 * 1024;
constexpr int kLeaderboardRows = 50;
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

// `status` is the HTTP status. The `code` in the body is set apart from it, which lets check()
// send a refusal under HTTP 200.
HttpsReply jsonReply(int status, const Json& body) {
    return {status, kJson, platform::codec::writeCompact(body)};
}

// start() also hands statusReply to HttpsServer for that server's own errors, so this covers
// statuses, such as 431, that no route here produces.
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
        case 431:
            return "The request headers are too large.";
        case 500:
            return "Internal error.";
        default:
            return "Request refused.";
    }
}

// Errors are JSON with the same number as status and code, even where the address belongs to an
// HTML page.
HttpsReply statusReply(int status) {
    return jsonReply(status, refusal(status, statusText(status)));
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a shorter text, which then simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" becomes
// "[::1]", while "localhost" stays as it is.
std::string urlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::optional<std::int64_t> parseMs(const std::string* text) {
    // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen.
    if (!text || text->empty() || text->size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must have been read, so "1700x" is refused and not taken as 1700.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

// What an API request carried, checked: the signed parameters and the file.
struct Checked {
    // The very list the signature was computed over, so a handler sees no parameter outside it.
    Pairs params;
    // At most one file, and only on a route that takes FieldsAndFile.
    std::optional<UploadedFile> file;
};

// Sets both the size limit of the body and whether a file part is allowed.
enum class Accepts { Fields, FieldsAndFile };

// The two numbers mostly agree. They differ where the app has to show the message: a wrong clock
// is HTTP 200 with code 401.
struct Refusal {
    int status;  // the HTTP status
    int code;    // the reply's `code`
    std::string message;
};

// The part of an address a route takes: nothing more, one name segment, a
// decimal id, or the rest of the path.
enum class Tail { None, Segment, Digits, Rest };

// Get stands for HEAD requests as well; see handle().
enum class Method { Get, Post };

// One entry of the route table. The prefix must fit and the rest must obey `tail`:
// "/api/v1/inventory/" with Segment takes "/api/v1/inventory/7" but not "/api/v1/inventory/buy/7".
// Where two entries fit, the earlier one wins.
struct Route {
    Method method;
    std::string prefix;
    Tail tail;
    std::function<HttpsReply(const HttpsRequest&, const std::string& tail)> answer;

    // The path must come decoded and without its query. tailOut is written only on a match.
    bool matches(std::string_view path, std::string& tailOut) const {
        if (!startsWith(path, prefix)) return false;
        const std::string_view rest = path.substr(prefix.size());
        switch (tail) {
            case Tail::None:
                if (!rest.empty()) return false;
                break;
            case Tail::Segment:
                if (rest.empty() || rest.find('/') != std::string_view::npos) return false;
                break;
            case Tail::Digits:
                // At most 18 digits, so that the id fits a signed 64-bit integer.
                if (rest.empty() || rest.size() > 18 ||
                    !std::all_of(rest.begin(), rest.end(),
                                 [](char c) { return c >= '0' && c <= '9'; }))
                    return false;
                break;
            case Tail::Rest:
                // Slashes are allowed here, for files in subfolders. An empty rest is refused, so
                // the folder itself has no page.
                if (rest.empty()) return false;
                break;
        }
        tailOut = std::string(rest);
        return true;
    }
};

}  // namespace

// What exists only while the server runs. The lambdas in `routes` keep references to the objects
// behind api, accounts, idp and push, so these must be set before addRoutes() and not replaced
// afterwards.
struct WebServer::Impl {
    Impl(const WebServerSettings& s, WallClock& clock)
        : settings(s),
          wallClock(clock),
          replays(s.requestWindowMs, s.replayMemory),
          newPushDevices(s.pushTokensPerAddress, clock) {}

    // These two refer to members of the WebServer, which therefore has to outlive Impl; its
    // destructor calls stop(), which drops Impl first.
    const WebServerSettings& settings;
    WallClock& wallClock;
    // One memory for all signed POST routes, so a request seen on one route is also known on the
    // others.
    ReplayGuard replays;
    // Used by the push token route alone.
    AddressLimiter newPushDevices;
    std::unique_ptr<WebApi> api;
    std::unique_ptr<AccountApi> accounts;
    std::unique_ptr<IdentityProvider> idp;
    std::unique_ptr<PushHub> push;
    std::filesystem::path uploadDir;
    std::filesystem::path kycDir;
    std::vector<Route> routes;
    // Last: its connections call into everything above.
    std::unique_ptr<HttpsServer> https;

    std::variant<Checked, Refusal> check(const HttpsRequest& req, Accepts accepts);
    template <class F>
    void apiRoute(Method method, std::string prefix, Tail tail, Accepts accepts, F handler);
    void page(std::string prefix, Tail tail,
              std::function<HttpsReply(const std::string& tail)> answer);
    // A page of the payment provider: its answer sees the request's cookies
    // and, for a POST, its form (a form that is too large or malformed is
    // refused first); it is never stored by the browser.
    void paymentPage(Method method, std::string prefix,
                     std::function<PageReply(const std::string& cookies, const std::string& tail,
                                             const Pairs& form)>
                         answer);
    void addRoutes();
    void accountRoutes();
    void identityProviderRoutes();
    HttpsReply handle(const HttpsRequest& req) const;
};

// Turns a raw request into its signed parameters, or into the refusal to send. The body is
// measured and parsed before the signature is compared, because the signature covers the parsed
// fields. The replay check comes last, so that only rightly signed requests take up room in its
// memory.
std::variant<Checked, Refusal> WebServer::Impl::check(const HttpsRequest& req, Accepts accepts) {
    const auto query = queryPairs(req.target);
    if (!query) return Refusal{400, 400, "Malformed query."};
    Checked checked;
    Pairs fields;
    const bool post = req.method == "POST";
    if (post) {
        const std::string* typeHeader = req.header("Content-Type");
        const std::string type = typeHeader ? *typeHeader : std::string();
        // A route with a file gets room for the picture and the text together. The text's share is
        // held to maxFormBytes separately, in the loop over the parts.
        const std::size_t limit = accepts == Accepts::FieldsAndFile
                                      ? settings.maxUploadBytes + settings.maxFormBytes
                                      : settings.maxFormBytes;
        if (req.body.size() > limit) return Refusal{413, 413, "The request is too large."};
        if (startsWith(type, "application/x-www-form-urlencoded")) {
            auto form = formPairs(req.body);
            if (!form) return Refusal{400, 400, "Malformed form body."};
            fields = std::move(*form);
        } else if (const auto boundary = multipartBoundary(type)) {
            auto parts = parseMultipart(req.body, *boundary);
            if (!parts) return Refusal{400, 400, "Malformed form body."};
            std::size_t textBytes = 0;
            for (auto& part : *parts) {
                // A part with an empty file name, as a browser sends for a file field left blank,
                // is treated as a text field.
                if (part.filename && !part.filename->empty()) {
                    // One file, under the name "file", and only where the route takes one;
                    // anything else ends the request.
                    if (part.name != "file" || checked.file || accepts != Accepts::FieldsAndFile)
                        return Refusal{400, 400, "Unexpected file in the request."};
                    checked.file = UploadedFile{*part.filename, std::move(part.content)};
                    continue;
                }
                // Names count as well as values, so a body of very many empty fields still reaches
                // the limit.
                textBytes += part.name.size() + part.content.size();
                if (textBytes > settings.maxFormBytes)
                    return Refusal{413, 413, "The request is too large."};
                // findParam hands a handler one value per name, so a repeated name would leave
                // open which one counts. The test has to come before the move below, which empties
                // part.name.
                if (findParam(fields, part.name)) return Refusal{400, 400, "Malformed form body."};
                fields.emplace_back(std::move(part.name), std::move(part.content));
            }
        } else if (!req.body.empty()) {
            // Only a body needs a known content type; an empty POST goes on without fields.
            return Refusal{415, 415, "Unsupported content type."};
        }
    }
    // Body fields and query become one list here, and both the signature and the handler work on
    // that list.
    Pairs params = signedParameters(fields, *query);
    const std::string expected = signatureOf(settings.secretKey, params);
    const std::string* authorization = req.header("Authorization");
    const std::string* tokenHash = req.header("Token-Hash");
    // Both headers must be present and carry the same expected signature. Unlike the clock refusal
    // below, this one is a real HTTP 401.
    if (!authorization || !tokenHash || !sameSignature(*authorization, expected) ||
        !sameSignature(*tokenHash, expected))
        return Refusal{401, 401, "Invalid request signature."};

    // A rightly signed request from a device whose clock is off: a reply
    // the app shows (HTTP 200), so that the player can set the clock.
    const auto sentMs = parseMs(findParam(*query, "_t"));
    const std::int64_t nowMs = wallClock();
    // Only form requests are remembered: they change things or name an
    // account. A GET reads public data and signs only the app parameters,
    // so two phones asking in the same millisecond sign the same text.
    const auto verdict = !sentMs ? ReplayGuard::Verdict::OutsideWindow
                         : post  ? replays.admit(expected, *sentMs, nowMs)
                                 : replays.checkTime(*sentMs, nowMs);
    // A request whose _t is missing or unreadable ends here too, since its age cannot be told.
    if (verdict == ReplayGuard::Verdict::OutsideWindow)
        return Refusal{200, 401,
                       "The date and time of this device are wrong. Please set them to automatic "
                       "and try again."};
    // Also sent under HTTP 200. The handler does not run, so the repeated request changes nothing.
    if (verdict == ReplayGuard::Verdict::Repeated)
        return Refusal{200, 409, "This request was already received."};
    checked.params = std::move(params);
    return checked;
}

// Adds a route whose handler runs only once check() has passed. The handler's return type picks
// the reply at compile time: an HttpsReply goes out as it is, a string counts as finished JSON,
// and anything else is written as JSON under HTTP 200. A refusal that WebApi returns as Json
// therefore travels under HTTP 200, with its code in the body.
template <class F>
void WebServer::Impl::apiRoute(Method method, std::string prefix, Tail tail, Accepts accepts,
                               F handler) {
    routes.push_back({method, std::move(prefix), tail,
                      [this, accepts, handler = std::move(handler)](const HttpsRequest& req,
                                                                    const std::string& tailText) {
                          auto checked = check(req, accepts);
                          // A refusal is JSON in the usual reply form, with its two numbers sent
                          // separately.
                          if (const auto* refused = std::get_if<Refusal>(&checked)) {
                              return jsonReply(refused->status,
                                               refusal(refused->code, refused->message));
                          }
                          auto answer = handler(std::get<Checked>(checked), tailText);
                          if constexpr (std::is_same_v<decltype(answer), HttpsReply>) {
                              return answer;
                          } else if constexpr (std::is_same_v<decltype(answer), std::string>) {
                              // This JSON is already written, like the settings reply; jsonReply
                              // would turn the text into one quoted JSON string.
                              return HttpsReply{200, kJson, std::move(answer)};
                          } else {
                              return jsonReply(200, answer);
                          }
                      }});
}

// Adds a GET page without signature. Its answer is given the tail and nothing else, so it cannot
// depend on the query or the headers.
void WebServer::Impl::page(std::string prefix, Tail tail,
                           std::function<HttpsReply(const std::string& tail)> answer) {
    routes.push_back(
        {Method::Get, std::move(prefix), tail,
         [answer = std::move(answer)](const HttpsRequest&, const std::string& tailText) {
             return answer(tailText);
         }});
}

void WebServer::Impl::paymentPage(
    Method method, std::string prefix,
    std::function<PageReply(const std::string& cookies, const std::string& tail, const Pairs& form)>
        answer) {
    routes.push_back(
        {method, std::move(prefix), Tail::Segment,
         [this, answer = std::move(answer)](const HttpsRequest& req, const std::string& tailText) {
             Pairs form;
             // A GET leaves the form empty; for a POST a form that is too large and one that is
             // malformed share the same 400.
             if (req.method == "POST") {
                 auto fields = req.body.size() <= settings.maxFormBytes ? formPairs(req.body)
                                                                        : std::optional<Pairs>();
                 if (!fields) return statusReply(400);
                 form = std::move(*fields);
             }
             // A request without cookies passes an empty text, so the payment page itself decides
             // what an unknown player sees.
             const std::string* cookies = req.header("Cookie");
             const PageReply page = answer(cookies ? *cookies : std::string(), tailText, form);
             HttpsReply reply{
                 page.status, page.contentType, page.body, {{"Cache-Control", "no-store"}}};
             if (!page.location.empty()) {
                 // A page with a location becomes a 303, which makes the browser fetch the new
                 // address with GET, so the form is not posted again. The page's own status and
                 // body are dropped.
                 reply = HttpsReply{303, "", "", {{"Cache-Control", "no-store"}}};
                 reply.headers.emplace_back("Location", page.location);
             }
             return reply;
         }});
}

// Fills the route table. handle() takes the first entry that fits, so the order matters wherever
// one prefix covers another. start() calls this once, after all four services have been made.
void WebServer::Impl::addRoutes() {
    WebApi& a = *api;
    using C = const Checked&;
    using T = const std::string&;
    const auto get = Method::Get;
    const auto post = Method::Post;
    const auto fields = Accepts::Fields;
    // The settings reply never changes while the server runs: written once.
    apiRoute(get, "/api/v1/appsetting", Tail::None, fields,
             [body = platform::codec::writeCompact(a.appSetting())](C, T) { return body; });
    apiRoute(post, "/api/v1/user/profile", Tail::None, fields,
             [&a](C c, T) { return a.profile(c.params); });
    apiRoute(get, "/api/v1/welcome", Tail::None, fields,
             [&a](C, T) { return a.welcome(PromotionKind::Welcome); });
    apiRoute(get, "/api/v1/ads", Tail::None, fields,
             [&a](C, T) { return a.welcome(PromotionKind::OwnAd); });
    apiRoute(get, "/api/v1/inventory/all", Tail::None, fields,
             [&a](C, T) { return a.inventoryAll(); });
    apiRoute(post, "/api/v1/inventory/purchased", Tail::None, fields,
             [&a](C c, T) { return a.inventoryPurchased(c.params); });
    apiRoute(post, "/api/v1/match/recent", Tail::None, fields,
             [&a](C c, T) { return a.recentMatches(c.params); });
    apiRoute(post, "/api/v1/inventory/buy/", Tail::Segment, fields,
             [&a](C c, T id) { return a.inventoryBuy(id, c.params); });
    // Has to stay after "/api/v1/inventory/all": "all" is a single segment too and would be looked
    // up here as an item id.
    apiRoute(get, "/api/v1/inventory/", Tail::Segment, fields,
             [&a](C, T id) { return a.inventoryById(id); });
    apiRoute(get, "/api/v2/shop/chips", Tail::None, fields,
             [&a](C c, T) { return a.shopProducts(c.params); });
    apiRoute(post, "/api/v1/shop/chips/purchase2", Tail::None, fields,
             [&a](C c, T) { return a.storePurchase(PackKind::Chips, c.params); });
    apiRoute(post, "/api/v1/shop/diamond/purchase", Tail::None, fields,
             [&a](C c, T) { return a.storePurchase(PackKind::Diamonds, c.params); });
    apiRoute(get, "/api/v1/emoji/all", Tail::None, fields, [&a](C, T) { return a.emojiAll(); });
    apiRoute(get, "/adsapi/v1/ads/waterfall-setting/", Tail::Segment, fields,
             [&a](C c, T appId) { return a.adsWaterfall(appId, c.params); });
    // adServe reports a failure through `failed`, and the route turns it into HTTP 503. Returning
    // an HttpsReply keeps apiRoute from sending it as 200.
    apiRoute(get, "/adnet/v1/ad/", Tail::Segment, fields, [&a](C, T format) {
        bool failed = false;
        Json answer = a.adServe(format, failed);
        return jsonReply(failed ? 503 : 200, answer);
    });
    apiRoute(post, "/adnet/v1/complete", Tail::None, fields,
             [&a](C c, T) { return a.adComplete(c.params); });
    apiRoute(post, "/adnet/v1/click", Tail::None, fields,
             [&a](C c, T) { return a.adClick(c.params); });
    apiRoute(post, "/api/v1/ads/rewardadclaim", Tail::None, fields,
             [&a](C c, T) { return a.rewardClaim(c.params); });
    apiRoute(post, "/api/v1/fcm", Tail::None, fields, [&a](C c, T) { return a.fcm(c.params); });
    apiRoute(post, "/api/v1/installreferrer", Tail::None, fields,
             [&a](C c, T) { return a.installReferrer(c.params); });
    apiRoute(post, "/api/v1/forgotpassword", Tail::None, fields,
             [&a](C c, T) { return a.forgotPassword(c.params); });
    // The handler gets a pointer to the file, or null when none was sent. It points into Checked,
    // which ends with the request, so it must not be kept.
    apiRoute(post, "/api/v1/profileimageupdate", Tail::None, Accepts::FieldsAndFile,
             [&a](C c, T) { return a.profileImageUpdate(c.params, c.file ? &*c.file : nullptr); });
    apiRoute(post, "/api/v1/withdraw-req-list", Tail::None, fields,
             [&a](C c, T) { return a.withdrawList(c.params); });
    apiRoute(post, "/api/v1/make-withdraw-req", Tail::None, fields,
             [&a](C c, T) { return a.makeWithdraw(c.params); });
    apiRoute(post, "/api/v1/cancel-withdraw-req", Tail::None, fields,
             [&a](C c, T) { return a.cancelWithdraw(c.params); });
    apiRoute(post, "/api/v1/getkycid", Tail::None, fields,
             [&a](C c, T) { return a.kycIdCard(c.params); });
    apiRoute(post, "/api/v1/kycid/handler", Tail::None, Accepts::FieldsAndFile,
             [&a](C c, T) { return a.kycIdCardUpdate(c.params, c.file ? &*c.file : nullptr); });
    apiRoute(post, "/api/v1/getkycbank", Tail::None, fields,
             [&a](C c, T) { return a.kycBank(c.params); });
    apiRoute(post, "/api/v1/kycbank/handler", Tail::None, Accepts::FieldsAndFile,
             [&a](C c, T) { return a.kycBankUpdate(c.params, c.file ? &*c.file : nullptr); });
    // A KYC photo, only through the signed address its owner was given.
    routes.push_back({get, "/kyc/image/", Tail::Segment, [&a](const HttpsRequest& req, T file) {
                          // The query carries the expiry and the signature of the address, which
                          // kycImage checks; the app's request signature is not asked for.
                          const auto query = queryPairs(req.target);
                          auto photo = query ? a.kycImage(file, *query) : std::nullopt;
                          // A bad query, a refused signature and a missing file look the same from
                          // outside.
                          if (!photo) return statusReply(404);
                          return HttpsReply{200,
                                            photo->contentType,
                                            std::move(photo->content),
                                            {{"Cache-Control", "private, no-store"}}};
                      }});

    accountRoutes();
    identityProviderRoutes();
    // The push channel: its requests carry the device token, not the app's
    // signature.
    PushHub& hub = *push;
    routes.push_back({post, "/push/v1/token", Tail::None, [&hub, this](const HttpsRequest& req, T) {
                          // Of the three push routes only this one is given the address limiter.
                          return pushTokenReply(hub, newPushDevices, req);
                      }});
    routes.push_back({post, "/push/v1/subscribe", Tail::None,
                      [&hub](const HttpsRequest& req, T) { return pushSubscribeReply(hub, req); }});
    routes.push_back({get, "/push/v1/stream", Tail::None,
                      [&hub](const HttpsRequest& req, T) { return pushStreamReply(hub, req); }});

    page("/privacy", Tail::None, [](T) { return HttpsReply{200, kHtml, privacyPage()}; });
    // Built anew for each request, with at most kLeaderboardRows rows asked for.
    page("/ludo/leaderboard", Tail::None, [&a](T) {
        return HttpsReply{200, kHtml, leaderboardPage(a.leaderboard(kLeaderboardRows))};
    });
    // Digits lets nothing but a decimal number through to the page as its id.
    page("/referral/", Tail::Digits, [this](T id) {
        return HttpsReply{200, kHtml, referralPage(id, settings.storePage)};
    });
    // Makes the answer for one folder. `root` is captured by copy, because the answer stays in the
    // route table long after this function has returned.
    const auto files = [](const std::filesystem::path& root) {
        return [root](T path) {
            auto file = readServedFile(root, path, kMaxServedBytes);
            if (!file) return statusReply(404);
            return HttpsReply{200, file->contentType, std::move(file->content)};
        };
    };
    // First: the promotions' own folder answers before the uploads'.
    if (!settings.promotionDir.empty()) {
        // A picture that is missing in promotionDir ends in 404 at once; it is not looked for in
        // uploadDir afterwards.
        page("/upload/homebanner/", Tail::Rest, files(settings.promotionDir));
    }
    // The shop items' pictures may come with the board themes' content.
    if (!settings.inventoryDir.empty())
        page("/upload/inventory/", Tail::Rest, files(settings.inventoryDir));
    // The widest of the upload prefixes, so it has to come after the two narrower ones, which it
    // would otherwise hide.
    page("/upload/", Tail::Rest, files(uploadDir));

    // The payment provider: the amount, the order, the bank step, the outcome.
    using F = const Pairs&;
    // GET and POST share this address and the method tells them apart. A POST to
    // "/payment/cashfree/250" answers with "../bank/<id>", which the browser resolves to
    // "/payment/bank/<id>".
    paymentPage(get, "/payment/cashfree/",
                [&a](T cookies, T amount, F) { return a.paymentPage(cookies, amount); });
    paymentPage(post, "/payment/cashfree/",
                [&a](T cookies, T amount, F) { return a.paymentStart(cookies, amount); });
    paymentPage(get, "/payment/bank/",
                [&a](T cookies, T order, F) { return a.bankPage(cookies, order); });
    paymentPage(post, "/payment/bank/",
                [&a](T cookies, T order, F form) { return a.bankDecision(cookies, order, form); });
    paymentPage(get, "/payment/result/",
                [&a](T cookies, T order, F) { return a.paymentOutcome(cookies, order); });
    // With no content folder set the route is left out, and its addresses answer 404.
    if (!settings.contentDir.empty()) page("/content/", Tail::Rest, files(settings.contentDir));
}

// Finds the route for a request and runs it. Connections may call this from several threads at
// once; it only reads the table and keeps its working state in locals.
HttpsReply WebServer::Impl::handle(const HttpsRequest& req) const {
    // The query is cut off before decoding, so an escaped "%3F" stays part of the path. Handlers
    // that need the query parse it from req.target.
    const std::string_view target = req.target;
    // Routes see the path decoded, so that an escaped "../" is refused like
    // a plain one.
    const auto path = percentDecode(target.substr(0, target.find('?')), PlusIs::Plus);
    if (!path) return statusReply(400);
    // HEAD is given to the GET routes; the table has no entries for it.
    const bool isGet = req.method == "GET" || req.method == "HEAD";
    const bool isPost = req.method == "POST";
    // Remembers that an address fitted but its method did not. The search still goes on, because a
    // later entry may hold the same address for the other method, as with "/payment/bank/".
    bool otherMethod = false;
    std::string tail;
    for (const auto& route : routes) {
        if (!route.matches(*path, tail)) continue;
        if ((route.method == Method::Get && isGet) || (route.method == Method::Post && isPost))
            return route.answer(req, tail);
        otherMethod = true;
    }
    // 405 only if some route knows the address, otherwise 404.
    return statusReply(otherMethod ? 405 : 404);
}

// The account calls differ only in address and member function, so each is one line below. All are
// signed POSTs without a file.
void WebServer::Impl::accountRoutes() {
    AccountApi& a = *accounts;
    // This helper is used only within this function, but the inner lambda is stored in the table.
    // It therefore copies the member pointer and refers to *accounts, which lives as long as Impl.
    const auto post = [&](const char* path, Json (AccountApi::*handler)(const Pairs&)) {
        apiRoute(
            Method::Post, path, Tail::None, Accepts::Fields,
            [&a, handler](const Checked& c, const std::string&) { return (a.*handler)(c.params); });
    };
    post("/api/v1/verification-email-otp-send", &AccountApi::sendEmailCode);
    post("/api/v1/verification-email-otp/handler", &AccountApi::verifyEmailCode);
    post("/api/v1/verification-mobile-otp-send", &AccountApi::sendMobileCode);
    post("/api/v1/verification-mobile-otp/handler", &AccountApi::verifyMobileCode);
    // The final slash belongs to the address: with Tail::None nothing may follow it, and the
    // address without it does not match.
    post("/api/v1/googlelogin/", &AccountApi::googleLogin);
    post("/api/v1/facebook/login", &AccountApi::facebookLogin);
    post("/api/v1/delete/account", &AccountApi::deleteAccount);
}

// The identity provider speaks OAuth to a browser and to the app's sign-in
// service, not the app's signed API: its requests carry no signature.
void WebServer::Impl::identityProviderRoutes() {
    IdentityProvider& p = *idp;
    using R = const HttpsRequest&;
    // Unlike the payment pages, a redirect keeps the status the provider chose, and Location is
    // simply added. No answer of the provider may be stored by the browser.
    const auto reply = [](const PageReply& page) {
        HttpsReply out{page.status, page.contentType, page.body};
        out.headers.emplace_back("Cache-Control", "no-store");
        if (!page.location.empty()) out.headers.emplace_back("Location", page.location);
        return out;
    };
    // A malformed query becomes an empty one, so the provider answers it as a request without
    // parameters.
    const auto query = [](R req) { return queryPairs(req.target).value_or(Pairs{}); };
    const auto form = [](R req) {
        const std::string* type = req.header("Content-Type");
        // Only the start of the type is compared, so "; charset=utf-8" may follow. A body of
        // another type counts as an empty form.
        if (!type || type->rfind("application/x-www-form-urlencoded", 0) != 0) return Pairs{};
        return formPairs(req.body).value_or(Pairs{});
    };
    const auto authorization = [](R req) {
        const std::string* value = req.header("Authorization");
        return value ? *value : std::string();
    };
    // Adds a provider route straight to the table, past check(); the address must match in full.
    const auto route = [this](Method method, const char* path,
                              std::function<HttpsReply(R)> answer) {
        routes.push_back(
            {method, path, Tail::None,
             [answer = std::move(answer)](R req, const std::string&) { return answer(req); }});
    };
    // The stored lambdas copy the small helpers, which are locals of this function, and refer only
    // to the provider, which Impl owns.
    route(Method::Get, "/idp/.well-known/openid-configuration",
          [&p, reply](R) { return reply(p.discovery()); });
    route(Method::Get, "/idp/jwks", [&p, reply](R) { return reply(p.jwks()); });
    route(Method::Get, "/idp/authorize",
          [&p, reply, query](R req) { return reply(p.authorizePage(query(req))); });
    route(Method::Post, "/idp/authorize",
          [&p, reply, form](R req) { return reply(p.authorizeChoice(form(req))); });
    route(Method::Post, "/idp/token",
          [&p, reply, form](R req) { return reply(p.token(form(req))); });
    route(Method::Get, "/idp/me", [&p, reply, query, authorization](R req) {
        return reply(p.me(authorization(req), query(req)));
    });
    route(Method::Get, "/idp/me/friends", [&p, reply, query, authorization](R req) {
        return reply(p.friends(authorization(req), query(req)));
    });
}

// Only keeps the settings and the clock; folders, databases and the port are first touched by
// start().
WebServer::WebServer(WebServerSettings settings, WallClock wallClock)
    : settings_(std::move(settings)), wallClock_(std::move(wallClock)) {}

// The server has to be stopped before settings_ and wallClock_ go, as Impl refers to both.
WebServer::~WebServer() {
    stop();
}

// The identity provider (its key from the key file) and the account
// endpoints, whose verifiers trust that provider's published key set.
platform::Status WebServer::makeAccountServices(Impl& impl) {
    // An empty idpKeyFile means "idp-key.pem" in the data folder.
    const std::filesystem::path keyFile =
        settings_.idpKeyFile.empty() ? std::filesystem::path(settings_.dataDir) / "idp-key.pem"
                                     : std::filesystem::path(settings_.idpKeyFile);
    auto key = SigningKey::loadOrCreate(keyFile);
    if (!key) return platform::Error{key.error()};
    // Each service gets a connection of its own and takes ownership of it, so the two share no
    // Database object.
    auto providerDb = Database::open(settings_.databasePath);
    auto accountDb = Database::open(settings_.databasePath);
    if (!providerDb) return platform::Error{providerDb.error()};
    if (!accountDb) return platform::Error{accountDb.error()};
    impl.idp = std::make_unique<IdentityProvider>(
        std::move(*providerDb), std::move(*key), baseUrl_ + "idp",
        ProviderClients{settings_.googleClientId, settings_.facebookAppId}, wallClock_);
    // Takes the key set and the issuer from the provider, which therefore has to exist first. Each
    // verifier is given one client id, so the two sign-in ways are checked separately.
    const auto verifier = [&](const std::string& clientId) {
        return IdTokenVerifier(impl.idp->keySet(), {impl.idp->issuer(), clientId}, wallClock_);
    };
    impl.accounts =
        std::make_unique<AccountApi>(std::move(*accountDb), wallClock_,
                                     AccountApi::Verifiers{verifier(settings_.googleClientId),
                                                           verifier(settings_.facebookAppId)},
                                     settings_.startChips);
    return platform::success();
}

// Builds a complete Impl in a local pointer and publishes it last, so an early return destroys
// whatever was made so far and impl_ stays empty. The order is bound: the port gives the base
// address, the address goes into the services, the routes refer to the services, and serve() needs
// the routes.
platform::Status WebServer::start() {
    // A second call is refused only while the server runs; stop() clears impl_, after which
    // start() can be called again.
    if (impl_) return platform::Error{"the web server is already running"};
    auto impl = std::make_unique<Impl>(settings_, wallClock_);
    impl->uploadDir = std::filesystem::path(settings_.dataDir) / "upload";
    std::error_code ec;
    // create_directories reports no error for a folder that already exists, so a restart passes
    // here.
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
    // Compares two truth values: it fails when exactly one of the two files is given. After it, an
    // empty cert means that both are missing.
    if (cert.empty() != key.empty())
        return platform::Error{"certFile and keyFile must be given together"};
    if (cert.empty()) {
        // The certificate is made for the local names as well as publicHost, so the server can be
        // reached by each of them.
        auto made = ensureCertificate(settings_.dataDir,
                                      {"localhost", "127.0.0.1", "::1", settings_.publicHost});
        if (!made) return platform::Error{made.error()};
        cert = made->certFile;
        key = made->keyFile;
    }

    auto db = Database::open(settings_.databasePath);
    if (!db) return platform::Error{db.error()};
    // The line above has just opened the same file with the default checks, so this second
    // connection skips them.
    auto pushDb = Database::open(settings_.databasePath, Database::Checks::Skip);
    if (!pushDb) return platform::Error{pushDb.error()};
    PushHubSettings pushSettings;
    // A setting of 0 or less would leave no pause between polls, so at least one millisecond is
    // kept; heartbeats are kept at least 100 ms apart.
    pushSettings.pollEvery = std::chrono::milliseconds(std::max(1, settings_.pushPollMs));
    pushSettings.heartbeatEvery =
        std::chrono::milliseconds(std::max(100, settings_.pushHeartbeatMs));
    impl->push = std::make_unique<PushHub>(std::move(*pushDb), wallClock_, pushSettings);

    HttpsServerSettings https;
    https.bindAddress = settings_.bindAddress;
    https.port = settings_.port;
    https.certFile = cert;
    https.keyFile = key;
    // hardware_concurrency may return 0 when the number is unknown, and the clamp turns that into
    // 1. A machine with 16 cores gets 4 threads unless the settings say otherwise.
    https.threads = settings_.threads > 0
                        ? settings_.threads
                        : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    https.idleTimeout = std::chrono::milliseconds(settings_.idleTimeoutMs);
    https.requestTimeout = std::chrono::milliseconds(settings_.requestTimeoutMs);
    // Multipart framing around the largest picture and form.
    https.maxBodyBytes = settings_.maxUploadBytes + settings_.maxFormBytes + 16 * 1024;
    // A plain pointer for the request callback. It stays good when the unique_ptr moves into impl_
    // below, since the object itself does not move.
    Impl* self = impl.get();
    impl->https = std::make_unique<HttpsServer>(
        std::move(https), [self](const HttpsRequest& req) { return self->handle(req); },
        statusReply);
    // The routes need the base address, which needs the bound port; they
    // are in place before serve() takes the first connection.
    auto bound = impl->https->listen();
    if (!bound) return bound;
    // Asked of the server after listen(), because with port 0 in the settings the system picks the
    // number.
    port_ = impl->https->port();
    baseUrl_ = settings_.publicBaseUrl.empty()
                   ? "https://" + urlHost(settings_.publicHost) + ":" + std::to_string(port_) + "/"
                   : settings_.publicBaseUrl;
    // Addresses are made by appending, as in baseUrl_ + "idp", so the slash must be there. back()
    // is valid because neither branch above leaves the text empty.
    if (baseUrl_.back() != '/') baseUrl_ += '/';
    certFile_ = cert;
    impl->api = std::make_unique<WebApi>(std::move(*db), wallClock_, settings_, baseUrl_,
                                         impl->uploadDir, impl->kycDir);
    // Has to come before addRoutes(), which dereferences both the accounts and the identity
    // provider.
    if (auto made = makeAccountServices(*impl); !made) return made;
    impl->addRoutes();
    // The hub runs before the first connection is taken, so an early stream request finds it
    // working.
    impl->push->start();
    impl->https->serve();
    // Requests may already be running here. They reach Impl through `self` and do not look at
    // impl_.
    impl_ = std::move(impl);
    platform::Log::info("web server listening on port " + std::to_string(port_));
    return platform::success();
}

// Null while the server is not running. The hub belongs to Impl, so the pointer must not be used
// after stop().
PushHub* WebServer::push() {
    return impl_ ? impl_->push.get() : nullptr;
}

void WebServer::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (!impl_) return;
    // The streams end while their connections' loops still run.
    impl_->push->stop();
    // The connections are stopped before Impl is dropped, because their handlers use its routes
    // and services.
    impl_->https->stop();
    impl_.reset();
}

}  // namespace server::web
