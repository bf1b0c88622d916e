// ludo-webload: requests per second and latency of a web server over HTTPS
// keep-alive connections, on loopback only.
//
//   ludo-webload [--seconds 5] [--connections 8] [--threads N] [--max-requests 2000000]
//   ludo-webload --url https://127.0.0.1:PORT --ca FILE [...]   another server
//   ludo-webload --url ... --ca FILE --print-reply              one reply's body
//   ludo-webload --url ... --ca FILE --hold-seconds 20          then hold them idle
//
// Without --url the web server runs in this process (port 0 on 127.0.0.1, a
// fresh database and certificate in a temporary folder) and two runs follow:
// the signed GET "api/v1/appsetting" and the signed, token-checked POST
// "api/v1/user/profile". With --url only the GET runs, against that server
// (ours in another process, or any server answering that address).
//
// Every connection is opened and shaken hands with before the clock starts;
// then each sends one request at a time and the next as soon as the reply
// is read, until --seconds or --max-requests. Connections are spread over
// --threads event loops. The signature is computed per request, as the app
// does. A connection that got no reply at all is counted as unanswered.

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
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

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;
using server::web::Pairs;

// Signs the requests here and is also handed to the in-process server as its secretKey, so the two
// must stay the same.
constexpr const char* kSecret = "0123456789";

// Wall-clock time for the signed `_t` pair; latencies and deadlines use the steady Clock instead,
// which does not jump when the system time is set.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A signed request of the app's shape. `serial` goes into the query of form
// requests, so that equal forms sent in one millisecond are not repeats.
http::request<http::string_body> makeRequest(const std::string& path, const Pairs& form,
                                             std::uint64_t serial) {
    // The pairs stay unencoded here because the signature is computed over them as they are; only
    // the copies written into the target are percent-encoded.
    Pairs query = {{"_version", "1.25"},
                   {"_platform", "Android"},
                   {"_appname", "Ludo Tavolin"},
                   {"_pckg", "com.tavolinworks.ludo"},
                   {"_t", std::to_string(nowMs())}};
    if (!form.empty()) query.emplace_back("load", std::to_string(serial));
    std::string target = path;
    for (const auto& [k, v] : query) {
        target += (target.find('?') == std::string::npos ? "?" : "&") + k + "=" +
                  platform::codec::percentEncoded(v);
    }
    // An empty form makes a GET, any other a POST; 11 is Beast's number for HTTP/1.1.
    http::request<http::string_body> req{form.empty() ? http::verb::get : http::verb::post, target,
                                         11};
    req.set(http::field::host, "127.0.0.1");
    const std::string signature = server::web::requestSignature(kSecret, form, query);
    req.set(http::field::authorization, signature);
    req.set("Token-Hash", signature);
    if (!form.empty()) {
        std::string body;
        for (const auto& [k, v] : form) {
            if (!body.empty()) body += '&';
            body += platform::codec::percentEncoded(k) + "=" + platform::codec::percentEncoded(v);
        }
        req.set(http::field::content_type, "application/x-www-form-urlencoded");
        req.body() = std::move(body);
    }
    req.keep_alive(true);
    // Derives Content-Length from the body, so it has to come after the body is set.
    req.prepare_payload();
    return req;
}

// The host must be a literal IP address, since it goes to make_address() and no name is looked up.
struct Target {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    std::string caFile;
};

struct Job {
    std::string path;
    Pairs form;
    // A reply counts when its status is 200 and its body holds this text.
    std::string expect;
};

// The sum over all connections of a run. Only good replies leave a latency, so the size of
// latenciesMs is also the number of good replies.
struct Tally {
    std::vector<float> latenciesMs;
    std::size_t errors = 0;
    std::size_t unanswered = 0;  // connections without a single reply
    std::size_t failedToOpen = 0;
};

