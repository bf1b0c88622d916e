#pragma once
// What the player is told when the servers cannot be used: the game
// server's connection-lost text, and the message for a web request that got
// no usable answer, which says whether the web server could not be reached,
// was not trusted (its certificate), failed in another way or refused the
// request. Plain functions; any thread.

#include <string>
#include <string_view>

#include "platform/io/HttpClient.h"

namespace LudoGame {

inline constexpr std::string_view kConnectionLostText =
    "Connection lost \n Please check your Connection";

// The message for `response` from the web server at `baseUrl`; empty when
// a reply below 400 arrived (nothing failed).
std::string webServerProblem(const platform::io::HttpResponse& response, std::string_view baseUrl);

}  // namespace LudoGame
