/*
 * Carries requests out and messages in over one TCP socket or the dispatcher's WebSocket bridge.
 * Outgoing text passes through sendRequest, which zips and then encrypts it, and writeText, which
 * frames it for TCP. Incoming text is picked up by ParseStream, stripped of its layers by route
 * and handed by dispatch to a handler slot. The flags task, isLastConnected and pongReceived
 * remember between frames whether a connect is pending, a link was up and the last ping was
 * answered. Handlers run inside these calls and may disconnect or connect again, so client is
 * checked anew after them.
 */
#include "net/VNServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <utility>

#include "net/Envelope.h"
#include "net/GZipUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace VNT {

namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

std::string_view joinTypeName(VNServer::JoinType type) {
    switch (type) {
        case VNServer::JoinType::PLAYER:
            return "PLAYER";
        case VNServer::JoinType::PLAYER_WATTING:
            return "PLAYER_WATTING";
        case VNServer::JoinType::SPECTATOR:
            return "SPECTATOR";
    }
    return "PLAYER";
}

// The returned copy is a handle to the caller's object, so the fields that register_, joinRoom and
// leaveRoom add show up in the caller's object as well.
VNObject paramOrNew(const VNObject* param) {
    return param ? *param : VNObject();
}

}  // namespace

VNServer::VNServer(platform::scene::SceneManager& scenes, bool isGZip, bool isEncrypt,
                   std::string key)
    : VNServer(scenes, VNWebType::NONE, isGZip, isEncrypt, std::move(key)) {}

// cryptoUtils reads this->key, since the parameter has been moved from by then; that relies on key
// being declared before cryptoUtils in the class.
VNServer::VNServer(platform::scene::SceneManager& scenes, VNWebType type, bool isGZip,
                   bool isEncrypt, std::string key)
    : vnWebType(type),
      isGZip(isGZip),
      isEncrypt(isEncrypt),
      key(std::move(key)),
      cryptoUtils(this->key) {
    platform::ui::Node* scene = scenes.sceneRoot();
    platform::ui::Node& parent = scene ? *scene : scenes.keptRoot().stage().root();
    auto& dispatcher = parent.addChild("VANTOR").addComponent<MainThreadDispatcher>();
    dispatcher.setvnServer(this);
    umDispatcher = dispatcher;
}

// The dispatcher is detached before its node is destroyed, so that it does not call back into this
// client while it goes away.
VNServer::~VNServer() {
    if (MainThreadDispatcher* dispatcher = umDispatcher.get()) {
        dispatcher->setvnServer(nullptr);
        dispatcher->Dispose();
        dispatcher->node().destroy();
    }
}

double VNServer::GetCurrentMilli() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

void VNServer::Connect(const std::string& host, std::int32_t port) {
    if (vnWebType == VNWebType::NONE) {
        // A live link is kept as it is, even if host or port differ; an attempt still pending is
        // closed and replaced.
        if (client && client->connected()) return;
        if (client) client->close();
        client = std::make_unique<platform::io::TcpSocket>(
            platform::io::TcpSocket::Options{connectTimeout_});
        task = false;
        if (auto started = client->connect(host, port); !started.ok()) {
            disconnect();
            reader_.reset();
            // Runs before Connect returns. The handler may call Connect again, so nothing may
            // touch the connection after it.
            raise(onConnectionLost, makeNotice("_connection_lost", started.error()));
            return;
        }
        task = true;
    } else {
        mUrl =
            (vnWebType == VNWebType::WSS ? "wss://" : "ws://") + host + ":" + std::to_string(port);
        if (MainThreadDispatcher* dispatcher = umDispatcher.get()) {
            dispatcher->connect(mUrl, tls_);
        }
    }
    // Bytes left from a frame half read on the former link must not count as the start of the new
    // stream.
    reader_.reset();
}

bool VNServer::isConnected() const {
    if (client) return client->connected();
    if (MainThreadDispatcher* dispatcher = umDispatcher.get()) return dispatcher->isWebConnect();
    return false;
}

VNServer::Handler* VNServer::slotNamed(std::string_view name) {
    if (name == VNEvent::CONNECTION) return &onConnection;
    if (name == VNEvent::CONNECTION_LOST) return &onConnectionLost;
    if (name == VNEvent::CONNECTION_RETRY) return &onConnectionRetry;
    if (name == VNEvent::CONNECTION_RESUME) return &onConnectionResume;
    if (name == VNEvent::LOGIN) return &onLogin;
    if (name == VNEvent::LOGIN_ERROR) return &onLoginError;
    if (name == VNEvent::LOGOUT) return &onLogout;
    if (name == VNEvent::REGISTER) return &onRegister;
    if (name == VNEvent::REGISTER_ERROR) return &onRegisterError;
    if (name == VNEvent::PING_PONG) return &onPingPong;
    if (name == VNEvent::ROOM_JOIN) return &onRoomJoin;
    if (name == VNEvent::ROOM_LEAVE) return &onRoomLeave;
    if (name == VNEvent::RESPONSE) return &onResponse;
    return nullptr;
}