// One keep-alive connection: opens, waits for the start, then asks in turn.
class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
  public:
    // What all connections of one run share. It holds references and is itself passed by pointer,
    // so it and what it refers to must outlive the loops' work. The two counters are atomic
    // because connections on different threads advance them.
    struct Run {
        const Target& target;
        const Job& job;
        Clock::time_point deadline;
        std::atomic<std::size_t>& issued;
        std::size_t maxRequests;
        std::atomic<std::uint64_t>& serial;
    };

    LoadConnection(asio::io_context& loop, ssl::context& tls) : stream_(loop, tls) {}

    auto executor() { return stream_.get_executor(); }

    // Connects and then shakes hands, and calls `opened` once with the outcome of whichever step
    // ended the attempt. The 30 s limit is set once and covers both steps together. The handlers
    // hold `self`, which keeps the connection alive while an operation is pending.
    void open(const Target& target, std::function<void(bool)> opened) {
        auto self = shared_from_this();
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(stream_).async_connect(
            tcp::endpoint(asio::ip::make_address(target.host), target.port),
            [self, opened](const error_code& ec) {
                if (ec) return opened(false);
                error_code ignored;
                // Sends small requests at once rather than letting TCP hold them back to merge
                // them, which would show up as latency. A failure to set this is ignored.
                beast::get_lowest_layer(self->stream_)
                    .socket()
                    .set_option(tcp::no_delay(true), ignored);
                self->stream_.async_handshake(ssl::stream_base::client,
                                              [self, opened](const error_code& ec2) {
                                                  self->opened_ = !ec2;
                                                  opened(!ec2);
                                              });
            });
    }

    // A connection that did not open asks nothing, and so takes nothing from the shared request
    // budget.
    void start(const Run* run) {
        run_ = run;
        if (opened_) ask();
    }

    void addTo(Tally& tally) const {
        tally.latenciesMs.insert(tally.latenciesMs.end(), latencies_.begin(), latencies_.end());
        tally.errors += errors_;
        // Tests for good replies, not for any reply: a connection whose replies were all errors
        // counts here too, and so does one that never opened.
        if (latencies_.empty()) ++tally.unanswered;
    }

  private:
    void ask() {
        // fetch_add() returns the count before this request: with a limit of 3, the callers that
        // get 0, 1 and 2 go on and the one that gets 3 stops. Returning without a new operation is
        // what ends the run, as a loop with no work left returns from run().
        if (Clock::now() >= run_->deadline || run_->issued.fetch_add(1) >= run_->maxRequests)
            return;
        // Kept in a member because the asynchronous write reads it until it completes. It is built
        // and signed before `sent_` is taken, so that work is not part of the latency.
        request_ = makeRequest(run_->job.path, run_->job.form, run_->serial.fetch_add(1));
        sent_ = Clock::now();
        // Renewed for each request; the 30 s cover the write and the read of its reply.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
        http::async_write(
            stream_, request_, [self = shared_from_this()](const error_code& ec, std::size_t) {
                if (ec) return self->fail();
                // The parser needs an empty message to fill, so the last reply is cleared.
                // `buffer_` is kept, as it may already hold bytes read past that reply.
                self->response_ = {};
                http::async_read(
                    self->stream_, self->buffer_, self->response_,
                    [self](const error_code& ec2, std::size_t) { self->onReply(ec2); });
            });
    }

    void onReply(const error_code& ec) {
        if (ec) return fail();
        // Taken before the body is searched, so the check does not add to the latency.
        const auto took = std::chrono::duration<float, std::milli>(Clock::now() - sent_).count();
        if (response_.result_int() == 200 &&
            response_.body().find(run_->job.expect) != std::string::npos) {
            latencies_.push_back(took);
        } else {
            ++errors_;
        }
        // A reply that gives up keep-alive ends this connection and adds an error, even when the
        // reply itself was good and its latency has been stored.
        if (!response_.keep_alive()) return fail();
        ask();
    }

    // The connection is lost: counted once, and it asks no more.
    void fail() { ++errors_; }

    // The stream's loop is run by one thread at a time, so the members below need no lock.
    beast::ssl_stream<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
    const Run* run_ = nullptr;
    bool opened_ = false;
    Clock::time_point sent_;
    std::vector<float> latencies_;
    std::size_t errors_ = 0;
};

// `seconds` is the measured length of the run, not the one asked for: it includes the replies that
// were still due at the deadline.
struct Figures {
    Tally tally;
    double seconds = 0;
};

// Trusts only the certificates in `caFile`; a server whose certificate does not lead to one of
// them fails the handshake.
std::unique_ptr<ssl::context> clientTls(const std::string& caFile) {
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls->load_verify_file(caFile);
    tls->set_verify_mode(ssl::verify_peer);
    return tls;
}

