/*
 * Gives the game server's payloads as value structs, each with a static fields template that names
 * its members for a visitor. Player with its Pin list and Game are the building blocks, which the
 * turn, result and room records embed singly or in lists. Records derived from Responce visit the
 * base fields first and then their own. Upper-case member names match the wire keys, and several
 * of them differ from a type name only in case, so names need care here.
 */
#pragma once
// The records of the game server's match, room, chat, private-table and
// daily-bonus commands. Plain data; see RecordJson.h for the wire rules.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace Ludo::model {

struct Pin {
    std::int32_t id = 0;
    // The default 0 is not the yard, so a pin that should start there must be given -1 explicitly.
    std::int32_t currentPosition = 0;  // -1: still in the yard
    bool moveble = false;              // may move with the current dice

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("currentPosition", self.currentPosition);
        // The odd spelling is the wire key. Changing the member name is harmless, changing the
        // string breaks the match.
        v.field("moveble", self.moveble);
    }
    bool operator==(const Pin&) const = default;
};

struct Player {
    // The values are written out so that reordering the lines cannot change the numbers behind the
    // names.
    enum class Status : int {
        ACTIVE = 0,
        DISCONNECT = 1,
        LEAVE = 2,
        WINNER = 3,
        LOSS = 4,
        CANCEL = 5
    };

    std::string userName;
    std::string name;
    // A float, so whole amounts above 16,777,216 may be rounded, and equality has no tolerance.
    float chips = 0;
    std::string image;  // a web address or a built-in avatar's name
    std::int32_t level = 0;
    std::int32_t noOfSkipTurn = 0;
    std::int32_t pos = 0;
    std::int32_t winPos = 0;
    float winAmount = 0;
    Status status = Status::ACTIVE;
    // Owned by value: copying a player copies the pins, and a change to the copy does not reach
    // the original.
    std::vector<Pin> pins;
    // Sixteen bits wide, so it holds -32,768 to 32,767, unlike the other counters here.
    std::int16_t score = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("userName", self.userName);
        v.field("name", self.name);
        v.field("chips", self.chips);
        v.field("image", self.image);
        v.field("level", self.level);
        v.field("noOfSkipTurn", self.noOfSkipTurn);
        v.field("pos", self.pos);
        v.field("winPos", self.winPos);
        v.field("winAmount", self.winAmount);
        v.field("status", self.status);
        v.field("pins", self.pins);
        v.field("score", self.score);
    }
    bool operator==(const Player&) const = default;
};

// The unnamed argument picks this overload among the enumerators functions by type; the caller may
// pass any Status value.
inline std::span<const EnumName<Player::Status>> enumerators(Player::Status) {
    using S = Player::Status;
    // Must be static, because the span handed out refers to this array and not to a copy of it.
    static constexpr std::array<EnumName<S>, 6> kNames{{
        {"ACTIVE", S::ACTIVE},
        {"DISCONNECT", S::DISCONNECT},
        {"LEAVE", S::LEAVE},
        {"WINNER", S::WINNER},
        {"LOSS", S::LOSS},
        {"CANCEL", S::CANCEL},
    }};
    return kNames;
}

struct Game {
    enum class GameType : int { CASH = 0, FUN = 1 };
    enum class GameSubType : int {
        CLASSIC = 0,
        TURBO = 1,
        C1 = 2,
        C2 = 3,
        C3 = 4,
        BITE = 5,
        CLASSIC1 = 6
    };

    std::int32_t id = 0;
    GameType gameType = GameType::CASH;
    std::string gameName;
    // Stored as a plain number, so a value outside 0 to 6 can be kept as well. Comparing it with a
    // GameSubType needs a cast, for example 1 against TURBO.
    std::int32_t gameSubType = 0;  // a GameSubType value
    float minAmount = 0;           // the entry fee
    float maxAmount = 0;
    float winAmount = 0;
    std::int32_t minPlayer = 0;
    std::int32_t maxPlayer = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("gameType", self.gameType);
        v.field("gameName", self.gameName);
        v.field("gameSubType", self.gameSubType);
        v.field("minAmount", self.minAmount);
        v.field("maxAmount", self.maxAmount);
        v.field("winAmount", self.winAmount);
        v.field("minPlayer", self.minPlayer);
        v.field("maxPlayer", self.maxPlayer);
    }
    bool operator==(const Game&) const = default;
};

