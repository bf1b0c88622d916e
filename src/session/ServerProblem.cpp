/*
 * Turns the outcome of a web request into the text shown to the player, checking for a transport
 * failure first and the HTTP status second.
 */
#include "session/ServerProblem.h"

#include "account/lang/LanguageController.h"

namespace LudoGame {

namespace {

// The address as a person reads it: without the final "/".
std::string shown(std::string_view baseUrl) {
    if (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.remove_suffix(1);
    return std::string(baseUrl);
}

}  // namespace

std::string webServerProblem(const platform::io::HttpResponse& response, std::string_view baseUrl) {
    using platform::io::TransportFailure;
    const std::string server = shown(baseUrl);
    if (!response.transportError) {
        // A status of 302 gives an empty text, while 404 gives the message with the status text.
        if (response.status < 400) return {};
        return lang::format(lang::Key::server_answered, {server, response.statusText});
    }
    switch (response.failure) {
        case TransportFailure::Unreachable:
            return lang::format(lang::Key::server_unreachable, {server});
        case TransportFailure::Untrusted:
            return lang::format(lang::Key::server_untrusted, {server});
        case TransportFailure::None:
        case TransportFailure::Other:
            break;
    }
    // `transportError` holds a value here, because the branch above returned in the other case.
    return lang::format(lang::Key::server_no_answer, {server, *response.transportError});
}

}  // namespace LudoGame
