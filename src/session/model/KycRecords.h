/*
 * Holds the documents a player hands in for identity checks, as value structs that list their
 * members once in a static fields template for a visitor to walk. IdCardDetail and BankDetail are
 * the filled-in entries; each may point to its kind of card or its bank through an embedded IdCard
 * or Bank, and both carry a KycStatus with a remark. The enumerators overload supplies the names
 * of that status.
 */
#pragma once
// The KYC records: identity cards and bank accounts with their review
// state. Plain data; see RecordJson.h for the wire rules.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "session/model/RecordJson.h"

namespace Ludo::model {

// The review state of a KYC document (the KYC screen's `Status`).
enum class KycStatus : int { Pending = 0, Decline = 1, Approved = 2 };

// Chosen by argument type alone, so the value passed does not matter. The names are spelled as on
// the wire, and a new status needs its own row.
inline std::span<const EnumName<KycStatus>> enumerators(KycStatus) {
    static constexpr std::array<EnumName<KycStatus>, 3> kNames{{
        {"Pending", KycStatus::Pending},
        {"Decline", KycStatus::Decline},
        {"Approved", KycStatus::Approved},
    }};
    return kNames;
}

struct IdCard {
    std::int32_t id = 0;
    std::string cardName;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("cardName", self.cardName);
    }
    bool operator==(const IdCard&) const = default;
};

struct IdCardDetail {
    std::int32_t id = 0;
    // Empty when no card kind is known, which differs from an IdCard with id 0 and an empty name.
    // Test it before use.
    std::optional<model::IdCard> idCard;
    std::string image;
    std::string nameOnId;
    // Kept as text, so this record does not check that it is a valid date.
    std::string dobOnId;
    // A string and not a number, so leading zeros and letters survive.
    std::string number;
    // A record starts as Pending, so one whose status was never set cannot pass for Approved.
    KycStatus status = KycStatus::Pending;
    std::string remark;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("idCard", self.idCard);
        v.field("image", self.image);
        v.field("nameOnId", self.nameOnId);
        v.field("dobOnId", self.dobOnId);
        v.field("number", self.number);
        v.field("status", self.status);
        v.field("remark", self.remark);
    }
    bool operator==(const IdCardDetail&) const = default;
};

struct Bank {
    std::int32_t id = 0;
    std::string bankName;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("bankName", self.bankName);
    }
    bool operator==(const Bank&) const = default;
};

struct BankDetail {
    std::int32_t id = 0;
    // Empty when no bank is attached; the account's own fields below can still be filled.
    std::optional<model::Bank> bank;
    KycStatus status = KycStatus::Pending;
    std::string branchName;
    std::string acHolderName;
    // Text for the same reason as a card number: "0012" would become 12 as an integer.
    std::string accountNumber;
    std::string ifsc;
    std::string image;
    std::string remark;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("bank", self.bank);
        v.field("status", self.status);
        v.field("branchName", self.branchName);
        v.field("acHolderName", self.acHolderName);
        v.field("accountNumber", self.accountNumber);
        v.field("ifsc", self.ifsc);
        v.field("image", self.image);
        v.field("remark", self.remark);
    }
    // Compares the embedded bank too: two empty ones are equal, an empty and a filled one are not.
    bool operator==(const BankDetail&) const = default;
};

}  // namespace Ludo::model
