#pragma once
// Amounts of rupees as people and the app write them: whole hundredths of a
// rupee (`Money`) read from plain decimal text ("200", "12.5", "99.99"; no
// sign, exponent, grouping or blanks, at most two decimals and nine digits
// before the point) and written back the same way ("200", "12.50"). Any
// thread.

#include <optional>
#include <string>
#include <string_view>

#include "server/common/AccountStore.h"

namespace server::web {

std::optional<Money> parseRupees(std::string_view text);
std::string rupeeText(Money amount);

}  // namespace server::web
