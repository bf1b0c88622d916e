/*
 * Copies offers and accounts field by field into JSON objects, with money passed through
 * moneyToFloat and enums written as their integer values, and turns durations into whole seconds.
 */
#include "server/game/Wire.h"

namespace server::game {

Json gameJson(const GameOffer& game) {
    Json g = Json::object();
    g["id"] = game.id;
    g["gameType"] = static_cast<int>(game.gameType);
    g["gameName"] = game.gameName;
    g["gameSubType"] = static_cast<int>(game.gameSubType);
    g["minAmount"] = moneyToFloat(game.minAmount);
    g["maxAmount"] = moneyToFloat(game.maxAmount);
    g["winAmount"] = moneyToFloat(game.winAmount);
    g["minPlayer"] = game.minPlayer;
    g["maxPlayer"] = game.maxPlayer;
    return g;
}

Json userJson(const Account& a, const std::string& token) {
    Json u = Json::object();
    u["id"] = a.id;
    u["email"] = a.email;
    u["emailVerify"] = a.emailVerify;
    u["social"] = Json::array();
    u["userName"] = a.userName;
    if (!token.empty()) u["token"] = token;
    u["fullName"] = a.fullName;
    u["mobileNo"] = a.mobileNo;
    u["mobileNoVerify"] = a.mobileVerify;
    u["image"] = a.image;
    u["deviceId"] = a.deviceId;
    u["loginStatus"] = true;
    u["blockStatus"] = a.blocked;
    u["bot"] = a.bot;
    u["totalAmount"] = moneyToFloat(a.chips);
    u["depositeAmount"] = moneyToFloat(a.deposit);
    u["diamondAmount"] = moneyToFloat(a.diamond);
    u["referralAmount"] = moneyToFloat(a.referral);
    u["cashAmount"] = moneyToFloat(a.cash);
    // The user name goes out under two keys, userName and USERNAME, so a change to one must be
    // made to the other.
    u["USERNAME"] = a.userName;
    return u;
}

int wholeSeconds(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms <= 0) return 0;
    // Adding 999 before the integer division rounds up: 1 ms gives 1000 / 1000 = 1, 1000 ms gives
    // 1999 / 1000 = 1, and 1001 ms gives 2.
    return static_cast<int>((ms + 999) / 1000);
}

}  // namespace server::game
