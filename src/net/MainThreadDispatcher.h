#pragma once
// The scene component that drives a game-server client: once per frame (in
// the Update phase) it calls the client's pump, and it owns the WebSocket
// bridge when the client talks over WebSocket.
//
// `VNServer` creates it on a node named "VANTOR". The first dispatcher
// created registers itself as `_instance` and keeps its node across scene
// loads; when a dispatcher is destroyed it disconnects its client and, if it
// is the registered one, clears `_instance`. It is not the client and does no
// protocol work itself. Main thread only.

#include <memory>
#include <string>

#include "net/EditorWebSocket.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Component.h"

namespace VNT {

class VNServer;

class MainThreadDispatcher final : public platform::ui::Component {
  public:
    static inline MainThreadDispatcher* _instance = nullptr;
    // Whether a first dispatcher is registered.
    static bool Exists() { return _instance != nullptr; }

    void setvnServer(VNServer* server) { vnServer = server; }
    // Replaces the bridge with a new one for `url` and starts its connect
    // sequence on this component.
    void connect(const std::string& url, EditorWebSocket::TlsOptions tls = {});
    // False without a bridge, else whether its socket is open.
    bool isWebConnect() const;
    // The bridge's next text; empty when there is no bridge or nothing queued.
    std::string RecvString();
    // The bridge's next text with whether it is the bridge's own notice;
    // nothing when there is no bridge or nothing queued.
    std::optional<EditorWebSocket::Received> RecvReceived();
    // Drops the bridge (closing its socket).
    void Dispose();
    bool hasBridge() const { return editorWebSocket != nullptr; }
    EditorWebSocket* bridge() const { return editorWebSocket.get(); }

  protected:
    void awake() override;
    void update(const platform::Time& time) override;
    void onDestroy() override;

  private:
    VNServer* vnServer = nullptr;
    std::unique_ptr<EditorWebSocket> editorWebSocket;
    platform::Sequence connectSequence_;  // refers to editorWebSocket
};

}  // namespace VNT