Figures run(const Target& target, const Job& job, int connections, int threads, double seconds,
            std::size_t maxRequests, double holdSeconds = 0) {
    // Declared before the loops and the connections, so it is destroyed after them: the streams
    // refer to both the context and their loop.
    auto tls = clientTls(target.caFile);
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < threads; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    std::vector<std::shared_ptr<LoadConnection>> all;
    for (int i = 0; i < connections; ++i) {
        // Dealt out in turn: with 3 threads, connections 0, 3 and 6 share the first loop.
        all.push_back(
            std::make_shared<LoadConnection>(*loops[static_cast<std::size_t>(i % threads)], *tls));
    }
    // Runs each loop on a thread of its own until none has work left. It is called twice, for
    // opening and for asking, and a loop that has run dry stays stopped until restart(), so
    // without that call the second pass would do nothing.
    const auto runLoops = [&loops] {
        std::vector<std::thread> workers;
        for (auto& loop : loops) {
            workers.emplace_back([&loop = *loop] {
                loop.restart();
                loop.run();
            });
        }
        for (auto& w : workers) w.join();
    };

    // Open everything first, so that the figures are of requests only.
    Figures figures;
    // Atomic because the callbacks come from several loop threads.
    std::atomic<std::size_t> failed{0};
    for (auto& c : all) c->open(target, [&failed](bool ok) { failed += ok ? 0 : 1; });
    runLoops();
    figures.tally.failedToOpen = failed.load();

    std::atomic<std::size_t> issued{0};
    std::atomic<std::uint64_t> serial{0};
    const auto start = Clock::now();
    const LoadConnection::Run shared{
        target,
        job,
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
        issued,
        maxRequests,
        serial};
    // Queued before the loops run, since a loop with nothing to do would return at once. Posting
    // also makes each connection start on its own loop's thread.
    for (auto& c : all) {
        asio::post(c->executor(), [c, &shared] { c->start(&shared); });
    }
    runLoops();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The worker threads have been joined by now, so the connections' results can be read without
    // a lock.
    for (const auto& c : all) c->addTo(figures.tally);
    // Every connection stays open, idle, while the server is looked at.
    if (holdSeconds > 0) {
        std::printf("holding %d idle connections for %.0f s\n", connections, holdSeconds);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
    }
    // percentile() and the maximum in report() rely on this order.
    std::sort(figures.tally.latenciesMs.begin(), figures.tally.latenciesMs.end());
    return figures;
}

