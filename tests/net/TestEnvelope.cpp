/*
 * Pins the text form of messages in both directions: requests carry an upper-case PARAM, while
 * incoming texts and notices carry a lower-case param. Requests and notices are compared as exact
 * JSON, and incoming texts are read back into events whose command, data and raw text are checked.
 * The last test builds events straight from parameter texts.
 */
#include <gtest/gtest.h>

#include "net/Envelope.h"
#include "platform/codec/Json.h"

namespace VNT {
namespace {

TEST(Envelope, RequestHasUriThenUpperCaseParam) {
    VNObject login;
    login.PutUtfString("LOBBY_NAME", "LUDO_LOBBY");
    login.PutUtfString("USERNAME", "tok\"en");
    login.PutUtfString("PASSWORD", "");
    EXPECT_EQ(
        makeRequestText("_login", login),
        R"({"_URI":"_login","PARAM":{"LOBBY_NAME":"LUDO_LOBBY","USERNAME":"tok\"en","PASSWORD":""}})");
    EXPECT_EQ(makeRequestText("_logout", VNObject()), R"({"_URI":"_logout","PARAM":{}})");
}

TEST(Envelope, ReadsIncomingMessages) {
    struct Case {
        const char* text;
        const char* command;
        const char* data;
    };
    // The key is matched by case, so the PARAM of the last row is ignored and its data is {}. A
    // param that is not an object gives {} too, even a string that spells one, and a numeric _URI
    // of 5 becomes the text "5".
    const Case cases[] = {
        {R"({"_URI":"X"})", "X", "{}"},
        {R"({"_URI":"X","param":{"a":1,"b":"c"}})", "X", R"({"a":1,"b":"c"})"},
        {R"({"param":{"a":1}})", "", R"({"a":1})"},
        {R"({"_URI":"X","param":[1,2]})", "X", "{}"},
        {R"({"_URI":"X","param":"{}"})", "X", "{}"},
        {R"({"_URI":5,"PARAM":{"a":1}})", "5", "{}"},
    };
    for (const Case& c : cases) {
        auto event = readIncoming(c.text);
        ASSERT_TRUE(event.ok()) << c.text;
        EXPECT_EQ(event->Command(), c.command) << c.text;
        EXPECT_EQ(event->Data().ToString(), c.data) << c.text;
        EXPECT_EQ(event->rootData(), c.text);
    }
}

TEST(Envelope, RefusesTextThatIsNotAnObject) {
    // The last text is well-formed except for the byte \xff, which can never occur in UTF-8, so
    // that byte alone has to make the read fail.
    for (const char* text : {"", "not json", "[1]", "\"_URI\"", "{\"_URI\":", "{\"a\":\"\xff\"}"}) {
        EXPECT_FALSE(readIncoming(text).ok()) << text;
    }
}

TEST(Envelope, NoticesEscapeTheirMessage) {
    const std::string message = "bad \"host\" \\ \n\x02 é";
    const std::string text = makeNoticeText("_connection_lost", message);
    auto parsed = platform::codec::parseJson(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ((*parsed)["_URI"], "_connection_lost");
    EXPECT_EQ((*parsed)["param"]["MESSAGE"], message);
    EXPECT_EQ(makeNoticeText("_connection", ""),
              R"({"_URI":"_connection","param":{"MESSAGE":""}})");

    // An event made this way never passed through text, so its rootData stays empty, unlike one
    // from readIncoming.
    const VNEvent event = makeNotice("_connection_lost", message);
    EXPECT_EQ(event.Command(), "_connection_lost");
    EXPECT_EQ(event.Data().GetUtfString("MESSAGE"), message);
    EXPECT_EQ(event.rootData(), "");
}

TEST(VNEvent, ConstructsFromParameterTexts) {
    const VNEvent none;
    EXPECT_EQ(none.Command(), "");
    EXPECT_EQ(none.Data().ToString(), "{}");

    VNEvent withData(R"({"k":"v"})");
    EXPECT_EQ(withData.Data().GetUtfString("k"), "v");
    EXPECT_EQ(withData.rootData(), "");
    withData.setCommand("_x");
    EXPECT_EQ(withData.Command(), "_x");

    const VNEvent withRoot(R"({"k":1})", R"({"_URI":"_x","param":{"k":1}})");
    EXPECT_EQ(withRoot.Data().GetInt("k"), 1);
    EXPECT_EQ(withRoot.rootData(), R"({"_URI":"_x","param":{"k":1}})");
}

}  // namespace
}  // namespace VNT
