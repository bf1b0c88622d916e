/*
 * Checks which content keys are accepted and, for refused ones, which reason the error gives.
 */
#include "platform/content/ContentKey.h"

#include <string>

#include <gtest/gtest.h>

namespace platform::content {
namespace {

TEST(ContentKey, AcceptsThePlainKeysTheScreensUse) {
    // Dots are fine inside a longer segment, as in a..b; a segment that is exactly . or .. is
    // refused.
    for (const char* key :
         {"Avtar/3", "default-user", "Content/Texture/Avtar/3.png", "Assets/Avtar/3.png",
          "Emoji/12", "Audio/buttonClick", "theme-royal", "a..b/c.d"}) {
        EXPECT_TRUE(checkKey(key).ok()) << key;
    }
}

TEST(ContentKey, RefusesEveryWayOutOfTheFolder) {
    // The length is given because a plain C string would end at the NUL: six characters, the NUL
    // and two more make 9.
    const std::string nul("Avtar/\0/x", 9);
    // Where two rules apply, the wording shows which one wins: the https key also has an empty
    // segment but must report its colon.
    const struct {
        std::string key;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"..", "dot segment"},
        {"../index.json", "dot segment"},
        {"Texture/../../etc/passwd", "dot segment"},
        {"Texture/./a.png", "dot segment"},
        {"Texture/..", "dot segment"},
        {"/etc/passwd", "absolute path"},
        {"Texture\\..\\a.png", "backslash"},
        {"C:/Windows", "colon"},
        {"https://example.com/a.png", "colon"},
        {nul, "control character"},
        {"Avtar/3\n", "control character"},
        {"Texture//a.png", "empty segment"},
        {"Texture/", "empty segment"},
        {std::string(kMaxKeyLength + 1, 'a'), "too long"},
    };
    for (const auto& c : cases) {
        auto result = checkKey(c.key);
        ASSERT_FALSE(result.ok()) << c.key;
        EXPECT_NE(result.error().find(c.why), std::string::npos) << c.key << ": " << result.error();
    }
}

}  // namespace
}  // namespace platform::content