inline std::span<const EnumName<Game::GameType>> enumerators(Game::GameType) {
    static constexpr std::array<EnumName<Game::GameType>, 2> kNames{{
        {"CASH", Game::GameType::CASH},
        {"FUN", Game::GameType::FUN},
    }};
    return kNames;
}

// Names the sub-types for code that works with the enum. The gameSubType member is an int32, so
// visiting a Game does not select this overload.
inline std::span<const EnumName<Game::GameSubType>> enumerators(Game::GameSubType) {
    using S = Game::GameSubType;
    static constexpr std::array<EnumName<S>, 7> kNames{{
        {"CLASSIC", S::CLASSIC},
        {"TURBO", S::TURBO},
        {"C1", S::C1},
        {"C2", S::C2},
        {"C3", S::C3},
        {"BITE", S::BITE},
        {"CLASSIC1", S::CLASSIC1},
    }};
    return kNames;
}

// The game summary of a private table.
struct GAME {
    // A separate type from Game::GameType although names and numbers agree. The two do not compare
    // or convert without a cast, and a change to one must be repeated in the other.
    enum class GameType : int { CASH = 0, FUN = 1 };

    GameType gameType = GameType::CASH;
    float minAmount = 0;  // the entry fee

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("gameType", self.gameType);
        v.field("minAmount", self.minAmount);
    }
    bool operator==(const GAME&) const = default;
};

// Needed beside the overload for Game::GameType, since the two enums are unrelated types to the
// compiler.
inline std::span<const EnumName<GAME::GameType>> enumerators(GAME::GameType) {
    static constexpr std::array<EnumName<GAME::GameType>, 2> kNames{{
        {"CASH", GAME::GameType::CASH},
        {"FUN", GAME::GameType::FUN},
    }};
    return kNames;
}

struct GameListResponse {
    // The element type is Game, while the member is called GAME. Inside this struct the member
    // hides the struct GAME of the namespace.
    std::vector<Game> GAME;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("GAME", self.GAME);
    }
    bool operator==(const GameListResponse&) const = default;
};

struct GamePlayer : Responce {
    using RoomCategory = model::RoomCategory;

    std::vector<Player> PLAYER;
    // Holds a full Game, not the short GAME summary. It is empty when no game was given, so test
    // it before reading limits or fees.
    std::optional<Game> GAME;
    std::int32_t GAME_MAX_TIME = 0;
    std::int32_t GAME_CURRENT_TIME = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        // Visits the inherited fields under the same Self. Without this call they would be left
        // out of the record without any error.
        Responce::fields(self, v);
        v.field("PLAYER", self.PLAYER);
        v.field("GAME", self.GAME);
        v.field("GAME_MAX_TIME", self.GAME_MAX_TIME);
        v.field("GAME_CURRENT_TIME", self.GAME_CURRENT_TIME);
    }
    // The defaulted comparison covers the Responce base as well as the members below it.
    bool operator==(const GamePlayer&) const = default;
};

struct WinnerPlayer : Responce {
    // The order of the list counts in comparisons: the same players in another order make an
    // unequal record.
    std::vector<Player> PLAYER;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        Responce::fields(self, v);
        v.field("PLAYER", self.PLAYER);
    }
    bool operator==(const WinnerPlayer&) const = default;
};

// The waiting countdown: its length and its elapsed part, in seconds.
struct GameWatingData {
    // With a length of 30 and 12 elapsed, 18 seconds remain. Nothing here keeps CURRENT_TIME at or
    // below MAX_TIME, so code that subtracts must allow for a negative result.
    std::int32_t MAX_TIME = 0;
    std::int32_t CURRENT_TIME = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("MAX_TIME", self.MAX_TIME);
        v.field("CURRENT_TIME", self.CURRENT_TIME);
    }
    bool operator==(const GameWatingData&) const = default;
};

struct DiceTrunData {
    // Reading through an empty optional is undefined behaviour, so check it before taking the
    // player's name or pins.
    std::optional<Player> PLAYER;  // whose turn it is
    std::int32_t MAX_TIME = 0;
    std::int32_t CURRENT_TIME = 0;
    // Tells a missing message, which is empty, from one that is present but blank.
    std::optional<std::string> message;
    std::int32_t DICE = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("PLAYER", self.PLAYER);
        v.field("MAX_TIME", self.MAX_TIME);
        v.field("CURRENT_TIME", self.CURRENT_TIME);
        v.field("message", self.message);
        v.field("DICE", self.DICE);
    }
    bool operator==(const DiceTrunData&) const = default;
};