double percentile(const std::vector<float>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

// The rate counts good replies only, over the measured time. The last latency is the maximum
// because run() has sorted them.
void report(const char* name, int connections, const Figures& f) {
    const auto& t = f.tally;
    std::printf(
        "%-34s %5d conns  %9zu ok  %4zu errors  %4zu unanswered  %9.0f req/s  p50 %6.2f ms  "
        "p99 %6.2f ms  max %7.2f ms\n",
        name, connections, t.latenciesMs.size(), t.errors, t.unanswered,
        static_cast<double>(t.latenciesMs.size()) / f.seconds, percentile(t.latenciesMs, 0.50),
        percentile(t.latenciesMs, 0.99), t.latenciesMs.empty() ? 0.0 : t.latenciesMs.back());
    std::fflush(stdout);
}

// Decides between exit status 0 and 3; a single error, unanswered connection or failed opening is
// enough for 3.
bool clean(const Figures& f) {
    return f.tally.errors == 0 && f.tally.unanswered == 0 && f.tally.failedToOpen == 0;
}

// "https://host:port" (a trailing "/" allowed).
bool parseUrl(const std::string& url, Target& target) {
    const std::string scheme = "https://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // The last colon parts host and port, so an IPv6 address keeps its own: "[::1]:8443" gives
    // "[::1]" and 8443, and the brackets are then taken off to leave "::1".
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    target.host = rest.substr(0, colon);
    if (target.host.size() > 2 && target.host.front() == '[') {
        target.host = target.host.substr(1, target.host.size() - 2);
    }
    // Text that does not start with a number becomes 0 and is refused below. By then `target.host`
    // is already written, so a caller must not use the target after false.
    const int port = std::atoi(rest.substr(colon + 1).c_str());
    if (port <= 0 || port > 65535) return false;
    target.port = static_cast<std::uint16_t>(port);
    return true;
}

// One request over a blocking connection. Each network step runs only while `ec` is clear, so the
// first failure is the one reported.
int printReply(const Target& target, const Job& job) {
    asio::io_context loop;
    auto tls = clientTls(target.caFile);
    beast::ssl_stream<beast::tcp_stream> stream(loop, *tls);
    error_code ec;
    beast::get_lowest_layer(stream).connect(
        tcp::endpoint(asio::ip::make_address(target.host), target.port), ec);
    if (!ec) stream.handshake(ssl::stream_base::client, ec);
    auto req = makeRequest(job.path, job.form, 0);
    // Overrides what makeRequest() set, asking the server to close after this one reply.
    req.keep_alive(false);
    if (!ec) http::write(stream, req, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    if (!ec) http::read(stream, buffer, res, ec);
    if (ec || res.result_int() != 200) {
        std::cerr << "no reply: " << (ec ? ec.message() : std::to_string(res.result_int())) << "\n";
        return 1;
    }
    std::cout << res.body();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Web server load on loopback"};
    double seconds = 5;
    int connections = 8;
    // hardware_concurrency() may return 0 when the number is unknown, which becomes 1; 16 cores
    // give 8.
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::size_t maxRequests = 2000000;
    std::string url;
    std::string caFile;
    bool onlyReply = false;
    double holdSeconds = 0;
    app.add_option("--seconds", seconds, "length of each run (1 to 120)")
        ->check(CLI::Range(1.0, 120.0));
    app.add_option("--connections", connections, "keep-alive connections (1 to 20000)")
        ->check(CLI::Range(1, 20000));
    app.add_option("--threads", threads, "client event loops (1 to 64)")->check(CLI::Range(1, 64));
    app.add_option("--max-requests", maxRequests, "upper bound of requests per run");
    app.add_option("--url", url, "another server: https://HOST:PORT (loopback only)");
    std::string databaseUrl;
    app.add_option("--database-url", databaseUrl,
                   "the in-process server's database (default a new SQLite file; "
                   "postgresql://... for PostgreSQL)");
    app.add_option("--ca", caFile, "the CA file that server's certificate is checked with");
    app.add_flag("--print-reply", onlyReply, "print the body of one GET api/v1/appsetting");
    app.add_option("--hold-seconds", holdSeconds,
                   "with --url: keep every connection open and idle this long after the run")
        ->check(CLI::Range(0.0, 600.0));
    CLI11_PARSE(app, argc, argv);

    // The empty form makes this a GET.
    const Job settingsJob{"/api/v1/appsetting", {}, "\"status\":true"};
    if (!url.empty()) {
        Target target;
        if (!parseUrl(url, target) || caFile.empty()) {
            std::cerr << "--url must be https://HOST:PORT and needs --ca\n";
            return 2;
        }
        target.caFile = caFile;
        const auto address = asio::ip::make_address(target.host);
        // Checked before anything connects, so neither the load nor --print-reply reaches another
        // machine.
        if (!address.is_loopback()) {
            std::cerr << "only loopback addresses are loaded\n";
            return 2;
        }
        if (onlyReply) return printReply(target, settingsJob);
        const auto figures =
            run(target, settingsJob, connections, threads, seconds, maxRequests, holdSeconds);
        report("GET api/v1/appsetting", connections, figures);
        return clean(figures) ? 0 : 3;
    }

    // The random part keeps runs that overlap from sharing a folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-webload-" + server::randomHex(6));
    std::filesystem::create_directories(folder);
    server::web::WebServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = folder.string();
    settings.databasePath = databaseUrl.empty() ? (folder / "ludo.db").string() : databaseUrl;
    settings.secretKey = kSecret;
    int status = 0;
    {
        // The inner block ends the server and closes the database before the folder that holds
        // their files is removed.
        server::web::WebServer web(settings);
        if (auto st = web.start(); !st) {
            std::cerr << st.error() << "\n";
            return 1;
        }
        // A second handle on the database the server uses, through which the tool sets up the
        // account and token for the POST run.
        auto db = server::Database::open(settings.databasePath);
        if (!db) {
            std::cerr << db.error() << "\n";
            return 1;
        }
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        // A database given with --database-url may have the account already.
        auto account = accounts.byUserName("load@example.com");
        if (!account) {
            auto made =
                accounts.registerAccount({"load@example.com", "secret123", "Load", "", "", ""});
            if (!made) {
                std::cerr << made.error() << "\n";
                return 1;
            }
            account = *made;
        }
        const auto issued = accounts.issueToken(account->id);
        if (!issued) {
            std::cerr << issued.error() << "\n";
            return 1;
        }
        // Port 0 was asked for, so the real port is known only after start(). The server's own
        // certificate file serves as the CA file.
        const Target target{"127.0.0.1", web.port(), web.certFile().string()};
        const Job profileJob{"/api/v1/user/profile", {{"token", *issued}}, "\"status\":true"};
        // The two runs follow one another, each with its own connections, so neither loads the
        // server during the other.
        const auto settingsFigures =
            run(target, settingsJob, connections, threads, seconds, maxRequests);
        report("GET api/v1/appsetting", connections, settingsFigures);
        const auto profileFigures =
            run(target, profileJob, connections, threads, seconds, maxRequests);
        report("POST api/v1/user/profile (token)", connections, profileFigures);
        status = clean(settingsFigures) && clean(profileFigures) ? 0 : 3;
    }
    std::filesystem::remove_all(folder);
    return status;
}
