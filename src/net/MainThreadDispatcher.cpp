/*
 * Ties a game-server client to the scene's life: each frame pumps it, and destruction disconnects
 * it. The WebSocket bridge and its connect sequence are created and dropped together.
 */
#include "net/MainThreadDispatcher.h"

#include "net/VNServer.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace VNT {

void MainThreadDispatcher::awake() {
    // A later dispatcher leaves the registered one in place and does not mark its own node to be
    // kept.
    if (_instance) return;
    _instance = this;
    node().setKeepOnLoad(true);
}

void MainThreadDispatcher::connect(const std::string& url, EditorWebSocket::TlsOptions tls) {
    Dispose();
    editorWebSocket = std::make_unique<EditorWebSocket>(url, std::move(tls));
    connectSequence_ = editorWebSocket->Connect(stage().loop().scheduler());
}

bool MainThreadDispatcher::isWebConnect() const {
    return editorWebSocket && editorWebSocket->isConnected();
}

std::string MainThreadDispatcher::RecvString() {
    if (!editorWebSocket) return {};
    // An empty queued text looks like no text here; RecvReceived() tells them apart.
    return editorWebSocket->Recv().value_or(std::string());
}

std::optional<EditorWebSocket::Received> MainThreadDispatcher::RecvReceived() {
    if (!editorWebSocket) return std::nullopt;
    return editorWebSocket->RecvReceived();
}

void MainThreadDispatcher::Dispose() {
    // The sequence uses the bridge, so it is cancelled before the bridge is destroyed.
    connectSequence_.cancel();
    editorWebSocket.reset();
}

void MainThreadDispatcher::update(const platform::Time& time) {
    if (vnServer) vnServer->ParseStream(time.unscaledDeltaTime);
}

void MainThreadDispatcher::onDestroy() {
    if (VNServer* server = vnServer) {
        // Cleared first, so nothing that disconnect() sets off can reach the client through this
        // pointer.
        vnServer = nullptr;
        server->disconnect();
    }
    Dispose();
    if (_instance == this) _instance = nullptr;
}

}  // namespace VNT
