// The game-server client's per-frame pump on a real loopback connection.
//
// BM_PumpIdle: connected, nothing to read; reports allocations per pump.
// BM_PumpMessage: one ~1 KB "UPDATE_PLAYER_EVENT" envelope per pump, arriving
// raw, gzip, or gzip+AES (read, decoded, parsed and routed to a handler).
// BM_BareDecode: the same bytes through bare OpenSSL (EVP_DecodeBlock, EVP
// AES-128-CBC), bare zlib inflate and a JSON parse, the floor the pump is
// compared with.
// Allocations are counted by replacing the global operator new of this
// program.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <nlohmann/json.hpp>

#include "CountingNew.h"
#include "net/CryptoUtils.h"
#include "net/FrameReader.h"
#include "net/GZipUtils.h"
#include "net/VNServer.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Stage.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Both the client in Link and bareDecrypt take their key from here, so the two benchmarks decode
// the same cipher text.
constexpr const char* kKey = "bench transport key";

// About 1 KB of what the game server sends when it seats the players.
std::string updatePlayerEvent() {
    // Builds the JSON by hand: four seat objects, then a filler field that brings the text to a
    // fixed size whatever the seats take up.
    std::string text =
        R"({"_URI":"UPDATE_PLAYER_EVENT","param":{"ROOM_NAME":"room-1842","PLAYERS":[)";
    for (int seat = 0; seat < 4; ++seat) {
        text += R"({"USER_ID":)" + std::to_string(100200 + seat) + R"(,"fullName":"Player )" +
                std::to_string(seat) + R"(","image":"https://example.invalid/avatar/)" +
                std::to_string(seat) + R"(.png","PIN_POS":[-1,0,12,56],"SEAT":)" +
                std::to_string(seat) + R"(,"totalAmount":1234.5,"isBot":false,"color":)" +
                std::to_string(seat) + "},";
    }
    // Every seat ends with a comma, so the one after the last seat is overwritten with the bracket
    // that closes the array.
    text.back() = ']';
    text += R"(,"MAX_TIME":30,"CURRENT_TIME":12,"GAME_ID":7,"entryFee":10,"note":")";
    while (text.size() < 1020) text += 'n';
    // Closes the note, param and the envelope. With the padding stopped at 1020 bytes, these three
    // characters make 1023.
    text += R"("}})";
    return text;
}

// The order matters: the layers are tested with >=, so GzipAes also switches gzip on.
enum Layers { Raw = 0, Gzip = 1, GzipAes = 2 };

// Wraps the event the way the client expects to receive it, compression first and encryption over
// the result. BM_BareDecode has to undo the steps in the reverse order.
std::string wirePayload(int layers) {
    std::string text = updatePlayerEvent();
    if (layers >= Gzip) text = *VNT::GZipUtils::zip(text);
    if (layers >= GzipAes) text = *VNT::CryptoUtils(kKey).Encrypt(text);
    return text;
}

// A connected client and the peer's end of the connection.
struct Link {
    // Port 0 lets the system pick a free port, which is read back for Connect. The acceptor
    // already listens once constructed, so the client can start connecting before accept is called
    // on this same thread. The handler captures this, so a Link must stay where it was built.
    explicit Link(int layers)
        : server(scenes, layers >= Gzip, layers >= GzipAes, kKey),
          acceptor(io, {asio::ip::make_address("127.0.0.1"), 0}) {
        server.addEvent("RESPONSE", [this](const VNT::VNEvent& e) {
            // BM_PumpMessage compares this count with its iterations; reading one field makes the
            // handler touch the parsed data.
            ++messages;
            benchmark::DoNotOptimize(e.Data().GetInt("GAME_ID"));
        });
        server.enablePingPong(true, 7, 10);
        server.Connect("127.0.0.1", acceptor.local_endpoint().port());
        peer.emplace(io);
        acceptor.accept(*peer);
        while (!server.isConnected()) server.ParseStream(platform::Seconds(0));
        // One more pump once connected, before any benchmark starts measuring.
        server.ParseStream(platform::Seconds(0));
    }
    // Blocks until the system has taken all the bytes. The benchmark pumps the client from this
    // same thread, so a batch should stay small enough for the socket buffers.
    void send(const std::string& bytes) { asio::write(*peer, asio::buffer(bytes)); }

    // Members are built in this order and destroyed in reverse: the loop needs the clock, the
    // server needs the scenes, and the acceptor needs io.
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::scene::SceneManager scenes{loop, stage};
    VNT::VNServer server;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::optional<tcp::socket> peer;
    std::size_t messages = 0;
};

