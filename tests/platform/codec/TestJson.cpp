/*
 * Checks the project's JSON writer and parser against each other and against fixed texts.
 * writeCompact has its own rules for numbers and for bytes that are not UTF-8, so its output is
 * compared literally and then parsed again. The parser tests expect one complete value, keys in
 * their given order and a limit on nesting, with errors returned as results.
 */
#include "platform/codec/Json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace platform::codec {
namespace {

TEST(JsonWriter, WritesNumbersAsTheProtocolExpects) {
    // A double with an integral value is written without a fraction as long as it fits into 64
    // bits, so 101.0 gives 101. Others get the shortest digits that read back as the same double.
    // NaN and infinity have no JSON form and become null.
    const struct {
        Json value;
        std::string_view text;
    } cases[] = {
        {101.0, "101"},
        {-3.0, "-3"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "1e-07"},
        {4294967296.0, "4294967296"},
        {1e18, "1000000000000000000"},
        {1e300, "1e+300"},  // integral but beyond 64 bits: shortest form
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {42, "42"},
        {-7, "-7"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {static_cast<double>(12.5f), "12.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeCompact(c.value), c.text) << c.text;
        // What is written reads back as the same number.
        if (c.text != "null") {
            // The null cases are left out because null reads back as null and not as the number
            // that was written.
            EXPECT_EQ(parseJson(c.text).value(), c.value) << c.text;
        }
    }
}

TEST(JsonWriter, KeepsInsertionOrderWithoutSpaces) {
    Json value;
    value["_URI"] = "PinClickRequest";
    // Set as a double on purpose: it has to come out as 2 and not as 2.0.
    value["PARAM"]["PIN_ID"] = 2.0;
    value["PARAM"]["ROOM_NAME"] = "room 1";
    value["PARAM"]["list"] = Json::array({1, true, nullptr, Json::object(), Json::array()});
    value["a"] = false;
    EXPECT_EQ(writeCompact(value),
              R"({"_URI":"PinClickRequest","PARAM":{"PIN_ID":2,"ROOM_NAME":"room 1",)"
              R"("list":[1,true,null,{},[]]},"a":false})");
}

TEST(JsonWriter, EscapesStringsAndKeepsUtf8) {
    const struct {
        std::string_view raw;
        std::string_view text;
    } cases[] = {
        {"plain", R"("plain")"},
        {"quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"\x7f", "\"\x7f\""},
        {"₹ नमस्ते é 😀", "\"₹ नमस्ते é 😀\""},
        // Bytes that are not UTF-8 become U+FFFD instead of breaking the document.
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xc3", "\"\xEF\xBF\xBD\""},                                  // cut-off sequence
        {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
        {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
    };
    for (const auto& c : cases) {
        const std::string written = writeCompact(Json(std::string(c.raw)));
        EXPECT_EQ(written, c.text) << testing::PrintToString(std::string(c.raw));
        // Even text made from broken bytes must be a document that our own parser accepts.
        EXPECT_TRUE(parseJson(written).ok()) << written;
    }
    Json keyed;
    // Keys go through the same escaping as values.
    keyed["k\"\xe2\x82\xb9"] = 1;
    EXPECT_EQ(writeCompact(keyed), "{\"k\\\"\xe2\x82\xb9\":1}");
}

TEST(JsonWriter, AgreesWithTheLibraryWhereNoDoubleIsInvolved) {
    const auto parsed = parseJson(
        R"({"z":[1,-2,3000000000,"x\u00e9\n",{"":null}],"a":{"b":{"c":[true,false]}},"m":"₹"})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // dump() is called for compact output with UTF-8 kept, the same form writeCompact uses. The
    // sample holds no doubles, because the writer has its own format for those.
    EXPECT_EQ(writeCompact(*parsed), parsed->dump(-1, ' ', false));
}

TEST(JsonParser, RefusesWhatIsNotOneJsonValue) {
    const std::string_view cases[] = {
        "",    " ",   "{",        "[1,]",     "{\"a\":1,}", "1 2",     "{} x",           "'a'",
        "nul", "NaN", "[1e999x]", "\"\xff\"", "{\"a\" 1}",  "// c\n1", "\"unterminated",
    };
    // Besides broken syntax the list holds empty text, two values in a row, comments and a raw
    // byte that is not UTF-8; all must give an error.
    for (const std::string_view text : cases) {
        EXPECT_FALSE(parseJson(text).ok()) << testing::PrintToString(std::string(text));
    }
}

TEST(JsonParser, ReadsValuesOfEveryKind) {
    const auto value = parseJson(R"( {"b":1,"a":[2.5,"x",null,true],"c":{}} )");
    ASSERT_TRUE(value.ok()) << value.error();
    EXPECT_EQ(value->begin().key(), "b");  // order kept
    EXPECT_EQ((*value)["a"][0].get<double>(), 2.5);
    EXPECT_TRUE(parseJson("7").ok());
    EXPECT_TRUE(parseJson("\"text\"").ok());
}

TEST(JsonParser, RefusesDeepNestingButNotBracketsInStrings) {
    // Nesting this deep could exhaust the stack of a recursive parser, so it must be refused by
    // depth. The second text never closes its braces and has to fail just as quietly.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    EXPECT_FALSE(parseJson(deep).ok());
    EXPECT_FALSE(parseJson(std::string(100'000, '{')).ok());
    // 256 levels are the most that pass; one more pair of brackets around them is refused.
    const std::string limit = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(parseJson(limit).ok());
    EXPECT_FALSE(parseJson("[" + limit + "]").ok());
    // The text is one array holding one string, so its depth is 1 despite the 1,000 brackets. The
    // escaped quote in the string must not be taken for its end.
    const std::string inString = "[\"" + std::string(1'000, '[') + "\\\"\"]";
    EXPECT_TRUE(parseJson(inString).ok());
}

}  // namespace
}  // namespace platform::codec