void VNServer::addEvent(std::string_view eventName, Handler handler) {
    if (Handler* slot = slotNamed(eventName)) *slot = std::move(handler);
}

// Old samples are dropped, so the average starts afresh. An interval of 0, also the default, makes
// the ping tick fire on every frame.
void VNServer::enablePingPong(bool enable, std::int32_t intervalSeconds, std::int32_t samplesKept) {
    pingEnable = enable;
    interval = intervalSeconds;
    queueSize = samplesKept;
    queue.clear();
}

// The order is zip, then encrypt, and route undoes the layers in reverse. If a layer fails, the
// error is logged and the request is not sent, so nothing goes out half encoded.
void VNServer::sendRequest(std::string_view command, const VNObject& param) {
    std::string text = makeRequestText(command, param);
    if (isGZip) {
        auto zipped = GZipUtils::zip(text);
        if (!zipped.ok()) {
            platform::Log::error("Request not sent: " + zipped.error());
            return;
        }
        text = std::move(zipped.value());
    }
    if (isEncrypt) {
        auto sealed = cryptoUtils.Encrypt(text);
        if (!sealed.ok()) {
            platform::Log::error("Request not sent: " + sealed.error());
            return;
        }
        text = std::move(sealed.value());
    }
    writeText(std::move(text));
}

void VNServer::writeText(std::string text) {
    if (client) {
        if (!client->connected()) return;
        // The length counts the text's bytes alone: a 120-byte text gets a head saying 120. TCP
        // has no message borders, so the receiver needs it to find the end.
        const auto head = IntToBytes(static_cast<std::int32_t>(text.size()));
        std::string frame;
        frame.reserve(head.size() + text.size());
        frame.append(head.begin(), head.end());
        frame += text;
        client->write(std::move(frame));
        return;
    }
    MainThreadDispatcher* dispatcher = umDispatcher.get();
    if (dispatcher && dispatcher->isWebConnect()) dispatcher->bridge()->Send(std::move(text));
}

void VNServer::login(const std::string& lobbyName, const std::string& userName,
                     const std::string& password) {
    VNObject param;
    param.PutUtfString("LOBBY_NAME", lobbyName);
    param.PutUtfString("USERNAME", userName);
    param.PutUtfString("PASSWORD", password);
    sendRequest("_login", param);
}

void VNServer::register_(const std::string& lobbyName, const std::string& userName,
                         const std::string& password, const VNObject* param) {
    VNObject p = paramOrNew(param);
    p.PutUtfString("LOBBY_NAME", lobbyName);
    p.PutUtfString("USERNAME", userName);
    p.PutUtfString("PASSWORD", password);
    sendRequest("_register", p);
}

void VNServer::joinRoom(const std::string& roomName, JoinType joinType, const VNObject* param) {
    VNObject p = paramOrNew(param);
    p.PutUtfString("ROOM_NAME", roomName);
    p.PutUtfString("JOIN_TYPE", std::string(joinTypeName(joinType)));
    sendRequest("_join_room", p);
}

void VNServer::leaveRoom(const std::string& roomName, const VNObject* param) {
    VNObject p = paramOrNew(param);
    p.PutUtfString("ROOM_NAME", roomName);
    sendRequest("_leave_room", p);
}

void VNServer::logout() {
    sendRequest("_logout", VNObject());
}

// Raises no event itself. If a link was up, isLastConnected stays set, and the next ParseStream
// finds no client and reports the loss.
void VNServer::disconnect() {
    if (client) client->close();
    Dispose();
}

void VNServer::Dispose() {
    client.reset();
    if (MainThreadDispatcher* dispatcher = umDispatcher.get()) dispatcher->Dispose();
}

void VNServer::raise(const Handler& slot, const VNEvent& event) {
    if (!slot) return;
    // A copy: the handler may replace its own slot while it runs.
    const Handler handler = slot;
    handler(event);
}

void VNServer::linkLost() {
    // The error text belongs to the client, which disconnect frees, so it is logged first.
    if (platform::Log::enabled() && client && !client->lastError().empty()) {
        platform::Log::info("Game-server link lost: " + client->lastError());
    }
    disconnect();
    raise(onConnectionLost, makeNotice("_connection_lost", "Connection Lost"));
}

