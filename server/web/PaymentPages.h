#pragma once
// The pages of the local payment provider, as the app's web view shows
// them: the amount with a test payment method, the simulated bank step
// that confirms or declines the order, the outcome (which sends the web
// view on to "add-cash-success:<order>" or "add-cash-failed:<order>"), and
// the problem pages (unknown player, amount out of limits, an order of
// someone else). Every text is HTML-escaped. Not the rules (see WebApi's
// payment operations). Any thread.

#include <optional>
#include <string>
#include <string_view>

#include "server/web/PageReply.h"

namespace server::web {

// The pages are HTML; a form's answer is a redirect (303 See Other) to
// `location` (relative to the page's address), so that a reload never posts
// a form again.
inline constexpr const char* kPageType = "text/html; charset=utf-8";

inline constexpr std::string_view kSuccessScheme = "add-cash-success";
inline constexpr std::string_view kFailedScheme = "add-cash-failed";
// The cookie that names the player: the app's access token.
inline constexpr std::string_view kPlayerCookie = "ua";

PageReply paymentProblem(int status, std::string_view title, std::string_view message);
PageReply redirectTo(std::string location);
// Each page's form posts to the page's own address; the bank step's
// carries `bankKey`.
PageReply addCashPage(std::string_view playerName, std::string_view amountText);
PageReply bankStepPage(std::string_view orderId, std::string_view amountText,
                       std::string_view bankKey);
PageReply paymentOutcomePage(bool paid, std::string_view orderId, std::string_view amountText);

// The value of cookie `name` in a Cookie header ("a=1; ua=…"), or nothing.
std::optional<std::string> cookieValue(std::string_view header, std::string_view name);

}  // namespace server::web
