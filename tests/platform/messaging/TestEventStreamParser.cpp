// The event stream format as it arrives in pieces: every cut of a stream
// gives the same events, with the line endings, comments, multi-line data,
// ids and retry times of the format; and the push message JSON of an event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messaging/EventStreamParser.h"
#include "platform/messaging/PushMessaging.h"

namespace platform::messaging {
namespace {

// Feeds the stream in chunks of the given size and flattens each event to type|id|data, so that
// whole runs compare as string lists. The size must be above zero, or the loop would never
// advance.
std::vector<std::string> parse(std::string_view stream, std::size_t piece) {
    std::vector<std::string> out;
    EventStreamParser parser(
        [&](const StreamEvent& e) { out.push_back(e.type + "|" + e.lastEventId + "|" + e.data); });
    for (std::size_t i = 0; i < stream.size(); i += piece) parser.feed(stream.substr(i, piece));
    return out;
}

TEST(EventStreamParser, EveryCutGivesTheSameEvents) {
    // Expected events read type|id|data, where the type is "message" unless the stream names one.
    // Data lines are joined by line feeds and one space after the colon is dropped: "data: a",
    // "data:b" and a bare "data" give a, b and an empty third line.
    const struct {
        const char* name;
        std::string stream;
        std::vector<std::string> events;
    } rows[] = {
        {"one event", "id: 1\ndata: {\"a\":1}\n\n", {"message|1|{\"a\":1}"}},
        {"CR LF and CR endings",
         "id: 2\r\ndata: x\r\rdata: y\r\n\r\n",
         {"message|2|x", "message|2|y"}},
        {"comments and keep-alives", ":\n\n: hello\nid: 3\ndata: z\n\n", {"message|3|z"}},
        {"data lines joined", "data: a\ndata:b\ndata\n\n", {"message||a\nb\n"}},
        {"the id stays for later events",
         "id: 7\ndata: a\n\ndata: b\n\n",
         {"message|7|a", "message|7|b"}},
        {"no data, no event", "id: 9\nevent: x\n\n", {}},
        {"named event", "event: ping\ndata: 1\n\n", {"ping||1"}},
        {"an event not ended is not dispatched", "data: half", {}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "data: m\n\n",
         {"message||m"}},
    };
    for (const auto& row : rows) {
        // Pieces of 1 split CR LF pairs and the byte order mark in the middle; 1000 is longer than
        // any row, so it feeds the stream whole.
        for (std::size_t piece : {1u, 2u, 3u, 7u, 1000u}) {
            EXPECT_EQ(parse(row.stream, piece), row.events)
                << row.name << " in pieces of " << piece;
        }
    }
}

TEST(EventStreamParser, AnIdCountsOnceItsEventHasEnded) {
    EventStreamParser parser([](const StreamEvent&) {});
    // The blank line commits id 4 together with its event, while id 5 is still pending when the
    // input stops.
    parser.feed("id: 4\ndata: a\n\nid: 5\ndata: b");
    EXPECT_EQ(parser.lastEventId(), "4") << "event 5 has not ended";
    parser.restart();  // the connection was lost in the middle of event 5
    // Had restart() kept the unfinished event, these blank lines would end it and move the id to
    // 5.
    parser.feed("\n\n");
    EXPECT_EQ(parser.lastEventId(), "4");
    parser.feed("id: 9\n\n");  // an event without data moves the id on
    EXPECT_EQ(parser.lastEventId(), "9");
}

TEST(EventStreamParser, RetryTakesDigitsOnlyAndAnOverlongLineIsDropped) {
    EventStreamParser parser([](const StreamEvent&) {});
    parser.feed("retry: 2500\n\n");
    EXPECT_EQ(parser.retry(), std::chrono::milliseconds(2500));
    // A value with any other character is ignored as a whole: 1e3 is not read as 1, and the
    // earlier 2500 stays.
    parser.feed("retry: 1e3\nretry: -1\n\n");
    EXPECT_EQ(parser.retry(), std::chrono::milliseconds(2500));

    std::vector<std::string> data;
    EventStreamParser bounded([&](const StreamEvent& e) { data.push_back(e.data); });
    // No blank line follows the overlong line, so if any of it were kept it would be joined to the
    // next data line. Getting exactly "ok" shows that it was dropped whole and that parsing
    // recovers at the next line.
    bounded.feed("data: " + std::string(EventStreamParser::kMaxLineBytes + 10, 'x') + "\n");
    bounded.feed("data: ok\n\n");
    EXPECT_EQ(data, std::vector<std::string>{"ok"});
}

TEST(PushMessageJson, ReadsBothPartsAndRefusesOtherShapes) {
    const auto full = readPushMessage(
        R"({"notification":{"title":"T","body":"B"},"data":{"players":"2","n":3}})", "5");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->messageId, "5");
    EXPECT_EQ(full->notification->Title, "T");
    EXPECT_EQ(full->notification->Body, "B");
    // The number under "n" is left out, since only string values are taken; it does not make the
    // message fail.
    EXPECT_EQ(*full->data, (std::map<std::string, std::string>{{"players", "2"}}));

    // Both parts are optional, so an empty object is a valid message with neither.
    const auto empty = readPushMessage("{}", "6");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->notification);
    EXPECT_FALSE(empty->data);

    // Besides text that is not JSON, this covers valid JSON of the wrong shape: an array at the
    // top, or a part that is not an object.
    for (const char* bad : {"", "[1]", "{\"data\":[1]}", "{\"notification\":\"x\"}", "{oops"})
        EXPECT_FALSE(readPushMessage(bad, "7")) << bad;
}

}  // namespace
}  // namespace platform::messaging
