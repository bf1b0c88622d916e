#include <gtest/gtest.h>

#include "server/web/RequestSignature.h"
#include "server/web/WebTestClient.h"

namespace server::web {
namespace {

TEST(RequestSignature, KeyOrderFollowsTheCultureNotCharacterCodes) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"accountNumber", "acHolderName"},  // 'c' 'o' vs 'H': case ignored first
        {"_appname", "_pckg"},
        {"_version", "t"},         // punctuation before letters
        {"t", "token"},            // a prefix first
        {"bank.id", "bankName"},   // "." before letters
        {"idCard.id", "idCard1"},  // punctuation before digits
        {"id9", "idA"},            // digits before letters
        {"abc", "ABC"},            // equal but for case: lower case first
        {"abC", "aBc"},            // the first case difference decides
        {"a_b", "a-b"},            // "_" before "-"
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(signatureKeyLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(signatureKeyLess(c.after, c.before)) << c.after << " < " << c.before;
    }
    EXPECT_FALSE(signatureKeyLess("same", "same"));
}

TEST(RequestSignature, AgreesWithAnIndependentSigner) {
    const Pairs query = webtest::WebTestClient::appParameters(1766400000000);
    const Pairs form = {{"token", "abc"},        {"t", "17"},         {"acHolderName", "A B"},
                        {"accountNumber", "12"}, {"bank.id", "3"},    {"ifsc", "X&Y=Z"},
                        {"name", "Ünïcode ✓"},   {"_version", "9.99"}};  // the query's wins
    EXPECT_EQ(requestSignature("0123456789", form, query),
              webtest::sign("0123456789", form, query));
    EXPECT_EQ(requestSignature("0123456789", {}, query), webtest::sign("0123456789", {}, query));
    EXPECT_NE(requestSignature("0123456789", {}, query), requestSignature("0123456780", {}, query));
}

TEST(RequestSignature, SignedTextOfTheUploadFields) {
    // secret, then the app parameters, then t and token, each as "&k=v".
    const Pairs query = webtest::WebTestClient::appParameters(1766400000000);
    const Pairs fields = {{"token", "tok"}, {"t", "5"}};
    const std::string text =
        "S&_appname=Ludo Tavolin&_pckg=com.tavolinworks.ludo&_platform=Android&_t=1766400000000"
        "&_version=1.25&t=5&token=tok";
    std::string outer = "S";
    outer += webtest::sha256Hex(text);
    EXPECT_EQ(requestSignature("S", fields, query), webtest::sha256Hex(outer));
}

TEST(RequestSignature, QueryPairsAreDecodedAndKeepTheirFirstValue) {
    const auto pairs =
        queryPairs("/api/v1/x?platform=Android&_appname=Ludo%20Tavolin&flag&a=1&a=2&p=%2B+&e=");
    ASSERT_TRUE(pairs);
    const Pairs expected = {{"platform", "Android"},
                            {"_appname", "Ludo Tavolin"},
                            {"flag", ""},
                            {"a", "1"},
                            {"p", "++"},
                            {"e", ""}};
    EXPECT_EQ(*pairs, expected);
    EXPECT_EQ(queryPairs("/no/query")->size(), 0u);
    EXPECT_FALSE(queryPairs("/x?a=%4"));
    EXPECT_FALSE(queryPairs("/x?a=%zz"));
}

TEST(RequestSignature, FormBodies) {
    const auto form = formPairs("email=a%40b.c&name=Ann+Lee&empty=&flag");
    ASSERT_TRUE(form);
    const Pairs expected = {{"email", "a@b.c"}, {"name", "Ann Lee"}, {"empty", ""}, {"flag", ""}};
    EXPECT_EQ(*form, expected);
    EXPECT_EQ(formPairs("")->size(), 0u);
    for (const char* bad : {"a=1&a=2", "a=%G1", "a=%", "=value"}) {
        EXPECT_FALSE(formPairs(bad)) << bad;
    }
}

TEST(RequestSignature, SameSignatureComparesWholeTexts) {
    EXPECT_TRUE(sameSignature("abc", "abc"));
    EXPECT_FALSE(sameSignature("abc", "abd"));
    EXPECT_FALSE(sameSignature("abc", "ab"));
    EXPECT_FALSE(sameSignature("", "a"));
}

}  // namespace
}  // namespace server::web
