/*
 * Gives the account data as plain structs whose static fields template hands each member, paired
 * with its wire name, to a visitor supplied by the caller. Self is deduced, so the same list
 * serves a const record being read from and a mutable one being filled. Records nest: a User owns
 * its Social entries and, through Box, the user who referred them, while a ChatModel holds up to
 * two whole users by value. Equality is defaulted, so it compares the nested records in depth too.
 */
#pragma once
// The account records: the user with their linked social accounts, the
// reply of the profile picture upload and the support chat's message.
// Plain data; see RecordJson.h for the wire rules.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "session/model/Box.h"
#include "session/model/DateTime.h"
#include "session/model/RecordJson.h"

namespace Ludo::model {

struct Social {
    enum class SocialType : int { NORMAL = 0, GOOGLE = 1, FACEBOOK = 2, GUEST = 3 };

    std::string socialId;
    SocialType socialType = SocialType::NORMAL;
    std::string accessToken;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("socialId", self.socialId);
        v.field("socialType", self.socialType);
        v.field("accessToken", self.accessToken);
    }
    bool operator==(const Social&) const = default;
};

// The argument only selects the overload by its enum type; its value is ignored. A new SocialType
// needs a row here, and the array size must grow with it or the initializer does not compile.
inline std::span<const EnumName<Social::SocialType>> enumerators(Social::SocialType) {
    using S = Social::SocialType;
    // Static storage keeps the returned span valid after the call; a plain local array would be
    // gone by then.
    static constexpr std::array<EnumName<S>, 4> kNames{{
        {"NORMAL", S::NORMAL},
        {"GOOGLE", S::GOOGLE},
        {"FACEBOOK", S::FACEBOOK},
        {"GUEST", S::GUEST},
    }};
    return kNames;
}

struct User {
    // A Box rather than std::optional, because User is still incomplete here and optional needs
    // the full type. Copying a user copies the whole chain of referrers.
    Box<User> refferBy;  // the referring user, when any
    std::int32_t id = 0;
    std::string email;
    bool emailVerify = false;
    std::vector<Social> social;
    std::string userName;
    std::string password;
    std::string token;  // the access token: a credential, never logged
    std::string fullName;
    std::string mobileNo;
    bool mobileNoVerify = false;
    std::string image;
    std::string gender;
    std::string nationality;
    std::string livingCountry;
    std::string deviceId;
    std::string deviceType;
    std::string ipAddress;
    bool loginStatus = false;
    bool blockStatus = false;
    bool bot = false;
    // A float holds every whole number only up to 16,777,216: 16,777,217 is stored as 16,777,216.
    // Equality on these amounts is exact, with no tolerance.
    float totalAmount = 0;
    float depositeAmount = 0;
    float diamondAmount = 0;
    float referralAmount = 0;
    float cashAmount = 0;
    // Differs from userName only in case. findField prefers an exact key, so the two stay apart
    // when both keys are present; with only one of them, a lookup of either name finds it.
    std::string USERNAME;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        // The key keeps the spelling of the wire. Lookup forgives case but not spelling, so a
        // corrected key would no longer match.
        v.field("refferBy", self.refferBy);
        v.field("id", self.id);
        v.field("email", self.email);
        v.field("emailVerify", self.emailVerify);
        v.field("social", self.social);
        v.field("userName", self.userName);
        v.field("password", self.password);
        v.field("token", self.token);
        v.field("fullName", self.fullName);
        v.field("mobileNo", self.mobileNo);
        v.field("mobileNoVerify", self.mobileNoVerify);
        v.field("image", self.image);
        v.field("gender", self.gender);
        v.field("nationality", self.nationality);
        v.field("livingCountry", self.livingCountry);
        v.field("deviceId", self.deviceId);
        v.field("deviceType", self.deviceType);
        v.field("ipAddress", self.ipAddress);
        v.field("loginStatus", self.loginStatus);
        v.field("blockStatus", self.blockStatus);
        v.field("bot", self.bot);
        v.field("totalAmount", self.totalAmount);
        v.field("depositeAmount", self.depositeAmount);
        v.field("diamondAmount", self.diamondAmount);
        v.field("referralAmount", self.referralAmount);
        v.field("cashAmount", self.cashAmount);
        v.field("USERNAME", self.USERNAME);
    }
    bool operator==(const User&) const = default;
};

struct UploadImageData {
    bool status = false;
    // An empty optional means no message and stays distinct from an empty text.
    std::optional<std::string> message;
    std::string data;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("status", self.status);
        v.field("message", self.message);
        v.field("data", self.data);
    }
    bool operator==(const UploadImageData&) const = default;
};

// One message of the support chat.
struct ChatModel {
    std::int32_t id = 0;
    std::string message;
    // User is complete at this point, so an optional can hold it inline and no Box is needed.
    std::optional<User> fromUser;
    std::optional<User> toUser;
    bool isRead = false;
    bool support = false;
    std::optional<DateTime> createdAt;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("message", self.message);
        v.field("fromUser", self.fromUser);
        v.field("toUser", self.toUser);
        v.field("isRead", self.isRead);
        v.field("support", self.support);
        v.field("createdAt", self.createdAt);
    }
    bool operator==(const ChatModel&) const = default;
};

}  // namespace Ludo::model
