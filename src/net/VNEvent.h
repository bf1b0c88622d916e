#pragma once
// One message received from the game server, or one event the client raises
// itself (connection lost, ping timeout).
//
// `Command` is the message's `_URI`, `Data` its parameter object and
// `rootData` the whole decoded message text (empty for events the client
// makes up). The constants name the handler slots of `VNServer::addEvent`.
// A plain value; main thread only.

#include <string>
#include <string_view>

#include "net/VNObject.h"

namespace VNT {

class VNEvent {
  public:
    static constexpr std::string_view LOGIN = "LOGIN";
    static constexpr std::string_view LOGIN_ERROR = "LOGIN_ERROR";
    static constexpr std::string_view REGISTER = "REGISTER";
    static constexpr std::string_view REGISTER_ERROR = "REGISTER_ERROR";
    static constexpr std::string_view LOGOUT = "LOGOUT";
    static constexpr std::string_view CONNECTION = "CONNECTION";
    static constexpr std::string_view CONNECTION_LOST = "CONNECTION_LOST";
    static constexpr std::string_view CONNECTION_RETRY = "CONNECTION_RETRY";
    static constexpr std::string_view CONNECTION_RESUME = "CONNECTION_RESUME";
    static constexpr std::string_view PING_PONG = "PING_PONG";
    static constexpr std::string_view ROOM_JOIN = "ROOM_JOIN";
    static constexpr std::string_view ROOM_LEAVE = "ROOM_LEAVE";
    static constexpr std::string_view RESPONSE = "RESPONSE";

    // No command, an empty parameter object.
    VNEvent() = default;
    // `Data` parsed from `paramText` ({} when it is not a JSON object).
    explicit VNEvent(std::string_view paramText);
    VNEvent(std::string_view paramText, std::string rootText);
    // `Data` = `param` itself (no copy).
    VNEvent(std::string command, VNObject param, std::string rootText = {});

    const std::string& Command() const { return command_; }
    void setCommand(std::string command) { command_ = std::move(command); }
    const VNObject& Data() const { return param_; }
    VNObject& Data() { return param_; }
    const std::string& rootData() const { return rootData_; }

  private:
    std::string command_;
    VNObject param_;
    std::string rootData_;
};

}  // namespace VNT
