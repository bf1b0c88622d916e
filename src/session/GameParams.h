#pragma once
// The parameter objects of the game requests the app sends, built from typed
// values with their keys in the order the game server expects them.
//
// Screens build a request's parameters here and hand them to the matching
// `ServerManager` operation (which adds `JOIN_TYPE` where the request takes
// one). Values that come from preferences (the room name, the private-table
// code, the referral and agent codes) are read by the caller and passed in.
// Pure functions; main thread only, like the objects they make.

#include <cstdint>
#include <string>

#include "net/VNObject.h"
#include "session/model/StoreRecords.h"

namespace LudoGame::GameParams {

enum class GameListKind { Classic, Turbo };

// {} for the classic modes, {"GAME_SUB_TYPE":1} for turbo.
VNT::VNObject gameList(GameListKind kind);
// {"GAME_ID":id}: join, or create a private table for, the chosen game.
VNT::VNObject game(std::int32_t gameId);
// {"CODE":code}: join, leave or start a private table.
VNT::VNObject privateCode(const std::string& code);
// {"ROOM_NAME":roomName}: the dice tap and the player update.
VNT::VNObject room(const std::string& roomName);
// {"ROOM_NAME":roomName,"PIN_ID":pinId}
VNT::VNObject pinClick(const std::string& roomName, std::int32_t pinId);
// {"to":to,"type":0,"MESSAGE":text,"ROOM_NAME":roomName}
VNT::VNObject textChat(const std::string& to, const std::string& text, const std::string& roomName);
// {"to":to,"type":1,"MESSAGE":prefabId,"amount":price,"payType":name,
//  "ROOM_NAME":roomName}
VNT::VNObject emojiChat(const std::string& to, const std::string& prefabId, double price,
                        Ludo::model::InventoryPayType payType, const std::string& roomName);
// {"id":bonusId}
VNT::VNObject bonusClaim(std::int32_t bonusId);
// {"old_password":…,"new_password":…}
VNT::VNObject passwordChange(const std::string& oldPassword, const std::string& newPassword);
// {"fullName":…,"IMAGE":avatar picture name}
VNT::VNObject profileUpdate(const std::string& fullName, const std::string& image);
// {"message":text}
VNT::VNObject supportChat(const std::string& text);
// {"email":…,"fullName":…,"deviceId":…,"refferId":…,"agentId":…}; the
// client's register call adds the lobby, user name and password after these.
VNT::VNObject signUp(const std::string& email, const std::string& fullName,
                     const std::string& deviceId, const std::string& refferId,
                     const std::string& agentId);

}  // namespace LudoGame::GameParams
