// The app's loopback listener for sign-in redirects, with a browser of the
// test's own on a real loopback socket: the redirect's query reaches the
// app once, other paths are answered 404, a browser that never comes back
// ends the wait after its time.

#include "platform/io/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <optional>

namespace platform::io {
namespace {

// Sends `request` to the listener's port while the loop runs, and reads the
// whole answer (the listener closes after it).
std::string ask(FrameLoop& loop, int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd);
        return "no connection";
    }
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    for (int frame = 0; frame < 200; ++frame) {
        loop.advanceFrames(1);
        char buffer[1024];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    ::close(fd);
    return answer;
}

TEST(LoopbackRedirect, HandsTheRedirectsQueryToTheAppOnce) {
    FakeClock clock(Seconds(1.0 / 30));
    FrameLoop loop(clock);
    int calls = 0;
    std::optional<Result<QueryPairs>> got;
    auto listener = LoopbackRedirect::listen(loop, "/oauth2redirect", Seconds(300),
                                             [&](Result<QueryPairs> query) {
                                                 ++calls;
                                                 got.emplace(std::move(query));
                                             });
    ASSERT_TRUE(listener) << listener.error();
    const int port = (*listener)->port();
    EXPECT_EQ((*listener)->redirectUri(),
              "http://127.0.0.1:" + std::to_string(port) + "/oauth2redirect");

    const std::string favicon = ask(loop, port, "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(favicon.rfind("HTTP/1.1 404", 0), 0u) << favicon;
    EXPECT_EQ(calls, 0);
    const std::string page =
        ask(loop, port, "GET /oauth2redirect?code=c%2F1&state=s+t HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_NE(page.find("go back to Ludo Tavolin"), std::string::npos);
    loop.advanceFrames(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got->ok()) << got->error();
    EXPECT_EQ(**got, (QueryPairs{{"code", "c/1"}, {"state", "s t"}}));
    // Closed: a second redirect finds nobody.
    EXPECT_EQ(ask(loop, port, "GET /oauth2redirect?code=2 HTTP/1.1\r\n\r\n"), "no connection");
    EXPECT_EQ(calls, 1);
}

TEST(LoopbackRedirect, EndsWithAnErrorWhenNoRedirectComesInTime) {
    FakeClock clock(Seconds(1.0 / 30));
    FrameLoop loop(clock);
    std::optional<Result<QueryPairs>> got;
    auto listener = LoopbackRedirect::listen(
        loop, "/cb", Seconds(60), [&](Result<QueryPairs> query) { got.emplace(std::move(query)); });
    ASSERT_TRUE(listener);
    loop.advance(Seconds(59));
    EXPECT_FALSE(got);
    loop.advance(Seconds(2));
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok());
}

}  // namespace
}  // namespace platform::io
