/*
 * Checks the text that webServerProblem makes from an HttpResponse and the server's base address,
 * both for replies that arrived and for requests that failed in transport. Two builders fill in
 * just the fields that each kind of response needs, and a table pairs the responses with their
 * full messages. An empty message means there is no problem to report.
 */
#include <gtest/gtest.h>

#include "account/LanguageTables.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "session/ServerProblem.h"

namespace LudoGame {
namespace {

using platform::io::HttpResponse;
using platform::io::TransportFailure;

// Leaves status at its default, as no reply arrived.
HttpResponse failed(TransportFailure failure, std::string error) {
    HttpResponse r;
    r.transportError = std::move(error);
    r.failure = failure;
    return r;
}

HttpResponse replied(long status, std::string statusText) {
    HttpResponse r;
    r.status = status;
    r.statusText = std::move(statusText);
    return r;
}

TEST(ServerProblem, SaysWhyTheWebServerCouldNotBeUsed) {
    auto preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    // Not named again, but kept for the whole test because the expected messages are the English
    // texts.
    langtest::LanguageTables english{store};
    // The messages show this address with its port but without the final slash.
    const std::string base = "https://ludo.example:8443/";
    struct Case {
        HttpResponse response;
        std::string message;
    };
    // A 302 counts as usable just like a 200, while a 404 is reported. Unreachable and Untrusted
    // have fixed sentences that leave out the transport's own error text; Other appends it.
    const Case cases[] = {
        {replied(200, "200 OK"), ""},
        {replied(302, "302 Found"), ""},
        {replied(404, "404 Not Found"),
         "The game's server at https://ludo.example:8443 answered 404 Not Found."},
        {failed(TransportFailure::Unreachable, "Could not connect to server"),
         "Cannot reach the game's server at https://ludo.example:8443.\n"
         "Please check your connection."},
        {failed(TransportFailure::Untrusted, "SSL certificate problem: self-signed certificate"),
         "The game's server at https://ludo.example:8443 is not trusted: its certificate is not "
         "from an authority this app knows (caFile setting, see --help)."},
        {failed(TransportFailure::Other, "Failure when receiving data from the peer"),
         "The game's server at https://ludo.example:8443 did not answer: Failure when receiving "
         "data from the peer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webServerProblem(c.response, base), c.message) << c.response.status;
    }
    // A base without a final slash is shown whole, so the path part "/ludo" must survive the
    // trimming.
    EXPECT_EQ(webServerProblem(replied(500, "500 Internal Server Error"), "https://h/ludo"),
              "The game's server at https://h/ludo answered 500 Internal Server Error.");
}

}  // namespace
}  // namespace LudoGame
