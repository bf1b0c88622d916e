// The withdrawal endpoints of WebApi: the list of a player's requests, a new
// request and its cancellation. A request needs an approved PAN card and
// bank account, at least `minWithdrawal` rupees and at most the winnings
// (`cash`); its amount is held until it is paid, or given back when it is
// cancelled or rejected (WithdrawalStore).

#include <algorithm>
#include <charconv>

#include "server/common/SupportChatStore.h"
#include "server/web/ApiReplies.h"
#include "server/web/Rupees.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

// Answers the three withdrawal calls, each under mutex_ and after authorize has resolved the
// player's token. makeWithdraw checks the amount, then the two KYC approvals, then the winnings,
// and leaves the holding of the money to withdrawals_. Refusals of the store are passed on in its
// own words. Replies show a request through withdrawJson, which turns hundredths into a plain
// number, so 25050 is sent as 250.5.
Json withdrawJson(const Withdrawal& w) {
    Json j = Json::object();
    j["id"] = w.id;
    j["amount"] = static_cast<double>(w.amount) / 100.0;
    j["status"] = w.status;
    j["createdAt"] = isoTime(w.createdAt);
    j["remark"] = w.remark;
    return j;
}

// The whole text must be a number that fits an int. "12x", an empty text and an overflow all give
// the fallback, even though from_chars has already read the 12.
int pageNumber(const std::string* text, int fallback) {
    if (!text) return fallback;
    int value = fallback;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size()) return fallback;
    return value;
}

// Returns a view into the caller's text, so it is valid only as long as that text is.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

Json WebApi::withdrawList(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    // A negative page becomes 0, the same as a missing one.
    const int page = std::max(pageNumber(findParam(params, "p"), 0), 0);
    // A missing size means 20; 0 becomes 1 and 500 becomes 100, which bounds the work of one call.
    const int size = std::clamp(pageNumber(findParam(params, "n"), 20), 1, 100);
    Json list = Json::array();
    for (const auto& w : withdrawals_.listOf(account->id, page, size))
        list.push_back(withdrawJson(w));
    return success(std::move(list));
}

Json WebApi::makeWithdraw(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    const std::string* amountText = findParam(params, "amount");
    // `typed` points into params, which outlives this call.
    const std::string_view typed = amountText ? trimmed(*amountText) : std::string_view();
    if (typed.empty()) return refusal(400, "Please enter amount!");
    const auto amount = parseRupees(typed);
    if (!amount) return refusal(400, "Please enter the amount as a number, like 250 or 250.50.");
    // Zero and negative amounts can parse well, so they need a test of their own, whatever the
    // configured minimum is.
    if (*amount <= 0) return refusal(400, "Please enter amount!");
    // The setting is in whole rupees; it is converted so that both sides of the comparison are
    // Money.
    const Money least = moneyFromUnits(settings_.minWithdrawal);
    if (*amount < least)
        return refusal(400, "Please enter minimum \u20b9" + rupeeText(least) + "!");
    if (!kyc_.approved(account->id, KycKind::Pan))
        return refusal(400, "Please complete your KYC first: your PAN card is not approved yet.");
    if (!kyc_.approved(account->id, KycKind::Bank))
        return refusal(400,
                       "Please complete your KYC first: your bank account is not approved yet.");
    // Equality passes, so a player can withdraw the full winnings.
    if (*amount > account->cash)
        return refusal(400, "You can withdraw at most your winnings of \u20b9" +
                                rupeeText(account->cash) + ".");
    // The store has the last word, as it may still refuse a request that passed the checks above.
    auto made = withdrawals_.request(account->id, *amount);
    if (!made) return refusal(400, made.error());
    return success(withdrawJson(*made), "Your withdrawal request of \u20b9" + rupeeText(*amount) +
                                            " has been received.");
}

Json WebApi::cancelWithdraw(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    const std::string* idText = findParam(params, "id");
    // A missing id and an unreadable one end in the same refusal.
    const auto id = idText ? parseId(*idText) : std::nullopt;
    if (!id) return refusal(400, "This request does not exist.");
    // The account id goes along, so that the store can match the request to its owner.
    auto cancelled = withdrawals_.cancel(account->id, *id);
    if (!cancelled) return refusal(400, cancelled.error());
    return success(withdrawJson(*cancelled), "Your withdrawal request has been cancelled.");
}

}  // namespace server::web
