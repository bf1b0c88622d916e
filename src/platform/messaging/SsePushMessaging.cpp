/*
 * Runs the push channel as a chain of requests and timers. The first dependency check asks for a
 * token, the token's answer sends the topics and opens the stream, and the stream's bytes go
 * through the parser to `onEvent`, which drops repeats and raises the message. A failed token
 * request or an ended stream goes to `retryLater`, which re-enters the chain at the token or at
 * the stream. The token, the back-off and the parser's last event id carry over between rounds.
 */
#include "platform/messaging/SsePushMessaging.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/codec/Hex.h"
#include "platform/core/Log.h"

namespace platform::messaging {

namespace {

Seconds inSeconds(std::chrono::milliseconds ms) {
    return std::chrono::duration_cast<Seconds>(ms);
}

io::HttpRequest formPost(std::string url, const std::string& body) {
    io::HttpRequest request;
    request.method = io::HttpMethod::Post;
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = body;
    return request;
}

}  // namespace

SsePushMessaging::SsePushMessaging(FrameLoop& loop, io::HttpClient& http, Settings settings)
    : loop_(loop),
      http_(http),
      settings_(std::move(settings)),
      parser_([this](const StreamEvent& event) { onEvent(event); }) {}

SsePushMessaging::~SsePushMessaging() {
    // The callbacks of both requests use `this`, so neither request may outlive the object.
    if (tokenRequest_) http_.cancel(*tokenRequest_);
    if (stream_) http_.cancel(*stream_);
}

void SsePushMessaging::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Nothing to fetch or install: the channel is plain HTTPS. The answer
    // comes on a later frame, as a platform client's would.
    readyTimer_ = loop_.scheduler().after(
        Seconds(0),
        [this, done = std::move(done)] {
            // Later checks only answer; a second token request would start a second chain.
            if (!started_) {
                started_ = true;
                requestToken();
            }
            if (done) done(DependencyStatus::Available);
        },
        TimeKind::Real);
}

void SsePushMessaging::subscribe(const std::string& topic) {
    if (std::find(topics_.begin(), topics_.end(), topic) != topics_.end()) return;
    topics_.push_back(topic);
    // Without a token the topic just waits in `topics_`; the token's answer sends it.
    if (!token_.empty()) sendSubscription(topic);
}

void SsePushMessaging::requestToken() {
    const std::string& previous = token_.empty() ? settings_.previousToken : token_;
    // A stored token that reads "empty" counts as none, and the request then has an empty body.
    const std::string body = previous.empty() || previous == "empty"
                                 ? std::string()
                                 : "token=" + codec::percentEncoded(previous);
    tokenRequest_ = http_.send(
        formPost(settings_.baseUrl + "push/v1/token", body), [this](const io::HttpResponse& r) {
            tokenRequest_.reset();
            const auto j = nlohmann::json::parse(r.body, nullptr, false);
            // A wrong status, broken JSON and a missing or mistyped field all end as an empty
            // string, so one test below covers every failure.
            const auto token =
                r.status == 200 && j.is_object() && j.contains("token") && j["token"].is_string()
                    ? j["token"].get<std::string>()
                    : std::string();
            if (token.empty()) {
                Log::warning("push: no device token (" +
                             (r.transportError ? *r.transportError : r.statusText) + ")");
                return retryLater(&SsePushMessaging::requestToken);
            }
            // `token_` starts empty and is cleared on a 401, so the next token is raised in both
            // cases, even if its text is the same as before.
            const bool changed = token != token_;
            token_ = token;
            if (changed) tokenReceived.raise(token_);
            for (const auto& topic : topics_) sendSubscription(topic);
            openStream();
        });
}

void SsePushMessaging::sendSubscription(const std::string& topic) {
    const std::string body =
        "token=" + codec::percentEncoded(token_) + "&topic=" + codec::percentEncoded(topic);
    // The callback captures only the topic, so it does not depend on this object. A failure is
    // just logged, but the topic stays in `topics_` and goes out again with the next token answer.
    http_.send(formPost(settings_.baseUrl + "push/v1/subscribe", body),
               [topic](const io::HttpResponse& r) {
                   if (r.status != 200)
                       Log::warning("push: subscribing to " + topic + " failed (" +
                                    (r.transportError ? *r.transportError : r.statusText) + ")");
               });
}

