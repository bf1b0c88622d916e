#pragma once
// Runs arbitrary bytes through the client's receive path without a network:
// the TCP frame reader over an in-memory source, then decoding and routing by
// a real `VNServer`, with handlers that read the events they get. Shared by
// the fuzz target and the test that replays its regression inputs.
//
// The first byte chooses the set-up: bit 0 gzip, bit 1 AES, bit 2 encode
// each payload with the client's own codec before routing it (so that the
// decoded texts are the fuzzer's bytes), bits 3-5 the most bytes the source
// hands over per read (1, 2, 4, ... 64, or all at once for 7). The rest is the
// stream.

#include <cstdint>
#include <span>
#include <string>

#include "net/CryptoUtils.h"
#include "net/FrameReader.h"
#include "net/GZipUtils.h"
#include "net/VNEvent.h"
#include "net/VNServer.h"
#include "platform/core/FrameLoop.h"
#include "platform/io/MemorySource.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Stage.h"

namespace VNT::test {

class FrameStreamHarness {
  public:
    void run(std::span<const std::uint8_t> data) {
        if (data.empty()) return;
        const std::uint8_t flags = data[0];
        const bool gzip = flags & 1;
        const bool encrypt = flags & 2;
        const bool encode = flags & 4;
        const int chunkBits = (flags >> 3) & 7;
        const std::size_t chunk = chunkBits == 7 ? data.size() : std::size_t{1} << chunkBits;

        {
            VNServer server(scenes_, gzip, encrypt, kKey);
            server.enablePingPong(true, 7, 3);
            for (std::string_view name : kNames) {
                server.addEvent(name, [this](const VNEvent& event) { read(event); });
            }
            const CryptoUtils crypto(kKey);
            platform::io::MemorySource source(chunk);
            source.append(data.subspan(1));
            FrameReader reader;
            std::string payload;
            for (;;) {
                const FrameReader::Outcome outcome = reader.read(source, payload);
                if (outcome == FrameReader::Outcome::Broken) break;
                if (outcome == FrameReader::Outcome::Waiting) {
                    if (source.remaining() == 0) break;
                    continue;
                }
                if (encode) payload = encoded(payload, gzip, encrypt ? &crypto : nullptr);
                server.route(std::move(payload));
            }
        }
        loop_.tick();  // frees the dispatcher node
    }

    std::size_t eventsSeen() const { return events_; }

  private:
    static constexpr const char* kKey = "fuzzing key";
    static constexpr std::string_view kNames[] = {
        VNEvent::LOGIN,     VNEvent::LOGIN_ERROR, VNEvent::REGISTER,        VNEvent::REGISTER_ERROR,
        VNEvent::LOGOUT,    VNEvent::CONNECTION,  VNEvent::CONNECTION_LOST, VNEvent::PING_PONG,
        VNEvent::ROOM_JOIN, VNEvent::ROOM_LEAVE,  VNEvent::RESPONSE};

    static std::string encoded(std::string text, bool gzip, const CryptoUtils* crypto) {
        if (gzip) text = GZipUtils::zip(text).valueOr(std::string());
        if (crypto) text = crypto->Encrypt(text).valueOr(std::string());
        return text;
    }

    void read(const VNEvent& event) {
        ++events_;
        const VNObject& data = event.Data();
        sink_ += data.ToString().size() + event.Command().size() + event.rootData().size();
        sink_ +=
            static_cast<std::size_t>(data.GetInt("PIN_ID")) + data.GetUtfString("MESSAGE").size();
        sink_ += data.GetVNArray("DATA").ToString().size();
    }

    platform::FakeClock clock_;
    platform::FrameLoop loop_{clock_};
    platform::ui::Stage stage_{loop_};
    platform::scene::SceneManager scenes_{loop_, stage_};
    std::size_t events_ = 0;
    std::size_t sink_ = 0;
};

}  // namespace VNT::test
