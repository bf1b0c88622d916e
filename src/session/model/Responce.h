#pragma once
// The shared base of the game server's replies, `Responce`, and the room
// category it carries. Records that extend it list its fields first.
// Plain data; see RecordJson.h for the wire rules.

#include <array>
#include <optional>
#include <span>
#include <string>

#include "session/model/RecordJson.h"

namespace Ludo::model {

enum class RoomCategory : int { normal = 0, privates = 1, tourna = 2 };

inline std::span<const EnumName<RoomCategory>> enumerators(RoomCategory) {
    static constexpr std::array<EnumName<RoomCategory>, 3> kNames{{
        {"normal", RoomCategory::normal},
        {"privates", RoomCategory::privates},
        {"tourna", RoomCategory::tourna},
    }};
    return kNames;
}

struct Responce {
    bool status = false;
    bool roomStatus = false;
    // Null when the reply has no message, as distinct from an empty one.
    std::optional<std::string> message;
    std::string reason;
    std::string ROOM_NAME;
    RoomCategory roomCategory = RoomCategory::normal;
    std::string createdBy;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("status", self.status);
        v.field("roomStatus", self.roomStatus);
        v.field("message", self.message);
        v.field("reason", self.reason);
        v.field("ROOM_NAME", self.ROOM_NAME);
        v.field("roomCategory", self.roomCategory);
        v.field("createdBy", self.createdBy);
    }
    bool operator==(const Responce&) const = default;
};

}  // namespace Ludo::model
