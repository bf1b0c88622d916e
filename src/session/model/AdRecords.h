#pragma once
// The records of in-house promotions (`AdTw`, `WelcomPopUpData`) and of the
// ad mediation settings (`WaterfallRes`, `Mediation`, `AdUnit`, outside the
// model namespace). Plain data; see RecordJson.h for the wire rules.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace Ludo::model {

// One promotion.
struct AdTw {
    enum class Action : int { URL_IN = 0, URL_OUT = 1, IAP = 2, MSG = 4 };

    std::string data;
    std::string img;
    std::string popImg;  // entries without one are not shown as pop-ups
    Action action = Action::URL_IN;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("data", self.data);
        v.field("img", self.img);
        v.field("popImg", self.popImg);
        v.field("action", self.action);
    }
    bool operator==(const AdTw&) const = default;
};

inline std::span<const EnumName<AdTw::Action>> enumerators(AdTw::Action) {
    using A = AdTw::Action;
    static constexpr std::array<EnumName<A>, 4> kNames{{
        {"URL_IN", A::URL_IN},
        {"URL_OUT", A::URL_OUT},
        {"IAP", A::IAP},
        {"MSG", A::MSG},
    }};
    return kNames;
}

struct WelcomPopUpData : Responce {
    std::vector<AdTw> data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        Responce::fields(self, v);
        v.field("data", self.data);
    }
    bool operator==(const WelcomPopUpData&) const = default;
};

// What a paid reward claim sends back: the reward, what the server paid and
// the player's chips after it.
struct RewardClaimData {
    std::string name;
    float amount = 0;
    float totalAmount = 0;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("name", self.name);
        v.field("amount", self.amount);
        v.field("totalAmount", self.totalAmount);
    }
    bool operator==(const RewardClaimData&) const = default;
};

}  // namespace Ludo::model

struct AdUnit {
    std::string id;
    std::string name;
    std::string type;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("name", self.name);
        v.field("type", self.type);
    }
    bool operator==(const AdUnit&) const = default;
};

struct Mediation {
    std::int32_t id = 0;
    std::string mediationName;
    std::string appId;
    std::map<std::string, AdUnit> adUnits;
    std::int32_t priority = 0;
    bool status = false;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("mediationName", self.mediationName);
        v.field("appId", self.appId);
        v.field("adUnits", self.adUnits);
        v.field("priority", self.priority);
        v.field("status", self.status);
    }
    bool operator==(const Mediation&) const = default;
};

// The ad mediation settings.
struct WaterfallRes {
    bool status = false;
    std::vector<Mediation> data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("status", self.status);
        v.field("data", self.data);
    }
    bool operator==(const WaterfallRes&) const = default;
};
