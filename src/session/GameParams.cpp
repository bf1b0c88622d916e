/*
 * Builds request parameters by putting typed values into a fresh VNObject and returning it by
 * value. Functions share no state and check nothing: empty texts and negative numbers go in as
 * given. The order of the Put calls is the order of the keys, so rearranging them changes what is
 * sent.
 */
#include "session/GameParams.h"

#include <string_view>

#include "session/ConstantsParam.h"

namespace LudoGame::GameParams {

namespace Param = Constants::Param;
using VNT::VNObject;

namespace {

constexpr std::string_view kGameId = "GAME_ID";
constexpr std::string_view kSupportMessage = "message";
constexpr std::int32_t kTurboSubType = 1;
// The two chat kinds share their key names and differ in this number under TYPE.
constexpr std::int32_t kTextChat = 0;
constexpr std::int32_t kEmojiChat = 1;

// Sends the enumerator's name rather than its number. The argument serves twice: its type selects
// the enumerator table and its value is then searched for. A value with no entry, say one cast
// from 99, becomes its number as text, "99".
std::string payTypeName(Ludo::model::InventoryPayType payType) {
    for (const auto& e : enumerators(payType)) {
        if (e.value == payType) return std::string(e.name);
    }
    return std::to_string(static_cast<int>(payType));
}

}  // namespace

VNObject gameList(GameListKind kind) {
    VNObject param;
    // Classic leaves the key out altogether instead of sending a 0.
    if (kind == GameListKind::Turbo) param.PutInt(Param::GAME_SUB_TYPE, kTurboSubType);
    return param;
}

VNObject game(std::int32_t gameId) {
    VNObject param;
    param.PutInt(kGameId, gameId);
    return param;
}

VNObject privateCode(const std::string& code) {
    VNObject param;
    param.PutUtfString(Param::CODE, code);
    return param;
}

VNObject room(const std::string& roomName) {
    VNObject param;
    param.PutUtfString(Param::ROOM_NAME, roomName);
    return param;
}

VNObject pinClick(const std::string& roomName, std::int32_t pinId) {
    // Starting from room() puts ROOM_NAME ahead of PIN_ID.
    VNObject param = room(roomName);
    param.PutInt(Param::PIN_ID, pinId);
    return param;
}

VNObject textChat(const std::string& to, const std::string& text, const std::string& roomName) {
    VNObject param;
    param.PutUtfString(Param::TO, to);
    param.PutInt(Param::TYPE, kTextChat);
    param.PutUtfString(Param::MESSAGE, text);
    param.PutUtfString(Param::ROOM_NAME, roomName);
    return param;
}

VNObject emojiChat(const std::string& to, const std::string& prefabId, double price,
                   Ludo::model::InventoryPayType payType, const std::string& roomName) {
    VNObject param;
    param.PutUtfString(Param::TO, to);
    param.PutInt(Param::TYPE, kEmojiChat);
    // The id of the emoji's prefab travels under the key that carries the typed text in textChat,
    // so a reader must look at TYPE before using it.
    param.PutUtfString(Param::MESSAGE, prefabId);
    param.PutDouble(Param::AMOUNT, price);
    param.PutUtfString(Param::payType, payTypeName(payType));
    param.PutUtfString(Param::ROOM_NAME, roomName);
    return param;
}

VNObject bonusClaim(std::int32_t bonusId) {
    VNObject param;
    param.PutInt(Param::id, bonusId);
    return param;
}

VNObject passwordChange(const std::string& oldPassword, const std::string& newPassword) {
    VNObject param;
    param.PutUtfString(Param::old_password, oldPassword);
    param.PutUtfString(Param::new_password, newPassword);
    return param;
}

VNObject profileUpdate(const std::string& fullName, const std::string& image) {
    VNObject param;
    param.PutUtfString(Param::FULL_NAME, fullName);
    param.PutUtfString(Param::IMAGE, image);
    return param;
}

VNObject supportChat(const std::string& text) {
    VNObject param;
    // This key is the local lower-case "message", not the Param::MESSAGE of the chat requests.
    param.PutUtfString(kSupportMessage, text);
    return param;
}

VNObject signUp(const std::string& email, const std::string& fullName, const std::string& deviceId,
                const std::string& refferId, const std::string& agentId) {
    VNObject param;
    // These five keys come first because the register call appends its own after them.
    param.PutUtfString(Param::EMAIL_ID, email);
    param.PutUtfString(Param::FULL_NAME, fullName);
    param.PutUtfString(Param::deviceId, deviceId);
    param.PutUtfString(Param::REFFER_ID, refferId);
    param.PutUtfString(Param::AGENT_ID, agentId);
    return param;
}

}  // namespace LudoGame::GameParams
