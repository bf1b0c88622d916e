#pragma once
// The common body of the web server's replies and the app settings with the
// game-server list. Plain data; see RecordJson.h for the wire rules.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace Ludo::model {

// The body of most web replies; `data` is read again into the operation's
// own record.
struct ApiBase {
    bool status = false;
    std::optional<std::string> message;
    std::int32_t code = 0;  // 403: the access token is no longer accepted
    Json data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("status", self.status);
        v.field("message", self.message);
        v.field("code", self.code);
        v.field("data", self.data);
    }
    bool operator==(const ApiBase&) const = default;
};

struct Server {
    std::string name;
    std::string host;
    std::int32_t tcp = 0;
    std::int32_t ws = 0;
    std::int32_t wss = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("name", self.name);
        v.field("host", self.host);
        v.field("tcp", self.tcp);
        v.field("ws", self.ws);
        v.field("wss", self.wss);
    }
    bool operator==(const Server&) const = default;
};

// Whether `server` is the game server: its name lower-cased is "ludo".
bool isGameServer(const Server& server);

struct Data {
    float minVersion = 0;
    float maxVersion = 0;
    std::optional<std::string> message;  // the maintenance notice
    std::string apkUrl;
    bool maintenance = false;
    std::vector<Server> servers;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("minVersion", self.minVersion);
        v.field("maxVersion", self.maxVersion);
        v.field("message", self.message);
        v.field("apkUrl", self.apkUrl);
        v.field("maintenance", self.maintenance);
        v.field("servers", self.servers);
    }
    bool operator==(const Data&) const = default;
};

struct GameSettingData : Responce {
    std::optional<Data> data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        Responce::fields(self, v);
        v.field("data", self.data);
    }
    bool operator==(const GameSettingData&) const = default;
};

// One of the player's recent matches as the web server lists them: the
// room, the game, when it ended (ms since 1970) and the match record as its
// JSON-lines text (fairplay/MatchRecord.h reads it).
struct RecentMatch {
    std::string roomName;
    std::int32_t gameId = 0;
    std::int64_t endedAt = 0;
    std::string record;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("roomName", self.roomName);
        v.field("gameId", self.gameId);
        v.field("endedAt", self.endedAt);
        v.field("record", self.record);
    }
    bool operator==(const RecentMatch&) const = default;
};

}  // namespace Ludo::model
