/*
 * Checks the logger through a replaced sink, and its pure text helpers by their results alone. The
 * sink and the enabled flag belong to `Log` itself, so a test that changes them has to put them
 * back for the next one.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Log;

namespace {
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::setSink([this](Log::Level, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() {
        // The sink holds `this`, so it must be replaced before `lines` is destroyed; a later log
        // call would otherwise write into a dead object.
        Log::setSink({});
        Log::setEnabled(false);
    }
};
}  // namespace

TEST(Log, WritesOnlyWhenEnabled) {
    LogCapture capture;
    Log::setEnabled(false);
    Log::info("hidden");
    Log::setEnabled(true);
    Log::info("shown");
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"shown"}));
}

TEST(Log, ColorMarkup) {
    EXPECT_EQ(Log::color("ok", "#00aa00"), "<color='#00aa00'>ok</color>");
}

// Keys are matched with their case: "token" is masked while "Token" is kept, yet both "PASSWORD"
// and "password" are masked. The ordered JSON type keeps the keys in input order, which lets the
// whole dump be compared as text.
TEST(Log, RedactsSecretValuesAtAnyDepth) {
    auto in = nlohmann::ordered_json::parse(
        R"({"USERNAME":"a","PASSWORD":"p","user":{"token":"t","name":"n"},)"
        R"("list":[{"accessToken":"x","password":"y"}],"Token":"kept"})");
    auto out = Log::redacted(in);
    EXPECT_EQ(out.dump(), R"({"USERNAME":"a","PASSWORD":"***","user":{"token":"***","name":"n"},)"
                          R"("list":[{"accessToken":"***","password":"***"}],"Token":"kept"})");
}

TEST(Log, RedactsForms) {
    std::map<std::string, std::string> form{{"accessToken", "secret"}, {"email", "a@b.c"}};
    auto out = Log::redacted(form);
    EXPECT_EQ(out["accessToken"], "***");
    EXPECT_EQ(out["email"], "a@b.c");
}