struct PinTrunData {
    std::optional<Player> PLAYER;  // who must now move a pin

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("PLAYER", self.PLAYER);
    }
    bool operator==(const PinTrunData&) const = default;
};

struct PinClickResponceData {
    std::optional<Player> PLAYER;
    bool status = false;
    // These three numbers start at 0, so a 0 may have been received or never set; the record does
    // not tell which.
    std::int32_t PIN_ID = 0;
    std::int32_t BYTE_PIN = 0;
    std::int32_t PIN_POS = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("PLAYER", self.PLAYER);
        v.field("status", self.status);
        v.field("PIN_ID", self.PIN_ID);
        v.field("BYTE_PIN", self.BYTE_PIN);
        v.field("PIN_POS", self.PIN_POS);
    }
    bool operator==(const PinClickResponceData&) const = default;
};

struct ChatData {
    enum class Type : int { CHAT = 0, EMOJI = 1 };

    // The meaning depends on type, so look at type before showing this as text.
    std::string MESSAGE;  // the chat text, or the emoji's prefabId
    std::string from;
    std::string to;
    // An unset type counts as CHAT, which means MESSAGE is then taken as plain text.
    Type type = Type::CHAT;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("MESSAGE", self.MESSAGE);
        v.field("from", self.from);
        v.field("to", self.to);
        v.field("type", self.type);
    }
    bool operator==(const ChatData&) const = default;
};

// A new message type needs a row and a larger array size here, besides the enumerator itself.
inline std::span<const EnumName<ChatData::Type>> enumerators(ChatData::Type) {
    static constexpr std::array<EnumName<ChatData::Type>, 2> kNames{{
        {"CHAT", ChatData::Type::CHAT},
        {"EMOJI", ChatData::Type::EMOJI},
    }};
    return kNames;
}

struct ReconnectGame {
    // May be empty, so check it before taking the first room.
    std::vector<std::string> rooms;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("rooms", self.rooms);
    }
    bool operator==(const ReconnectGame&) const = default;
};

struct PrivateJoinData {
    bool status = false;
    std::string CODE;
    std::optional<std::string> message;
    std::string createdBy;
    // The qualified name is required: the member is also called GAME, and the plain name would
    // change its meaning within the struct. This is the short summary with type and entry fee, not
    // a full Game.
    std::optional<model::GAME> GAME;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        // The visitor sees the fields in this order, which need not be the order of the members.
        v.field("status", self.status);
        v.field("CODE", self.CODE);
        v.field("message", self.message);
        v.field("createdBy", self.createdBy);
        v.field("GAME", self.GAME);
    }
    bool operator==(const PrivateJoinData&) const = default;
};

struct PrivatePlayer {
    std::string image;
    std::string fullName;
    std::string userName;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("image", self.image);
        v.field("fullName", self.fullName);
        v.field("userName", self.userName);
    }
    bool operator==(const PrivatePlayer&) const = default;
};

// Adds the players to the common reply fields of Responce. PrivatePlayer is a smaller type than
// Player, with no chips, status or pins, so the two lists are not interchangeable.
struct PrivatePlayerList : Responce {
    std::vector<PrivatePlayer> PLAYER;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        Responce::fields(self, v);
        v.field("PLAYER", self.PLAYER);
    }
    bool operator==(const PrivatePlayerList&) const = default;
};

struct Bonus {
    std::string name;
    std::int32_t id = 0;
    // Single precision, so 0.1 is held only approximately; compare against such literals as
    // floats.
    float cash = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("name", self.name);
        v.field("id", self.id);
        v.field("cash", self.cash);
    }
    bool operator==(const Bonus&) const = default;
};

struct BonusResponce {
    std::vector<Bonus> list;
    bool dailyBonus = false;
    // Starts at 0 when unset. Nothing here ties it to the size of list, so check the range before
    // using it as an index.
    std::int32_t day = 0;  // the day of the bonus cycle

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("list", self.list);
        v.field("dailyBonus", self.dailyBonus);
        v.field("day", self.day);
    }
    bool operator==(const BonusResponce&) const = default;
};

}  // namespace Ludo::model
