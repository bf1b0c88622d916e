#pragma once
// A withdrawal request of the wallet (namespace `ludo`). Plain data; see
// RecordJson.h for the wire rules.

#include <cstdint>
#include <string>

#include "session/model/RecordJson.h"

namespace ludo {

// One withdrawal request.
struct WithdrawModel {
    std::int32_t id = 0;
    double amount = 0;
    std::string status;
    std::string createdAt;  // as the server sends it
    std::string remark;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v.field("id", self.id);
        v.field("amount", self.amount);
        v.field("status", self.status);
        v.field("createdAt", self.createdAt);
        v.field("remark", self.remark);
    }
    bool operator==(const WithdrawModel&) const = default;
};

}  // namespace ludo
