#pragma once
// The push messaging client over the reference backend's push channel
// (HTTPS; see server/web/PushHub.h): it asks for a device token (handing
// back the one it had, which the server keeps while it knows it), follows
// the topics asked for, and holds the channel's event stream open.
//
// A stream that ends, fails, or stays silent for `silenceLimit` (the server
// sends a keep-alive line far more often) is opened again after a back-off
// that starts at the server's `retry` time (or `firstRetry`) and doubles up
// to `maxRetry`, and comes back to the start once a stream has opened. Each
// reconnection sends the last event id it saw, so the server sends what it
// missed; an id seen before (one of the last `kRememberedIds`) is dropped.
// A token the server no longer knows is replaced by a new one, which is
// handed over like the first. Waits run on the frame loop's real-time
// timers. Main thread only.

#include <chrono>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scheduler.h"
#include "platform/io/HttpClient.h"
#include "platform/messaging/EventStreamParser.h"
#include "platform/messaging/PushMessaging.h"

namespace platform::messaging {

class SsePushMessaging final : public PushMessaging {
  public:
    static constexpr std::size_t kRememberedIds = 512;

    struct Settings {
        std::string baseUrl;        // the web server's address, ending with "/"
        std::string previousToken;  // the token of an earlier run, or empty
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds maxRetry{60000};
        std::chrono::milliseconds silenceLimit{45000};
    };

    SsePushMessaging(FrameLoop& loop, io::HttpClient& http, Settings settings);
    ~SsePushMessaging() override;

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void subscribe(const std::string& topic) override;

    // For the app's status and tests.
    bool streaming() const { return streamOpen_; }
    const std::string& token() const { return token_; }
    int reconnections() const { return reconnections_; }

  private:
    void requestToken();
    void sendSubscription(const std::string& topic);
    void openStream();
    void onStreamBytes(std::string_view bytes);
    void onStreamEnded(const io::HttpResponse& response);
    void onEvent(const StreamEvent& event);
    void retryLater(void (SsePushMessaging::*step)());
    void watchSilence();
    bool seen(const std::string& id);

    FrameLoop& loop_;
    io::HttpClient& http_;
    Settings settings_;
    std::string token_;
    std::vector<std::string> topics_;
    EventStreamParser parser_;
    std::deque<std::string> recentIds_;
    std::unordered_set<std::string> recentSet_;
    bool started_ = false;
    bool streamOpen_ = false;
    std::optional<io::HttpClient::RequestId> tokenRequest_;
    std::optional<io::HttpClient::RequestId> stream_;
    std::chrono::milliseconds backoff_{0};
    int reconnections_ = 0;
    Timer retryTimer_;
    Timer silenceTimer_;
    Timer readyTimer_;
};

}  // namespace platform::messaging
