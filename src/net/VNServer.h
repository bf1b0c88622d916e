#pragma once
// The client side of the game-server protocol.
//
// `VNServer` opens the connection (raw TCP, or WebSocket through its
// dispatcher's bridge), sends requests in the outgoing envelope, and once per
// frame (`ParseStream`, called by its `MainThreadDispatcher`) reads at most
// one incoming message, decodes it (AES, then gunzip, as switched), and
// routes it to one of thirteen handler slots: the system commands to their
// own slots, everything else to `onResponse`. It pings every `interval`
// seconds over TCP, averages the measured lag, and reports a lost link
// through `onConnectionLost`: when a connect attempt ends unconnected, when
// an established link drops, when no pong came since the previous ping
// (command "_connection"), and when the server says `_connection_lost`.
// Reconnecting is the caller's job. Requests made while disconnected are
// dropped without notice.
//
// It does not interpret application commands and does not retry. Main thread
// only; it must outlive calls into its handlers and must not be destroyed by
// one of them.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/CryptoUtils.h"
#include "net/EditorWebSocket.h"
#include "net/FrameReader.h"
#include "net/MainThreadDispatcher.h"
#include "net/VNEvent.h"
#include "net/VNObject.h"
#include "platform/core/Time.h"
#include "platform/io/TcpSocket.h"
#include "platform/ui/Ref.h"

namespace platform::scene {
class SceneManager;
}

namespace VNT {

class VNServer {
  public:
    enum class VNWebType : std::int32_t { WS = 0, WSS = 1, NONE = 2 };
    enum class JoinType : std::int32_t { PLAYER = 0, PLAYER_WATTING = 1, SPECTATOR = 2 };
    using Handler = std::function<void(const VNEvent&)>;
    // Milliseconds since 1970-01-01 UTC, with fraction.
    using MilliClock = std::function<double()>;

    // Raw TCP transport.
    VNServer(platform::scene::SceneManager& scenes, bool isGZip, bool isEncrypt, std::string key);
    // Creates the node "VANTOR" in the active scene (at the top of the stage
    // before the first scene) with the dispatcher that pumps this client.
    // The cipher is built from `key` also when encryption is off.
    VNServer(platform::scene::SceneManager& scenes, VNWebType type, bool isGZip, bool isEncrypt,
             std::string key);
    ~VNServer();
    VNServer(const VNServer&) = delete;
    VNServer& operator=(const VNServer&) = delete;

    void Connect(const std::string& host, std::int32_t port);
    bool isConnected() const;
    // Stores `handler` in the slot named by a VNEvent constant; other names
    // are ignored.
    void addEvent(std::string_view eventName, Handler handler);
    void enablePingPong(bool enable, std::int32_t intervalSeconds, std::int32_t samplesKept);

    void sendRequest(std::string_view command, const VNObject& param);
    void login(const std::string& lobbyName, const std::string& userName,
               const std::string& password);
    // `param` may be null: a new object is used then.
    void register_(const std::string& lobbyName, const std::string& userName,
                   const std::string& password, const VNObject* param);
    void joinRoom(const std::string& roomName, JoinType joinType, const VNObject* param);
    void leaveRoom(const std::string& roomName, const VNObject* param);
    void logout();
    const std::string& getSession() const { return session; }

    static double GetCurrentMilli();
    // Replaces the clock that ping lag is measured with (GetCurrentMilli by
    // default).
    void setMilliClock(MilliClock clock) { milliClock_ = std::move(clock); }
    // Certificates trusted for "wss://" in addition to the system's.
    void setTlsOptions(EditorWebSocket::TlsOptions tls) { tls_ = std::move(tls); }
    // How long a TCP connect may take (counted in frame time) before it ends
    // as a lost connection; for the next `Connect`.
    void setConnectTimeout(platform::Seconds timeout) { connectTimeout_ = timeout; }

    void disconnect();
    void Dispose();

    // The per-frame pump; `frameDuration` is the frame's real length.
    void ParseStream(platform::Seconds frameDuration);
    // Decodes and routes one received text, as the pump does with each
    // message it reads.
    void route(std::string text);
    // Routes one envelope text that carries no layers.
    void dispatch(std::string text);

    // --- state, for the session's diagnostics and for tests ---
    const std::string& url() const { return mUrl; }
    MainThreadDispatcher* dispatcher() const { return umDispatcher.get(); }
    platform::io::TcpSocket* socket() const { return client.get(); }
    const FrameReader& frameReader() const { return reader_; }
    const std::deque<std::int32_t>& lagSamples() const { return queue; }

  private:
    void raise(const Handler& slot, const VNEvent& event);
    void linkLost();
    void sendPing();
    void onPong(VNEvent& event);
    void writeText(std::string text);
    Handler* slotNamed(std::string_view eventName);

    std::unique_ptr<platform::io::TcpSocket> client;
    FrameReader reader_;  // holds isHead and len
    VNWebType vnWebType;

    Handler onRegister;
    Handler onRegisterError;
    Handler onLogin;
    Handler onLoginError;
    Handler onLogout;
    Handler onConnection;
    Handler onConnectionLost;
    Handler onConnectionRetry;
    Handler onConnectionResume;
    Handler onPingPong;
    Handler onRoomJoin;
    Handler onRoomLeave;
    Handler onResponse;

    bool pingEnable = false;
    bool pongReceived = true;
    std::int32_t interval = 0;
    std::int32_t queueSize = 0;
    std::int64_t requestTime = 0;
    std::deque<std::int32_t> queue;
    double intervalCount = 0;

    std::string mUrl;
    platform::ui::Ref<MainThreadDispatcher> umDispatcher;
    std::string session;
    bool task = false;  // a TCP connect operation is pending
    bool isLastConnected = false;
    bool isGZip;
    bool isEncrypt;
    std::string key;
    CryptoUtils cryptoUtils;

    MilliClock milliClock_ = &VNServer::GetCurrentMilli;
    EditorWebSocket::TlsOptions tls_;
    platform::Seconds connectTimeout_ = platform::io::TcpSocket::Options{}.connectTimeout;
};

}  // namespace VNT
