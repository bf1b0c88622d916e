// What every command shares: typed parameters, the router's login rule and
// its answer to broken requests, and the sessions behind them (one live
// connection per user).

#include <gtest/gtest.h>

#include "server/game/CommandRouter.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

// One row gives the outcome of reading the same "v" as text and as a number, because a value can
// be valid for one and broken for the other.
struct ParamCase {
    const char* param;  // the request's parameters
    std::string text;   // of "v"
    bool textBroken;
    std::optional<std::int64_t> number;  // of "v"
    bool numberBroken;
};

class ParamsTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamsTest, ReadsTextAndNumbersAndMarksWrongTypes) {
    const auto& c = GetParam();
    const Json param = Json::parse(c.param);
    // Each reading gets its own Params: broken() speaks for the whole object, so a mark left by
    // text() could be taken for one from integer().
    Params forText(param);
    EXPECT_EQ(forText.text("v"), c.text);
    EXPECT_EQ(forText.broken(), c.textBroken);
    Params forNumber(param);
    EXPECT_EQ(forNumber.integer("v"), c.number);
    EXPECT_EQ(forNumber.broken(), c.numberBroken);
}

// A missing or null "v" is empty but not broken. Numbers in text count if the whole text is one:
// "12" gives 12, "12x" is broken. 12.9 is cut to 12 as a number yet refused as text, and 1e13 is
// refused as both, although it would fit into 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, ParamsTest,
    ::testing::Values(ParamCase{R"({})", "", false, std::nullopt, false},
                      ParamCase{R"({"v":null})", "", false, std::nullopt, false},
                      ParamCase{R"({"v":"abc"})", "abc", false, std::nullopt, true},
                      ParamCase{R"({"v":"12"})", "12", false, 12, false},
                      ParamCase{R"({"v":"12x"})", "12x", false, std::nullopt, true},
                      ParamCase{R"({"v":-7})", "-7", false, -7, false},
                      ParamCase{R"({"v":12.9})", "", true, 12, false},
                      ParamCase{R"({"v":1e13})", "", true, std::nullopt, true},
                      ParamCase{R"({"v":true})", "", true, std::nullopt, true},
                      ParamCase{R"({"v":{"x":1}})", "", true, std::nullopt, true},
                      ParamCase{R"({"v":[1]})", "", true, std::nullopt, true}));

TEST(Trimmed, CutsWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(trimmed(" \t a b \r\n"), "a b");
    EXPECT_EQ(trimmed(" \n "), "");
    EXPECT_EQ(trimmed("x"), "x");
}

// `runs` and `dropped` are independent: a handler can run and its connection still be dropped.
struct RouteCase {
    const char* name;
    const char* command;
    bool signedIn;
    const char* param;
    bool runs;
    bool dropped;
    bool refused;  // "Please login first." under the command
};

class RouterTest : public ::testing::TestWithParam<RouteCase> {
  protected:
    // "Open" reads "n" only so that a wrong type leaves its mark on the Params; the value itself
    // is not needed. Both handlers share one counter, as each case dispatches a single request.
    RouterTest() {
        router.add("Open", Access::Anyone, [this](ConnectionId, Session&, Params& p) {
            ++runs;
            (void)p.integer("n");
        });
        router.add("Closed", Access::SignedIn, [this](ConnectionId, Session&, Params&) { ++runs; });
    }

    RecordingOutbox outbox;
    CommandRouter router{outbox};
    int runs = 0;
};

TEST_P(RouterTest, AppliesTheLoginRuleAndDropsBrokenRequests) {
    const auto& c = GetParam();
    Session session;
    // The user id is all that tells the two kinds of session apart here; no such user has to
    // exist.
    if (c.signedIn) session.userId = 7;
    router.dispatch(1, session, Request{c.command, Json::parse(c.param)});
    EXPECT_EQ(runs, c.runs ? 1 : 0);
    EXPECT_EQ(outbox.dropped.size(), c.dropped ? 1u : 0u);
    const Json refusal = outbox.last(1, c.command);
    if (c.refused) {
        // Comparing the dumped text also pins the order of the fields and rules out extra ones.
        EXPECT_EQ(refusal.dump(), R"({"status":false,"message":"Please login first."})");
    } else {
        EXPECT_TRUE(refusal.is_null()) << refusal.dump();
    }
}

// In "wrongType" the handler runs before the request is found broken, since the mark is set only
// when the handler reads "n". The names become part of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Requests, RouterTest,
    ::testing::Values(RouteCase{"open", "Open", false, "{}", true, false, false},
                      RouteCase{"closedBeforeLogin", "Closed", false, "{}", false, false, true},
                      RouteCase{"closedAfterLogin", "Closed", true, "{}", true, false, false},
                      RouteCase{"unknown", "Nope", true, "{}", false, true, false},
                      RouteCase{"wrongType", "Open", false, R"({"n":{}})", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class SessionsTest : public ServiceFixture {};

// The user is first signed in on connection 1. Signing in on connection 2 must notify 1 and clear
// its user id, while session 1 itself stays open until it is closed.
TEST_F(SessionsTest, ASecondSignInTakesOverAndOnlyTheLiveConnectionCounts) {
    const auto user = person(1, "twice@example.com");
    sessions.open(2);
    sessions.signIn(2, *sessions.find(2), user, "second-token");

    const Json kicked = outbox.last(1, "_logout");
    ASSERT_TRUE(kicked.is_object());
    EXPECT_EQ(kicked.value("message", ""),
              "You have been logged out because your account was opened on another device.");
    EXPECT_EQ(sessions.find(1)->userId, 0);
    EXPECT_NE(sessions.find(2)->sessionId, "");

    // Cleared so that the count of 2 means exactly one "Hello" and one profile: neither the
    // unknown user 999 nor the replaced connection 1 may add a message.
    outbox.sent.clear();
    sessions.sendToUsers({user, 999}, "Hello", Json::object());
    sessions.sendProfile(user);
    ASSERT_EQ(outbox.sent.size(), 2u);
    EXPECT_EQ(outbox.sent[0].to, 2u);
    EXPECT_EQ(outbox.last(2, "PROFILE_EVENT").value("token", ""), "second-token");

    // close() returns the user who went offline, or 0. The replaced connection is closed first to
    // show that its end does not take the user offline while connection 2 lives.
    EXPECT_EQ(sessions.close(1), 0);  // not the live one
    EXPECT_TRUE(sessions.isOnline(user));
    EXPECT_EQ(sessions.close(2), user);
    EXPECT_FALSE(sessions.isOnline(user));
    EXPECT_EQ(sessions.find(2), nullptr);
}

}  // namespace
}  // namespace server::game::test
