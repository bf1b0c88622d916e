#pragma once
// What the player is told when the web server cannot be used: the message
// for a web request that got no usable answer, which says whether the web
// server could not be reached, was not trusted (its certificate), failed in
// another way or refused the request, in the player's language. Main thread
// only (the texts come from the language tables).

#include <string>
#include <string_view>

#include "platform/io/HttpClient.h"

namespace LudoGame {

// The message for `response` from the web server at `baseUrl`; empty when
// a reply below 400 arrived (nothing failed).
std::string webServerProblem(const platform::io::HttpResponse& response, std::string_view baseUrl);

}  // namespace LudoGame
