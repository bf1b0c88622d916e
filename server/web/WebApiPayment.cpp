// The local payment provider of WebApi: pages for the app's web view, which
// know the player by the "ua" cookie (the app's access token). The amount
// page offers a test payment method and makes an order (within
// `minDeposit`..`maxDeposit`); the bank step confirms or declines it; the
// outcome page sends the web view on to the app's scheme. A confirmed order
// credits the deposit once (DepositOrders). Forms are posted and answered
// with a redirect, so that a reload repeats nothing.

#include "server/web/Rupees.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

constexpr std::string_view kUnknownPlayer =
    "We could not tell who you are. Please close this page, sign in to the app again and try "
    "once more.";

PageReply unknownPlayer() {
    return paymentProblem(401, "Please sign in", kUnknownPlayer);
}

PageReply notYours() {
    return paymentProblem(404, "Order not found",
                          "This order does not exist or is not yours. Please close this page.");
}

// Order ids are ours: "ord-" and lower-case hex.
bool plausibleOrderId(std::string_view id) {
    if (id.size() < 5 || id.size() > 40 || id.substr(0, 4) != "ord-") return false;
    for (const char c : id.substr(4))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The pages name each other relatively ("payment/bank/<id>" from
// "payment/cashfree/<amount>"), so that they work under any base address.
std::string bankPath(std::string_view orderId) {
    return "../bank/" + std::string(orderId);
}
std::string outcomePath(std::string_view orderId) {
    return "../result/" + std::string(orderId);
}

}  // namespace

std::optional<Account> WebApi::cookiePlayer(std::string_view cookies) {
    const auto token = cookieValue(cookies, kPlayerCookie);
    if (!token || token->empty()) return std::nullopt;
    auto account = accounts_.loginByToken(*token);
    if (!account) return std::nullopt;
    return *account;
}

PageReply WebApi::paymentPage(std::string_view cookies, std::string_view amountText) {
    std::lock_guard lock(mutex_);
    const auto player = cookiePlayer(cookies);
    if (!player) return unknownPlayer();
    const auto amount = parseRupees(amountText);
    const Money least = moneyFromUnits(settings_.minDeposit);
    const Money most = moneyFromUnits(settings_.maxDeposit);
    if (!amount || *amount < least || *amount > most)
        return paymentProblem(400, "Amount not accepted",
                              "You can add from \u20b9" + rupeeText(least) + " to \u20b9" +
                                  rupeeText(most) +
                                  " at a time. Please close this page and "
                                  "choose another amount.");
    const std::string shown = rupeeText(*amount);
    return addCashPage(player->fullName.empty() ? player->userName : player->fullName, shown);
}

PageReply WebApi::paymentStart(std::string_view cookies, std::string_view amountText) {
    PageReply checked = paymentPage(cookies, amountText);
    if (checked.status != 200) return checked;
    std::lock_guard lock(mutex_);
    const auto player = cookiePlayer(cookies);
    if (!player) return unknownPlayer();
    auto order = orders_.create(player->id, *parseRupees(amountText));
    if (!order)
        return paymentProblem(500, "Payment not started",
                              "The payment could not be started. Please try again.");
    return redirectTo(bankPath(order->id));
}

PageReply WebApi::bankPage(std::string_view cookies, std::string_view orderId) {
    std::lock_guard lock(mutex_);
    const auto player = cookiePlayer(cookies);
    if (!player) return unknownPlayer();
    const auto order = plausibleOrderId(orderId) ? orders_.find(orderId) : std::nullopt;
    if (!order || order->userId != player->id) return notYours();
    if (order->status != OrderStatus::Created) return redirectTo(outcomePath(order->id));
    return bankStepPage(order->id, rupeeText(order->amount), order->bankKey);
}

PageReply WebApi::bankDecision(std::string_view cookies, std::string_view orderId,
                               const Pairs& form) {
    std::lock_guard lock(mutex_);
    const auto player = cookiePlayer(cookies);
    if (!player) return unknownPlayer();
    if (!plausibleOrderId(orderId)) return notYours();
    const std::string* key = findParam(form, "key");
    const std::string* decision = findParam(form, "decision");
    if (!key || !decision || (*decision != "confirm" && *decision != "decline"))
        return paymentProblem(400, "Payment not settled", "The bank step was not completed.");
    auto settled = orders_.settle(orderId, player->id, *key, *decision == "confirm");
    if (!settled) {
        const auto order = orders_.find(orderId);
        if (!order || order->userId != player->id) return notYours();
        // Still open: the form did not come from this order's bank step.
        if (order->status == OrderStatus::Created)
            return paymentProblem(400, "Payment not settled", "The bank step was not completed.");
        return paymentProblem(409, "Payment not settled", settled.error());
    }
    return redirectTo(outcomePath(orderId));
}

PageReply WebApi::paymentOutcome(std::string_view cookies, std::string_view orderId) {
    std::lock_guard lock(mutex_);
    const auto player = cookiePlayer(cookies);
    if (!player) return unknownPlayer();
    const auto order = plausibleOrderId(orderId) ? orders_.find(orderId) : std::nullopt;
    if (!order || order->userId != player->id) return notYours();
    if (order->status == OrderStatus::Created) return redirectTo(bankPath(order->id));
    return paymentOutcomePage(order->status == OrderStatus::Paid, order->id,
                              rupeeText(order->amount));
}

}  // namespace server::web
