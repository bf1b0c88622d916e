#include "session/ServerProblem.h"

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
    const std::string server = "The game's server at " + shown(baseUrl);
    if (!response.transportError) {
        if (response.status < 400) return {};
        return server + " answered " + response.statusText + ".";
    }
    switch (response.failure) {
        case TransportFailure::Unreachable:
            return "Cannot reach the game's server at " + shown(baseUrl) +
                   ".\nPlease check your connection.";
        case TransportFailure::Untrusted:
            return server +
                   " is not trusted: its certificate is not from an authority this app "
                   "knows (caFile setting, see --help).";
        case TransportFailure::None:
        case TransportFailure::Other:
            break;
    }
    return server + " did not answer: " + *response.transportError;
}

}  // namespace LudoGame
