// The cost of the codec wrappers over bare zlib and OpenSSL calls on a 1 KB
// protocol text: gzip then Base64 (and back), AES-128-CBC then Base64 (and
// back). The "Bare" variants call deflate/inflate, EVP and EVP_EncodeBlock /
// EVP_DecodeBlock directly into buffers of their own.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <string>

#include "platform/codec/Aes128Cbc.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"

namespace {

using platform::codec::Bytes;
using platform::codec::bytesOf;

// About 1 KB of the JSON the game server exchanges.
std::string sampleText() {
    // The text grows by appending, one object per seat. Four seats and the tail come to fewer than
    // 1024 bytes, so the padding loop at the end always brings the result to exactly 1024.
    std::string text =
        R"({"_URI":"UPDATE_PLAYER_EVENT","param":{"ROOM_NAME":"room-1842","PLAYERS":[)";
    for (int seat = 0; seat < 4; ++seat) {
        text += R"({"USER_ID":)" + std::to_string(100200 + seat) + R"(,"fullName":"Player )" +
                std::to_string(seat) + R"(","image":"https://example.invalid/avatar/)" +
                std::to_string(seat) + R"(.png","PIN_POS":[-1,0,12,56],"SEAT":)" +
                std::to_string(seat) + R"(,"totalAmount":1234.5,"isBot":false,"color":)" +
                std::to_string(seat) + "},";
    }
    // Each seat ends in a comma, so the last one is overwritten with the bracket that closes the
    // list.
    text.back() = ']';
    text += R"(,"MAX_TIME":30,"CURRENT_TIME":12,"GAME_ID":7,"entryFee":10})";
    while (text.size() < 1024) text += ' ';
    return text;
}

const std::string kText = sampleText();
// AES-128 needs a key of exactly 16 bytes, and CBC an IV of one 16-byte block. Both stay fixed, so
// every iteration does the same work.
const Bytes kKey(16, 0x2b);
const Bytes kIv(16, 0x3b);

std::string bareBase64Encode(const unsigned char* data, std::size_t size) {
    // Every started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock also writes a
    // terminating NUL, hence the extra byte. For 1040 bytes: 347 groups, a buffer of 1389, and
    // 1388 characters once the resize drops the NUL.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Expects unbroken Base64 whose length is a multiple of 4. 1388 characters with one '=' decode to
// 1041 bytes, cut to 1040.
Bytes bareBase64Decode(const std::string& text) {
    Bytes out(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as data bytes.
    if (text.size() >= 1 && text[text.size() - 1] == '=') --n;
    // A second '=' means the last group held a single byte, so two of its three decoded bytes are
    // dropped.
    if (text.size() >= 2 && text[text.size() - 2] == '=') --n;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

Bytes bareGzip(const std::string& text) {
    z_stream stream{};
    // Window bits of 31 are 15 for the 32 KB window plus 16, which selects the gzip header and
    // trailer instead of the zlib ones.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH
    // can complete without an output loop.
    Bytes out(deflateBound(&stream, text.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The caller must know the unpacked size: the output buffer is exactly `expected` bytes and is
// never grown.
Bytes bareGunzip(const Bytes& packed, std::size_t expected) {
    z_stream stream{};
    inflateInit2(&stream, 31);
    Bytes out(expected);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// Encrypts when `encrypt` is 1 and decrypts when it is 0. The context is created and freed on each
// call, so that cost is part of the measured time.
Bytes bareAes(int encrypt, const unsigned char* data, std::size_t size) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex2(context, EVP_aes_128_cbc(), kKey.data(), kIv.data(), encrypt, nullptr);
    // Padding adds 1 to 16 bytes. The 1024-byte sample is already a whole number of blocks, so it
    // gains a full block and becomes 1040.
    Bytes out(size + 16);
    int n = 0;
    int last = 0;
    EVP_CipherUpdate(context, out.data(), &n, data, static_cast<int>(size));
    // The final call writes the padding block when encrypting. When decrypting it checks and
    // strips the padding, so it must append after the `n` bytes already written.
    EVP_CipherFinal_ex(context, out.data() + n, &last);
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<std::size_t>(n + last));
    return out;
}

void GzipBase64_Ours(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            platform::codec::base64Encode(platform::codec::gzipCompress(bytesOf(kText)).value()));
    }
}

void GzipBase64_Bare(benchmark::State& state) {
    for (auto _ : state) {
        const Bytes packed = bareGzip(kText);
        benchmark::DoNotOptimize(bareBase64Encode(packed.data(), packed.size()));
    }
}

void UnBase64Gunzip_Ours(benchmark::State& state) {
    // Prepared outside the timed loop, and made by the wrappers here as in the bare variant, so
    // both decode the same kind of input.
    const std::string text =
        platform::codec::base64Encode(platform::codec::gzipCompress(bytesOf(kText)).value());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            platform::codec::gzipDecompress(platform::codec::base64Decode(text).value()).value());
    }
}

void UnBase64Gunzip_Bare(benchmark::State& state) {
    const std::string text =
        platform::codec::base64Encode(platform::codec::gzipCompress(bytesOf(kText)).value());
    for (auto _ : state) {
        // The original text's length serves as the exact output size.
        benchmark::DoNotOptimize(bareGunzip(bareBase64Decode(text), kText.size()));
    }
}

void AesBase64_Ours(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::codec::base64Encode(
            platform::codec::aes128CbcEncrypt(bytesOf(kText), kKey, kIv).value()));
    }
}

void AesBase64_Bare(benchmark::State& state) {
    for (auto _ : state) {
        const Bytes cipher =
            bareAes(1, reinterpret_cast<const unsigned char*>(kText.data()), kText.size());
        benchmark::DoNotOptimize(bareBase64Encode(cipher.data(), cipher.size()));
    }
}

void UnBase64Aes_Ours(benchmark::State& state) {
    const std::string text = platform::codec::base64Encode(
        platform::codec::aes128CbcEncrypt(bytesOf(kText), kKey, kIv).value());
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::codec::aes128CbcDecrypt(
                                     platform::codec::base64Decode(text).value(), kKey, kIv)
                                     .value());
    }
}

void UnBase64Aes_Bare(benchmark::State& state) {
    // The wrappers encrypt with the same key and IV that bareAes uses, so the bare path can
    // decrypt their output.
    const std::string text = platform::codec::base64Encode(
        platform::codec::aes128CbcEncrypt(bytesOf(kText), kKey, kIv).value());
    for (auto _ : state) {
        const Bytes cipher = bareBase64Decode(text);
        benchmark::DoNotOptimize(bareAes(0, cipher.data(), cipher.size()));
    }
}

// Each wrapper benchmark is registered just before its bare counterpart, so the two times to
// compare appear next to each other in the report.
BENCHMARK(GzipBase64_Ours);
BENCHMARK(GzipBase64_Bare);
BENCHMARK(UnBase64Gunzip_Ours);
BENCHMARK(UnBase64Gunzip_Bare);
BENCHMARK(AesBase64_Ours);
BENCHMARK(AesBase64_Bare);
BENCHMARK(UnBase64Aes_Ours);
BENCHMARK(UnBase64Aes_Bare);

}  // namespace

BENCHMARK_MAIN();
