/*
 * Ties the shop data to JSON: each struct's static `fields` pairs wire keys with members, and a
 * visitor passed to it reads, counts or writes them. A reply's records nest, so one read of
 * ShopProduct goes down through Datas into the pack lists, and InventoryData and InventoryBuy
 * reach Inventory the same way. The member initialisers are part of the wire behaviour, since they
 * are what a caller sees when a key is absent, null or of the wrong type. The key texts must match
 * the server's, whatever the members are called.
 */
#pragma once
// The store's records: inventory items (themes, dice, frames, avatars,
// emojis), owned items, the emoji list and the chip and diamond packs.
// Plain data; see RecordJson.h for the wire rules.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "session/model/DateTime.h"
#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace Ludo::model {

// The numbers are the written wire form, so existing ones must not be renumbered. A number is read
// without a check against the names: 9 becomes an InventoryType with no enumerator, so a switch
// over it needs a fallback.
enum class InventoryType : int { THEAM = 0, DICE = 1, FRAME = 2, AVATAR = 3, EMOJI = 4 };
enum class InventoryPayType : int { DIAMOND = 0, ADS = 1, IAP = 2, COIN = 3 };

// `readEnum` calls this with a dummy value whose type alone picks the overload. It is found
// through the enumeration's own namespace, so it has to stay in Ludo::model.
inline std::span<const EnumName<InventoryType>> enumerators(InventoryType) {
    using T = InventoryType;
    // Static storage keeps the array alive after the return; the span only points at it.
    static constexpr std::array<EnumName<T>, 5> kNames{{
        {"THEAM", T::THEAM},
        {"DICE", T::DICE},
        {"FRAME", T::FRAME},
        {"AVATAR", T::AVATAR},
        {"EMOJI", T::EMOJI},
    }};
    return kNames;
}

inline std::span<const EnumName<InventoryPayType>> enumerators(InventoryPayType) {
    using T = InventoryPayType;
    static constexpr std::array<EnumName<T>, 4> kNames{{
        {"DIAMOND", T::DIAMOND},
        {"ADS", T::ADS},
        {"IAP", T::IAP},
        {"COIN", T::COIN},
    }};
    return kNames;
}

// One shop item.
struct Inventory {
    std::int32_t id = 0;
    InventoryType type = InventoryType::THEAM;
    InventoryPayType payType = InventoryPayType::DIAMOND;
    std::string name;
    // Must arrive as a JSON number: the text "49.5" is a wrong type and leaves 0, the same as an
    // absent price.
    double amount = 0;  // the price
    std::string prefabId;
    std::string image;
    std::int32_t expireDays = 0;
    float minVersion = 0;
    float maxVersion = 0;

    // Self is deduced as const when writing and non-const when reading, which lets one list serve
    // both directions.
    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("type", self.type);
        v.field("payType", self.payType);
        v.field("name", self.name);
        v.field("amount", self.amount);
        v.field("prefabId", self.prefabId);
        v.field("image", self.image);
        v.field("expireDays", self.expireDays);
        v.field("minVersion", self.minVersion);
        v.field("maxVersion", self.maxVersion);
    }
    bool operator==(const Inventory&) const = default;
};

struct InventoryData {
    bool status = false;
    std::int32_t code = 0;
    // A null element becomes a default Inventory with id 0, while an element such as 5 makes the
    // whole list wrong and leaves `data` empty.
    std::vector<Inventory> data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("status", self.status);
        v.field("code", self.code);
        v.field("data", self.data);
    }
    bool operator==(const InventoryData&) const = default;
};

// An item the user owns.
struct InventoryBuy {
    std::int32_t id = 0;
    // Empty when the key is absent or null, but an empty JSON object gives a present item with
    // every default.
    std::optional<model::Inventory> inventory;
    // Text that does not parse as a date-time also leaves this empty, so empty alone does not
    // prove that no expiry was sent.
    std::optional<DateTime> expireAt;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("inventory", self.inventory);
        v.field("expireAt", self.expireAt);
    }
    bool operator==(const InventoryBuy&) const = default;
};

struct ChipShops {
    std::int32_t id = 0;
    std::string platform;
    bool status = false;
    // Read as a double and then narrowed; a number beyond float's range, such as 1e39, is refused
    // and leaves 0.
    float chips = 0;
    float price = 0;
    float mrp = 0;
    std::string platformProductId;  // the store's product id

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("platform", self.platform);
        v.field("status", self.status);
        v.field("chips", self.chips);
        v.field("price", self.price);
        v.field("mrp", self.mrp);
        v.field("platformProductId", self.platformProductId);
    }
    bool operator==(const ChipShops&) const = default;
};

struct DiamondShops {
    std::int32_t id = 0;
    std::string platform;
    bool status = false;
    float diamond = 0;
    float price = 0;
    float mrp = 0;
    std::string platformProductId;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("platform", self.platform);
        v.field("status", self.status);
        v.field("diamond", self.diamond);
        v.field("price", self.price);
        v.field("mrp", self.mrp);
        v.field("platformProductId", self.platformProductId);
    }
    bool operator==(const DiamondShops&) const = default;
};

struct Bonuss {
    std::int32_t id = 0;
    float cash = 0;
    std::string name;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("cash", self.cash);
        v.field("name", self.name);
    }
    bool operator==(const Bonuss&) const = default;
};

// The three lists are read independently: a wrong element in `chipShops` empties that list and
// leaves the other two as sent.
struct Datas {
    std::vector<ChipShops> chipShops;
    std::vector<DiamondShops> diamondShops;
    std::vector<Bonuss> bonus;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("chipShops", self.chipShops);
        v.field("diamondShops", self.diamondShops);
        v.field("bonus", self.bonus);
    }
    bool operator==(const Datas&) const = default;
};

struct ShopProduct : Responce {
    // Tells a reply without data from one whose data holds three empty lists.
    std::optional<Datas> data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        // This `fields` hides the base's, so without the explicit call `status`, `message` and the
        // other shared keys would be neither read nor written.
        Responce::fields(self, v);
        v.field("data", self.data);
    }
    bool operator==(const ShopProduct&) const = default;
};

}  // namespace Ludo::model

// One emoji of the emoji list (a record outside the model namespace).
struct Emoji {
    std::int32_t id = 0;
    // The enumeration's names are still found from outside the namespace, because the lookup
    // follows the type of the value.
    Ludo::model::InventoryPayType payType = Ludo::model::InventoryPayType::DIAMOND;
    std::string name;
    double amount = 0;  // a decimal price; held as a double
    std::string prefabId;
    std::string image;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("payType", self.payType);
        v.field("name", self.name);
        v.field("amount", self.amount);
        v.field("prefabId", self.prefabId);
        v.field("image", self.image);
    }
    bool operator==(const Emoji&) const = default;
};