void SsePushMessaging::openStream() {
    if (stream_) return;
    io::HttpRequest request;
    request.url = settings_.baseUrl + "push/v1/stream";
    request.headers = {{"Authorization", "Bearer " + token_}, {"Accept", "text/event-stream"}};
    if (!parser_.lastEventId().empty())
        request.headers.emplace_back("Last-Event-ID", parser_.lastEventId());
    request.onBodyPart = [this](std::string_view bytes) { onStreamBytes(bytes); };
    // Leftovers of a cut line would otherwise run into the new stream's first bytes. The last
    // event id survives this call.
    parser_.restart();
    stream_ =
        http_.send(std::move(request), [this](const io::HttpResponse& r) { onStreamEnded(r); });
    // Started before any byte arrives, so a connection that never answers also runs into the
    // limit.
    watchSilence();
}

void SsePushMessaging::onStreamBytes(std::string_view bytes) {
    if (!streamOpen_) {
        streamOpen_ = true;
        // Zero tells `retryLater` to begin again from the first wait.
        backoff_ = std::chrono::milliseconds(0);
    }
    watchSilence();
    parser_.feed(bytes);
}

void SsePushMessaging::watchSilence() {
    silenceTimer_ = loop_.scheduler().after(
        inSeconds(settings_.silenceLimit),
        [this] {
            Log::warning("push: the stream went silent; reconnecting");
            if (stream_) http_.cancel(*stream_);
            // Takes the same path as a stream that ended by itself, so the state is reset and a
            // retry is planned.
            onStreamEnded({});
        },
        TimeKind::Real);
}

void SsePushMessaging::onStreamEnded(const io::HttpResponse& response) {
    stream_.reset();
    streamOpen_ = false;
    silenceTimer_.cancel();
    if (response.status == 401) {
        // The server forgot the device (a new database): a new token.
        token_.clear();
        return retryLater(&SsePushMessaging::requestToken);
    }
    retryLater(&SsePushMessaging::openStream);
}

// With the default settings the waits are 1, 2, 4, 8, 16 and 32 seconds, then 60, as 64 passes the
// limit. The server's retry time replaces only the first wait, not a doubling under way.
void SsePushMessaging::retryLater(void (SsePushMessaging::*step)()) {
    const auto first = parser_.retry().value_or(settings_.firstRetry);
    backoff_ = backoff_.count() == 0 ? first : std::min(backoff_ * 2, settings_.maxRetry);
    // Counts every planned retry, those for a token included.
    ++reconnections_;
    retryTimer_ = loop_.scheduler().after(
        inSeconds(backoff_), [this, step] { (this->*step)(); }, TimeKind::Real);
}

// Asking also records the id, so a second call with the same id returns true. An empty id cannot
// be told apart from others and never counts as a repeat.
bool SsePushMessaging::seen(const std::string& id) {
    if (id.empty()) return false;
    if (recentSet_.contains(id)) return true;
    recentIds_.push_back(id);
    recentSet_.insert(id);
    // The 513th id pushes out the oldest. The deque keeps the order and the set answers lookups,
    // so both must change together.
    if (recentIds_.size() > kRememberedIds) {
        recentSet_.erase(recentIds_.front());
        recentIds_.pop_front();
    }
    return false;
}

void SsePushMessaging::onEvent(const StreamEvent& event) {
    // The type is tested first, so the id of an event of another type is not recorded.
    if (event.type != "message" || seen(event.lastEventId)) return;
    auto message = readPushMessage(event.data, event.lastEventId);
    if (!message) {
        // The id is already remembered here, so the same unreadable message sent again is dropped
        // without a second warning.
        Log::warning("push: unreadable message " + event.lastEventId);
        return;
    }
    messageReceived.raise(*message);
}

}  // namespace platform::messaging
