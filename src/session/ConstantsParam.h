/*
 * Gives compile-time names to the key texts used in messages and forms, so that a sender and a
 * reader share one spelling. The constants are independent and need no set-up; their views refer
 * to string literals, which live for the whole run. Letter case is significant: several pairs
 * differ in case alone and are separate keys. Changing a text on the right changes what goes over
 * the wire, whereas renaming a constant affects only the code that uses it.
 */
#pragma once
// The parameter keys of game-server messages and of several web forms: the
// field name on the left, the key text on the wire on the right. Several
// texts differ from their names (`FULL_NAME` is "fullName", `AMOUNT` is
// "amount", `userNam` is "user.userName"); they are kept letter for letter.

#include <string_view>

namespace LudoGame::Constants::Param {

inline constexpr std::string_view GAME_SUB_TYPE = "GAME_SUB_TYPE";
// A different key from "userName" further down; a value stored under one is not found under the
// other.
inline constexpr std::string_view USERNAME = "USERNAME";
inline constexpr std::string_view FULL_NAME = "fullName";
inline constexpr std::string_view EMAIL_ID = "email";
inline constexpr std::string_view PASSWORD = "PASSWORD";
inline constexpr std::string_view AGENT_ID = "agentId";
// The doubled "f" is part of the key text, so correcting the spelling here would produce another
// key.
inline constexpr std::string_view REFFER_ID = "refferId";
inline constexpr std::string_view GENDER = "GENDER";
inline constexpr std::string_view SOCIAL_ID = "SOCIAL_ID";
inline constexpr std::string_view LOGIN_TYPE = "LOGIN_TYPE";
inline constexpr std::string_view USER_NATIONALITY = "USER_NATIONALITY";
inline constexpr std::string_view USER_LIVING_COUNTRY = "USER_LIVING_COUNTRY";
// Separate from `deviceId` below, whose text is "deviceId".
inline constexpr std::string_view DEVICE_ID = "DEVICE_ID";
inline constexpr std::string_view DEVICE_TYPE = "DEVICE_TYPE";
inline constexpr std::string_view MOBILE_NO = "MOBILE_NO";
inline constexpr std::string_view IMAGE = "IMAGE";
// The upper-case password pair and the lower-case `old_password` and `new_password` are four
// distinct keys, so choose by the message or form being filled.
inline constexpr std::string_view OLD_PASSWORD = "OLD_PASSWORD";
inline constexpr std::string_view NEW_PASSWORD = "NEW_PASSWORD";
inline constexpr std::string_view NAME = "NAME";
inline constexpr std::string_view SIZE = "SIZE";
inline constexpr std::string_view DATA = "DATA";
// The same text also serves as a preference key in `Constants::PKeys`. The two are defined
// independently, and changing one does not move the other.
inline constexpr std::string_view ROOM_NAME = "ROOM_NAME";
inline constexpr std::string_view DICE = "DICE";
inline constexpr std::string_view PIN_ID = "PIN_ID";
inline constexpr std::string_view BYTE_PIN = "BYTE_PIN";
inline constexpr std::string_view PIN_POS = "PIN_POS";

inline constexpr std::string_view rooms = "rooms";
inline constexpr std::string_view accessToken = "accessToken";
inline constexpr std::string_view id = "id";
inline constexpr std::string_view receipt = "receipt";
inline constexpr std::string_view packageName = "packageName";
inline constexpr std::string_view platform = "platform";
// Not interchangeable with `IMAGE`, whose text is all capitals.
inline constexpr std::string_view image = "image";
inline constexpr std::string_view socialId = "socialId";
inline constexpr std::string_view socialType = "socialType";
inline constexpr std::string_view old_password = "old_password";
inline constexpr std::string_view new_password = "new_password";
inline constexpr std::string_view CODE = "CODE";
inline constexpr std::string_view MESSAGE = "MESSAGE";
inline constexpr std::string_view AMOUNT = "amount";
inline constexpr std::string_view payType = "payType";
// Like `AMOUNT` and `TO`, this has an upper-case name but a lower-case text, so the wire form
// cannot be inferred from the name.
inline constexpr std::string_view TYPE = "type";
inline constexpr std::string_view TO = "to";
inline constexpr std::string_view userName = "userName";
inline constexpr std::string_view minAmount = "minAmount";
inline constexpr std::string_view appName = "appName";
inline constexpr std::string_view versionCode = "versionCode";
inline constexpr std::string_view versionName = "versionName";
inline constexpr std::string_view androidVersion = "androidVersion";
inline constexpr std::string_view phoneModel = "phoneModel";
inline constexpr std::string_view deviceId = "deviceId";
inline constexpr std::string_view referrerUrl = "referrerUrl";
inline constexpr std::string_view referrerClickTime = "referrerClickTime";
inline constexpr std::string_view appInstallTime = "appInstallTime";
inline constexpr std::string_view instantExperienceLaunched = "instantExperienceLaunched";
inline constexpr std::string_view token = "token";
// The dot belongs to one flat text; nothing here splits it into an object and a field.
inline constexpr std::string_view userNam = "user.userName";

}  // namespace LudoGame::Constants::Param
