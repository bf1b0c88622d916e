/*
 * Pins the JSON text and the sharing rules of VNObject and VNArray. Objects behave as handles: a
 * copy, or a child put into a parent, refers to the same contents, while arrays read from an
 * object are copies. Getters convert between numbers and strings and fall back to 0, an empty text
 * or an empty container instead of failing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "net/VNArray.h"
#include "net/VNObject.h"

namespace VNT {
namespace {

TEST(VNObject, WritesCompactJsonInInsertionOrder) {
    VNObject empty;
    EXPECT_EQ(empty.ToString(), "{}");

    VNObject o;
    o.PutUtfString("A", "x");
    o.PutInt("B", 5);
    o.PutDouble("C", 2.5);
    // A double without a fraction is written without a decimal point, so the text no longer tells
    // it from an integer.
    o.PutDouble("D", 101.0);
    o.PutUtfString("A", "y");  // replaced where it was first put
    EXPECT_EQ(o.ToString(), R"({"A":"y","B":5,"C":2.5,"D":101})");
}

TEST(VNObject, EscapesOnlyWhatJsonNeeds) {
    VNObject o;
    o.PutUtfString("t", "q\"b\\n\n\x01 नमस्ते é");
    EXPECT_EQ(o.ToString(), "{\"t\":\"q\\\"b\\\\n\\n\\u0001 नमस्ते é\"}");
}

TEST(VNObject, GetIntReadsNumbersAndNumericStrings) {
    struct Case {
        const char* json;
        std::int32_t expected;
    };
    // Fractions are cut toward zero, so -7.9 gives -7, and values beyond 32 bits stop at the
    // nearest limit, so 1e12 gives 2147483647. A string must be a number as a whole, with blanks
    // allowed around it. A missing key gives 0 like a real zero.
    const Case cases[] = {
        {R"({"n":7})", 7},
        {R"({"n":"7"})", 7},
        {R"({"n":" 12 "})", 12},
        {R"({"n":"7.9"})", 7},
        {R"({"n":7.9})", 7},
        {R"({"n":-7.9})", -7},
        {R"({"n":1e12})", std::numeric_limits<std::int32_t>::max()},
        {R"({"n":-99999999999})", std::numeric_limits<std::int32_t>::min()},
        {R"({"n":18446744073709551615})", std::numeric_limits<std::int32_t>::max()},
        {R"({"n":"seven"})", 0},
        {R"({"n":"7x"})", 0},
        {R"({"n":null})", 0},
        {R"({"n":[1]})", 0},
        {R"({})", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VNObject(c.json).GetInt("n"), c.expected) << c.json;
}

TEST(VNObject, GetUtfStringReadsStringsAndNumbers) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"s":"abc"})", "abc"}, {R"({"s":5})", "5"},
        {R"({"s":2.5})", "2.5"},   {R"({"s":-3})", "-3"},
        {R"({"s":true})", "true"}, {R"({"s":null})", ""},
        {R"({"s":{"a":1}})", ""},  {R"({})", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VNObject(c.json).GetUtfString("s"), c.expected) << c.json;
    }
}

TEST(VNObject, TextThatIsNotAnObjectGivesAnEmptyObject) {
    for (const char* text : {"", "[1,2]", "5", "{\"a\":", "nonsense"}) {
        EXPECT_EQ(VNObject(text).ToString(), "{}") << text;
    }
    EXPECT_EQ(VNObject(R"({"a":[1,{"b":null}]})").ToString(), R"({"a":[1,{"b":null}]})");
}

TEST(VNObject, GetVNArrayCopiesTheArray) {
    VNObject o(R"({"list":[1,"two",{"x":3}],"n":4})");
    VNArray list = o.GetVNArray("list");
    EXPECT_EQ(list.ToString(), R"([1,"two",{"x":3}])");
    // Overwriting the key afterwards must leave the array untouched, which shows it is a copy and
    // not a view.
    o.PutInt("list", 0);
    EXPECT_EQ(list.ToString(), R"([1,"two",{"x":3}])");
    EXPECT_EQ(o.GetVNArray("n").ToString(), "[]");
    EXPECT_EQ(o.GetVNArray("missing").ToString(), "[]");
    EXPECT_EQ(VNArray("{}").ToString(), "[]");
    EXPECT_EQ(VNArray().ToString(), "[]");
}

TEST(VNObject, PutVNObjectKeepsTheChildLinked) {
    VNObject parent;
    VNObject child;
    child.PutInt("a", 1);
    parent.PutVNObject("child", child);
    parent.PutInt("after", 2);
    child.PutUtfString("b", "later");
    EXPECT_EQ(parent.ToString(), R"({"child":{"a":1,"b":"later"},"after":2})");

    VNObject grandchild;
    // The link holds over more than one level: a change in the grandchild, made after it was put
    // into the child, shows up in the parent's text.
    child.PutVNObject("g", grandchild);
    grandchild.PutInt("deep", 3);
    EXPECT_EQ(parent.ToString(), R"({"child":{"a":1,"b":"later","g":{"deep":3}},"after":2})");

    // Replacing the key ends the link.
    parent.PutInt("child", 0);
    child.PutInt("c", 9);
    EXPECT_EQ(parent.ToString(), R"({"child":0,"after":2})");
}

TEST(VNObject, PuttingAnObjectIntoItselfStoresASnapshot) {
    VNObject a;
    a.PutInt("x", 1);
    // A live link to itself would make ToString run without end, so the contents of this moment
    // are stored: x only, without the new key.
    a.PutVNObject("self", a);
    EXPECT_EQ(a.ToString(), R"({"x":1,"self":{"x":1}})");

    VNObject b;
    a.PutVNObject("b", b);
    b.PutVNObject("a", a);  // would close a loop: snapshot
    // The snapshot in b was taken before this line, so y does not appear there, and the b inside
    // it is still empty.
    a.PutInt("y", 2);
    EXPECT_EQ(b.ToString(), R"({"a":{"x":1,"self":{"x":1},"b":{}}})");
}

TEST(VNObject, CopiesReferToTheSameObject) {
    VNObject a;
    VNObject b = a;
    b.PutInt("k", 1);
    EXPECT_EQ(a.GetInt("k"), 1);
}

}  // namespace
}  // namespace VNT