void VNServer::ParseStream(platform::Seconds frameDuration) {
    if (client) client->poll(frameDuration);

    // 1. WebSocket: at most one queued text.
    if (MainThreadDispatcher* dispatcher = umDispatcher.get();
        dispatcher && dispatcher->hasBridge()) {
        if (auto received = dispatcher->RecvReceived(); received && !isBlank(received->text)) {
            // The bridge's own notices carry none of the server's layers.
            if (received->notice) {
                dispatch(std::move(received->text));
            } else {
                route(std::move(received->text));
            }
        }
    }

    // 2. Ping tick (TCP only).
    intervalCount += frameDuration.count();
    // With interval 5 and frames of 0.4 s the count reaches 5.2 on the 13th frame; the 0.2 above 5
    // is dropped, not carried over. Time without a link counts too, so the first ping after a
    // connect can come early.
    if (intervalCount >= interval) {
        if (client && client->connected()) sendPing();
        intervalCount = 0;
    }

    // 3. Connect completion.
    if (task && (!client || !client->connecting())) {
        // Cleared before linkLost: a handler that calls Connect sets task again, and clearing it
        // later would lose the outcome of that attempt.
        task = false;
        if (client && client->connected()) {
            isLastConnected = true;
        } else {
            linkLost();
        }
    }

    // 4. Link drop.
    if (isLastConnected && (!client || !client->connected())) {
        isLastConnected = false;
        linkLost();
    }

    // 5. At most one TCP message.
    if (client && client->connected()) {
        std::string payload;
        switch (reader_.read(*client, payload)) {
            case FrameReader::Outcome::Message:
                // A handler may free client in here, so nothing after this call uses it.
                route(std::move(payload));
                break;
            case FrameReader::Outcome::Broken:
                platform::Log::warning("Broken frame header: length " +
                                       std::to_string(reader_.len()));
                client->close();  // reported by the link-drop check next frame
                break;
            case FrameReader::Outcome::Waiting:
                break;
        }
    }
}

// A message with a layer that fails to open is dropped with a warning and reaches no handler.
void VNServer::route(std::string text) {
    if (isEncrypt) {
        auto plain = cryptoUtils.Decrypt(text);
        if (!plain.ok()) {
            platform::Log::warning("Decrypt Exception:" + plain.error());
            return;
        }
        text = std::move(plain.value());
    }
    if (isGZip) {
        auto plain = GZipUtils::UnZip(text);
        if (!plain.ok()) {
            platform::Log::warning("Unzip Exception:" + plain.error());
            return;
        }
        text = std::move(plain.value());
    }
    dispatch(std::move(text));
}

void VNServer::dispatch(std::string text) {
    auto parsed = readIncoming(std::move(text));
    if (!parsed.ok()) {
        platform::Log::warning("Message dropped: " + parsed.error());
        return;
    }
    VNEvent& event = parsed.value();
    const std::string& command = event.Command();

    if (command == "_login") {
        // Stored before the handler runs, so onLogin can already read getSession.
        session = event.Data().GetUtfString("SESSION_ID");
        raise(onLogin, event);
    } else if (command == "_login_error") {
        raise(onLoginError, event);
    } else if (command == "_register") {
        raise(onRegister, event);
    } else if (command == "_register_error") {
        raise(onRegisterError, event);
    } else if (command == "_logout") {
        raise(onLogout, event);
    } else if (command == "_join_room") {
        raise(onRoomJoin, event);
    } else if (command == "_leave_room") {
        raise(onRoomLeave, event);
    } else if (command == "_ping_pong") {
        if (onPingPong) onPong(event);
    } else if (command == "_connection") {
        raise(onConnection, event);
        // A new connection owes no pong, so the next tick sends a ping instead of reporting a
        // loss.
        pongReceived = true;
    } else if (command == "_connection_lost") {
        if (client) client->close();
        raise(onConnectionLost, event);
    } else {
        raise(onResponse, event);
    }
}

// Called once per interval. A ping sent at one tick must be answered by the next: with interval 5,
// a ping sent at 5 s and still open at 10 s ends the link.
void VNServer::sendPing() {
    if (!pingEnable) {
        pongReceived = true;
        return;
    }
    if (pongReceived) {
        pongReceived = false;
        requestTime = static_cast<std::int64_t>(milliClock_());
        sendRequest("_ping_pong", VNObject());
        return;
    }
    disconnect();
    raise(onConnectionLost, VNEvent("_connection", VNObject()));
    pongReceived = true;
}

void VNServer::onPong(VNEvent& event) {
    pongReceived = true;
    const double elapsed = milliClock_() - static_cast<double>(requestTime);
    // The clamp keeps the value inside int32, since converting a double beyond that range is
    // undefined.
    auto sample = static_cast<std::int32_t>(std::clamp(elapsed, -1e9, 1e9));
    // The wall clock can be set back between ping and pong. Then, with interval 5, a sample of
    // -200 becomes 5000 + 200 = 5200.
    if (sample <= 0) sample = interval * 1000 - sample;
    // With queueSize 3, adding 100 to 40, 50, 60 leaves 50, 60, 100 and a lag of 70. A queueSize
    // of 0 or less empties the queue, and the lag is 0.
    queue.push_back(sample);
    while (queue.size() > static_cast<std::size_t>(std::max(queueSize, 0))) queue.pop_front();
    const std::int64_t sum = std::accumulate(queue.begin(), queue.end(), std::int64_t{0});
    const std::int64_t lag = queue.empty() ? 0 : sum / static_cast<std::int64_t>(queue.size());
    event.Data().PutDouble("lagValue", static_cast<double>(lag));
    raise(onPingPong, event);
}

}  // namespace VNT
