/*
 * Pins down the text and byte formats that client and server share: the length header, the key
 * derivation, the optional gzip and encryption layers, and the JSON envelope inside. The codec
 * tests work from bytes and failures are read from ok(), while the envelope tests need no codec.
 */
#include <gtest/gtest.h>

#include "server/game/Envelope.h"
#include "server/game/FrameCodec.h"

namespace server::game {
namespace {

using platform::codec::Json;

TEST(FrameCodec, HeaderIsBigEndianAndSigned) {
    // 300 is 0x012c, so a swapped byte order would show in the last two bytes.
    const std::string frame = FrameCodec::frame(std::string(300, 'x'));
    EXPECT_EQ(frame.substr(0, 4), std::string("\x00\x00\x01\x2c", 4));
    // 0xfffffffe is -2 in two's complement; the sign survives, so a caller can tell a negative
    // length.
    const std::uint8_t negative[4] = {0xff, 0xff, 0xff, 0xfe};
    EXPECT_EQ(FrameCodec::readLength(negative), -2);
}

TEST(FrameCodec, KeyRule) {
    auto k = FrameCodec::keyBytes("abc");
    EXPECT_EQ(k[0], 'a');
    EXPECT_EQ(k[2], 'c');
    EXPECT_EQ(k[3], 0);
    EXPECT_EQ(k[15], 0);
    // Short keys are padded with zeros to 16 bytes, longer ones cut, so "XYZ" has no effect.
    k = FrameCodec::keyBytes("0123456789abcdefXYZ");
    EXPECT_EQ(k[15], 'f');
}

TEST(FrameCodec, LayersRoundTripInEveryCombination) {
    const std::string text = R"({"_URI":"x","param":{"name":"Ünïcode"}})";
    for (bool gzip : {false, true})
        for (bool encrypt : {false, true}) {
            FrameCodec codec({gzip, encrypt, "key"});
            const auto payload = codec.encode(text);
            if (gzip || encrypt) {
                EXPECT_NE(payload, text);
            }
            auto back = codec.decode(payload);
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(*back, text);
        }
    FrameCodec sealed({false, true, "key"});
    FrameCodec other({false, true, "other"});
    // A wrong key has to give a failed result rather than garbled text.
    EXPECT_FALSE(other.decode(sealed.encode(text)).ok());
    EXPECT_FALSE(sealed.decode("not base64!").ok());
}

TEST(Envelope, RequestsAndMessages) {
    auto r = parseRequest(R"({"_URI":"_login","PARAM":{"USERNAME":"a"}})");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->command, "_login");
    EXPECT_EQ(r->param["USERNAME"], "a");
    auto bare = parseRequest(R"({"_URI":"_logout"})");
    ASSERT_TRUE(bare.ok());
    EXPECT_TRUE(bare->param.empty());
    for (const char* bad :
         {"", "[]", R"({"PARAM":{}})", R"({"_URI":5})", R"({"_URI":"a","PARAM":[]})"})
        EXPECT_FALSE(parseRequest(bad).ok()) << bad;
    Json p = Json::object();
    p["DICE"] = 5;
    p["x"] = 2.5;
    // Requests carry their arguments under PARAM, outgoing messages under param.
    EXPECT_EQ(messageText("DICE_TURN_EVENT", p),
              R"({"_URI":"DICE_TURN_EVENT","param":{"DICE":5,"x":2.5}})");
    EXPECT_EQ(messageText("_connection", Json::object()), R"({"_URI":"_connection","param":{}})");
}

}  // namespace
}  // namespace server::game
