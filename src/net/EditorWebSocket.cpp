/*
 * Carries WebSocket events from the socket's thread to the main thread through a locked queue.
 * Connect() installs handlers that only queue texts and set the connection state, then waits until
 * one of them reports an opening or an error. The main thread takes the texts out in order of
 * arrival.
 */
#include "net/EditorWebSocket.h"

#include <utility>

#include "net/Envelope.h"
#include "platform/core/Log.h"

namespace VNT {

EditorWebSocket::EditorWebSocket(std::string url, TlsOptions tls)
    : mUrl(std::move(url)), tls_(std::move(tls)) {}

EditorWebSocket::~EditorWebSocket() {
    m_Socket.reset();
}

void EditorWebSocket::enqueue(std::string text, bool notice) {
    std::lock_guard lock(mutex_);
    m_Messages.push_back({std::move(text), notice});
}

void EditorWebSocket::setError(std::string text) {
    std::lock_guard lock(mutex_);
    // The notice is built from text before the next line moves it away. One lock covers both, so a
    // reader sees the notice and the error together.
    m_Messages.push_back({makeNoticeText("_connection_lost", text), true});
    m_Error = std::move(text);
}

platform::Sequence EditorWebSocket::Connect(platform::Scheduler& scheduler) {
    platform::io::WebSocketClient::Handlers handlers;
    handlers.onText = [this](std::string text) { enqueue(std::move(text)); };
    handlers.onBinary = [this](std::vector<std::uint8_t> bytes) {
        // Pre-filled with '?', so only ASCII bytes need copying: 0x48 0xC3 0x69 becomes "H?i".
        std::string text(bytes.size(), '?');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] < 0x80) text[i] = static_cast<char>(bytes[i]);
        }
        enqueue(std::move(text));
    };
    handlers.onOpen = [this] {
        m_IsConnected = true;
        enqueue(R"({"_URI":"_connection","param":{}})", true);
    };
    handlers.onError = [this](std::string text) { setError(std::move(text)); };
    handlers.onClose = [this](std::string reason) { setError(std::move(reason)); };
    m_Socket = std::make_unique<platform::io::WebSocketClient>(mUrl, std::move(handlers), tls_);
    m_Socket->connect();

    while (!m_IsConnected && !error()) co_await platform::nextFrame(scheduler);
    // If the socket opened and closed within one frame, this still logs a connection; the loss
    // notice waits in the queue.
    if (m_IsConnected) {
        platform::Log::info("WebSocket connected: " + mUrl);
    } else {
        platform::Log::warning("WebSocket failed: " + mUrl + ": " + error().value_or(""));
    }
}

void EditorWebSocket::Send(std::string text) {
    if (m_Socket && m_Socket->isOpen()) m_Socket->send(std::move(text));
}

std::optional<std::string> EditorWebSocket::Recv() {
    auto received = RecvReceived();
    if (!received) return std::nullopt;
    return std::move(received->text);
}

std::optional<EditorWebSocket::Received> EditorWebSocket::RecvReceived() {
    std::lock_guard lock(mutex_);
    if (m_Messages.empty()) return std::nullopt;
    Received received = std::move(m_Messages.front());
    m_Messages.pop_front();
    return received;
}

std::size_t EditorWebSocket::queued() const {
    std::lock_guard lock(mutex_);
    return m_Messages.size();
}

bool EditorWebSocket::isConnected() const {
    // Asks the socket itself, because m_IsConnected stays true after a close.
    return m_Socket && m_Socket->isOpen();
}

std::optional<std::string> EditorWebSocket::error() const {
    std::lock_guard lock(mutex_);
    return m_Error;
}

}  // namespace VNT