void BM_PumpIdle(benchmark::State& state) {
    Link link(Raw);
    // Read after the link is up, so that the allocations of connecting are not charged to the
    // pumps.
    const long before = bench::allocationCount.load();
    for (auto _ : state) link.server.ParseStream(platform::Seconds(0));
    state.counters["allocs/pump"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount.load() - before),
                           benchmark::Counter::kAvgIterations);
    // A dropped link would leave the loop timing something other than an idle connection.
    if (!link.server.isConnected()) state.SkipWithError("link dropped");
}
BENCHMARK(BM_PumpIdle);

void BM_PumpMessage(benchmark::State& state) {
    const int layers = static_cast<int>(state.range(0));
    Link link(layers);
    const std::string payload = wirePayload(layers);
    // Refilling once per 32 pumps keeps the socket writes and the timer pauses rare. Raw, a batch
    // is 32 payloads of 1023 bytes plus their length prefixes, about 33 KB.
    constexpr int kBatch = 32;
    std::string batch;
    for (int i = 0; i < kBatch; ++i)
        batch += [&] {
            // Each payload is preceded by its length, which lets the client split the batch back
            // into messages.
            const auto head = VNT::IntToBytes(static_cast<std::int32_t>(payload.size()));
            return std::string(head.begin(), head.end()) + payload;
        }();
    int left = 0;
    for (auto _ : state) {
        // True on the first iteration too, so there is data before the first pump. After 100
        // iterations four batches have gone out and 28 messages remain unread, which does not
        // disturb the count.
        if (left == 0) {
            state.PauseTiming();
            link.send(batch);
            left = kBatch;
            state.ResumeTiming();
        }
        link.server.ParseStream(platform::Seconds(0));
        --left;
    }
    // Every pump must have delivered exactly one message.
    if (link.messages != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a pump missed its message");
    state.counters["wire bytes"] = static_cast<double>(payload.size());
}
BENCHMARK(BM_PumpMessage)->Arg(Raw)->Arg(Gzip)->Arg(GzipAes)->ArgNames({"layers"});

// --- the floor: bare library calls on the same bytes ---

std::string bareBase64Decode(const std::string& text) {
    // Four characters decode to three bytes, and EVP_DecodeBlock counts padding as zero bytes. For
    // "QQ==" it reports 3, and the two '=' bring the size down to 1.
    std::string out(3 * (text.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    std::size_t size = n < 0 ? 0 : static_cast<std::size_t>(n);
    if (!text.empty() && text.back() == '=') --size;
    if (text.size() > 1 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

std::string bareDecrypt(const std::string& cipher) {
    unsigned char key[16] = {};
    const std::string keyText = kKey;
    // AES-128 takes exactly 16 bytes: a longer key text is cut, a shorter one is filled up with
    // zeros.
    std::copy_n(keyText.begin(), std::min<std::size_t>(16, keyText.size()), key);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, key);
    // DecryptUpdate may write up to one block more than its input, hence the 16 spare bytes.
    std::string out(cipher.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(cipher.data()),
                      static_cast<int>(cipher.size()));
    // Writes what remains of the last block after the n bytes already there and strips the
    // padding, so the plain text is n + tail long.
    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

std::string bareGunzip(const std::string& packed) {
    z_stream z{};
    // 31 is the largest window, 15 bits, plus 16, which tells zlib to expect a gzip header and
    // trailer.
    inflateInit2(&z, 31);
    // The whole output must fit, because inflate is called just once with Z_FINISH; the 1023-byte
    // event leaves ample room.
    std::string out(8192, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

void BM_BareDecode(benchmark::State& state) {
    const int layers = static_cast<int>(state.range(0));
    const std::string payload = wirePayload(layers);
    for (auto _ : state) {
        // The stages overwrite their input, so every round starts from a fresh copy, and that copy
        // is part of the measured time.
        std::string text = payload;
        if (layers >= GzipAes)
            text = bareBase64Decode(bareDecrypt(bareBase64Decode(text)));
        else if (layers >= Gzip)
            text = bareBase64Decode(text);
        // Both packed forms are gzip bytes by now, since the base64 around them was removed above.
        if (layers >= Gzip) text = bareGunzip(text);
        // With exceptions turned off, malformed text yields a discarded value instead of a throw.
        auto json = nlohmann::ordered_json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_BareDecode)->Arg(Raw)->Arg(Gzip)->Arg(GzipAes)->ArgNames({"layers"});

}  // namespace

BENCHMARK_MAIN();
