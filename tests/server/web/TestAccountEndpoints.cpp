// The account endpoints of the web server on loopback: contact verification
// with the codes read from the outbox, social sign-in through the local
// identity provider driven as a browser would, refused ID tokens that store
// nothing, and deletion with its restore.

#include <gtest/gtest.h>

#include <regex>

#include "platform/codec/Base64.h"
#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"
#include "platform/codec/Jws.h"
#include "server/common/AccountLifecycle.h"
#include "server/common/MessageOutbox.h"
#include "server/web/IdTokens.h"
#include "server/web/SignInBrowser.h"
#include "server/web/SigningKey.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

using platform::codec::percentEncoded;

// Looks at the server from both sides: requests go through `client_`, while the helpers read the
// same database directly to see what was stored or sent.
class AccountEndpoints : public WebServerFixture {
  protected:
    // The six digits of the last message to `to` in the outbox.
    std::string lastCode(const std::string& to) {
        const auto messages = server::MessageOutbox(*db_, server::systemWallClock()).list(to);
        std::smatch found;
        if (messages.empty()) return {};
        const std::string body = messages.back().body;
        // Takes the first run of six digits in the newest message; an empty string means that
        // there was no message or no code in it.
        return std::regex_search(body, found, std::regex("[0-9]{6}")) ? found.str() : "";
    }
    // The text is pasted in after FROM, so a caller can add a WHERE clause to the table name. A
    // failed query gives -1, which a check for 0 does not mistake for an empty table.
    std::int64_t count(const char* table) {
        auto st = db_->prepare(std::string("SELECT COUNT(*) FROM ") + table);
        if (!st || st->step() != server::Statement::Step::Row) return -1;
        const auto n = st->int64(0);
        st->reset();
        return n;
    }
    // baseUrl() ends with a slash, so this gives ".../idp"; callers add paths that begin with one.
    std::string issuer() const { return server_->baseUrl() + "idp"; }
};

TEST_F(AccountEndpoints, CodesFromTheOutboxConfirmTheAddressAndTheNextProfileCarriesIt) {
    const auto [account, token] = makeAccount("mia@example.com");
    struct Case {
        const char* send;
        const char* verify;
        const char* addressKey;
        std::string address;
    };
    // The mobile number has spaces around it on purpose: the message must go to the trimmed
    // number, and the profile must show that one.
    const Case cases[] = {
        {"/api/v1/verification-email-otp-send", "/api/v1/verification-email-otp/handler", "emailid",
         "mia@example.com"},
        {"/api/v1/verification-mobile-otp-send", "/api/v1/verification-mobile-otp/handler",
         "mobileNo", " 9876543210 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send);
        const Reply sent = client_->post(c.send, {{"token", token}, {c.addressKey, c.address}});
        ASSERT_EQ(sent.json["status"], true) << sent.body;
        // The reply holds a reference, not the code itself. The verify request sends the reference
        // as "code" and the six digits as "otp".
        const std::string reference = sent.json["data"];
        const std::string recipient = c.address == "mia@example.com" ? c.address : "9876543210";
        const std::string code = lastCode(recipient);
        ASSERT_EQ(code.size(), 6u);
        // Asking again at once must be refused. The first code has to survive that refusal, since
        // it is the one verified below.
        const Reply early = client_->post(c.send, {{"token", token}, {c.addressKey, c.address}});
        EXPECT_EQ(early.json["status"], false);
        EXPECT_EQ(early.json["message"], "Please wait 180 seconds before asking for a new code.");
        // The spaces around the digits stand for a sloppy paste and must not make the code wrong.
        const Reply verified = client_->post(
            c.verify, {{"token", token}, {"code", reference}, {"otp", " " + code + " "}});
        EXPECT_EQ(verified.json["status"], true) << verified.body;
    }
    // Read only after both rounds, so it also shows that verifying the mobile number left the
    // e-mail's mark in place.
    const Reply profile = client_->post("/api/v1/user/profile", {{"token", token}});
    EXPECT_EQ(profile.json["data"]["emailVerify"], true) << profile.body;
    EXPECT_EQ(profile.json["data"]["mobileNo"], "9876543210");
    EXPECT_EQ(profile.json["data"]["mobileNoVerify"], true);
}

TEST_F(AccountEndpoints, AWrongCodeFiveTimesEndsTheCode) {
    const auto [account, token] = makeAccount("mia@example.com");
    const Reply sent = client_->post("/api/v1/verification-mobile-otp-send",
                                     {{"token", token}, {"mobileNo", "9876543210"}});
    ASSERT_EQ(sent.json["status"], true) << sent.body;
    const std::string reference = sent.json["data"];
    const std::string right = lastCode("9876543210");
    // The code is random, so a fixed wrong guess could happen to be right; the second value is
    // used in just that case.
    const std::string wrong = right == "123456" ? "654321" : "123456";
    std::vector<std::string> messages;
    // Tries 0 to 4 send the wrong code and try 5 the right one, which must fail as well because
    // the code has ended by then.
    for (int i = 0; i < 6; ++i) {
        const Reply r =
            client_->post("/api/v1/verification-mobile-otp/handler",
                          {{"token", token}, {"code", reference}, {"otp", i < 5 ? wrong : right}});
        EXPECT_EQ(r.json["status"], false);
        messages.push_back(r.json["message"]);
    }
    // Index 3 is the fourth try, the last to get the plain answer; the fifth already reports that
    // the code is over.
    EXPECT_EQ(messages[3], "The code is not correct. Please try again.");
    EXPECT_EQ(messages[4], "Too many wrong codes. Please ask for a new code.");
    EXPECT_EQ(messages[5], "Please ask for a new code first.");
    EXPECT_FALSE(reload(account.id).mobileVerify);
}

TEST_F(AccountEndpoints, VerificationChecksItsInputAndItsToken) {
    const auto [account, token] = makeAccount("mia@example.com");
    struct Case {
        const char* path;
        Pairs form;
        int code;
        // Null where only the code of the reply is checked.
        const char* message;
    };
    // One input is wrong in each case. "98765" is too short, while "98765x3210" has ten characters
    // but a letter among them, so a check of the length alone would let it through.
    const Case cases[] = {
        {"/api/v1/verification-email-otp-send",
         {{"token", "nope"}, {"emailid", "a@b.c"}},
         403,
         nullptr},
        {"/api/v1/verification-email-otp-send",
         {{"token", token}, {"emailid", "not-mail"}},
         400,
         "Please enter a valid e-mail address."},
        {"/api/v1/verification-mobile-otp-send",
         {{"token", token}, {"mobileNo", "98765"}},
         400,
         "Please enter a valid mobile number."},
        {"/api/v1/verification-mobile-otp-send",
         {{"token", token}, {"mobileNo", "98765x3210"}},
         400,
         "Please enter a valid mobile number."},
        {"/api/v1/verification-email-otp/handler",
         {{"token", token}, {"code", ""}, {"otp", "123456"}},
         400,
         "Please ask for a new code first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Reply r = client_->post(c.path, c.form);
        EXPECT_EQ(r.json["status"], false) << r.body;
        // This is the code inside the JSON reply, not the HTTP status.
        EXPECT_EQ(r.json["code"], c.code);
        if (c.message) {
            EXPECT_EQ(r.json["message"], c.message);
        }
    }
    // A refused request must not send anything, so the outbox stays empty after all the cases.
    EXPECT_EQ(count("outbox"), 0);
}

// The app's part of the flow: PKCE, the sign-in page, the code exchange.
struct SignedIn {
    // The signed token that the login endpoints check; the access token serves the provider's own
    // /me endpoints.
    std::string idToken;
    std::string accessToken;
    // Has to be sent along at login, where it must match the one inside the ID token.
    std::string nonce;
};

// Plays the app's side of the sign-in. signIn() gets tokens from the provider, and login() hands
// the ID token to the web server, which has to judge it by itself.
class SocialSignIn : public AccountEndpoints {
  protected:
    // Nothing has to listen here: the test browser does not follow redirects, and the code is read
    // from the address it is sent to.
    static constexpr const char* kRedirect = "http://127.0.0.1:49152/oauth2redirect";

    // The nonce and the challenge go in unescaped, which works because hex and base64url contain
    // nothing that a URL would need escaped.
    std::string authorizeUrl(const std::string& clientId, const std::string& challenge,
                             const std::string& nonce) const {
        return issuer() + "/authorize?response_type=code&client_id=" + percentEncoded(clientId) +
               "&redirect_uri=" + percentEncoded(kRedirect) +
               "&scope=openid%20email%20profile&state=st-1&nonce=" + nonce +
               "&code_challenge=" + challenge + "&code_challenge_method=S256";
    }

    // Runs the whole exchange and returns nothing when a step fails, with the failure already
    // recorded. Callers must check the result before using the tokens.
    std::optional<SignedIn> signIn(const std::string& clientId, const std::string& choice,
                                   const Pairs& extra = {}) {
        const std::string verifier = server::randomHex(32);
        // S256 hashes the verifier as the text it is, not the bytes its hex digits stand for; the
        // provider repeats this at the exchange and compares.
        const std::string challenge = platform::codec::base64UrlEncode(
            platform::codec::sha256(platform::codec::bytesOf(verifier)));
        const std::string nonce = server::randomHex(16);
        const SignInBrowser browser(server_->certFile().string());
        const BrowserPage back = browser.signIn(authorizeUrl(clientId, challenge, nonce), choice,
                                                {extra.begin(), extra.end()});
        EXPECT_EQ(back.status, 302) << back.body;
        std::smatch code;
        // Anchored at both ends, so the redirect must go to exactly the requested address, carry a
        // code and bring back the state "st-1" unchanged.
        if (!std::regex_search(back.location, code,
                               std::regex("^http://127\\.0\\.0\\.1:49152/oauth2redirect\\?code="
                                          "([0-9a-f]+)&state=st-1$"))) {
            ADD_FAILURE() << "redirected to " << back.location;
            return std::nullopt;
        }
        // The redirect address and the client must repeat those of the authorize request, and the
        // verifier is shown here for the first time.
        const BrowserPage token =
            browser.post(issuer() + "/token", {{"grant_type", "authorization_code"},
                                               {"code", code[1]},
                                               {"redirect_uri", kRedirect},
                                               {"client_id", clientId},
                                               {"code_verifier", verifier}});
        auto json = platform::codec::parseJson(token.body);
        if (token.status != 200 || !json || !(*json)["id_token"].is_string()) {
            ADD_FAILURE() << token.status << " " << token.body;
            return std::nullopt;
        }
        return SignedIn{(*json)["id_token"], (*json)["access_token"], nonce};
    }

    // The ID token travels in the field "accessToken". The e-mail and the social id are false on
    // purpose, so a server that believed the form would open the wrong account. "socialType" says
    // GOOGLE on the Facebook path too, where the login must still work.
    Reply login(const char* path, const std::string& idToken, const std::string& nonce,
                Pairs more = {}) {
        Pairs form = {{"email", "forged@example.com"},
                      {"fullName", "Someone"},
                      {"image", ""},
                      {"socialId", "forged-id"},
                      {"socialType", "GOOGLE"},
                      {"accessToken", idToken},
                      {"nonce", nonce},
                      {"deviceId", "device-1"},
                      {"refferId", ""},
                      {"agentId", ""}};
        form.insert(form.end(), more.begin(), more.end());
        return client_->post(path, form);
    }
};

TEST_F(SocialSignIn, AnIdentityOfThePageOpensAnAccountOnceAndItsTokenWorks) {
    const auto signedIn = signIn(settings_.googleClientId, "asha.verma@example.com");
    ASSERT_TRUE(signedIn);
    const Reply first = login("/api/v1/googlelogin/", signedIn->idToken, signedIn->nonce);
    ASSERT_EQ(first.json["status"], true) << first.body;
    // The session token of the web server, not one of the provider's; the profile request below
    // shows that it works.
    const std::string token = first.json["data"];
    const Reply profile = client_->post("/api/v1/user/profile", {{"token", token}});
    ASSERT_EQ(profile.json["status"], true) << profile.body;
    // The identity is the token's, never the form's e-mail or social id.
    EXPECT_EQ(profile.json["data"]["userName"], "asha.verma@example.com");
    EXPECT_EQ(profile.json["data"]["fullName"], "Asha Verma");
    // Verified without any code from the outbox, since the provider's token vouches for the
    // address.
    EXPECT_EQ(profile.json["data"]["emailVerify"], true);
    EXPECT_EQ(profile.json["data"]["totalAmount"], 1000);

    // The same token again: refused, the nonce was taken.
    const Reply replay = login("/api/v1/googlelogin/", signedIn->idToken, signedIn->nonce);
    // Everything in this request is as before; only the stored nonce tells it from the first one.
    EXPECT_EQ(replay.json["status"], false);
    // A new sign-in of the same identity finds the same account.
    const auto again = signIn(settings_.googleClientId, "asha.verma@example.com");
    ASSERT_TRUE(again);
    const Reply second = login("/api/v1/googlelogin/", again->idToken, again->nonce);
    ASSERT_EQ(second.json["status"], true) << second.body;
    // Two sign-ins that both succeeded must leave one link and one user, so the second has found
    // the account and not made another.
    EXPECT_EQ(count("social_logins"), 1);
    EXPECT_EQ(count("users WHERE user_name = 'asha.verma@example.com'"), 1);
}

TEST_F(SocialSignIn, TheFacebookShapedProviderAnswersMeAndFriendsForANewIdentity) {
    // The extra fields describe a person the provider does not know yet. As they are not empty,
    // the test browser also sends "create", as the button for a new identity would.
    const auto signedIn =
        signIn(settings_.facebookAppId, "Make it and sign in",
               {{"first_name", "Kiran"}, {"last_name", "Rao"}, {"email", "kiran.rao@example.com"}});
    ASSERT_TRUE(signedIn);
    const SignInBrowser browser(server_->certFile().string());
    // SignInBrowser cannot send headers, so the bearer token needs a client of its own. Without an
    // answer the status stays 0 and the checks below fail.
    const auto graph = [&](const std::string& path, const std::string& bearer) {
        BrowserPage page;
        httplib::SSLClient c("127.0.0.1", server_->port());
        c.set_ca_cert_path(server_->certFile().c_str());
        c.enable_server_certificate_verification(true);
        auto r = c.Get(path.c_str(), {{"Authorization", "Bearer " + bearer}});
        if (r) {
            page.status = r->status;
            page.body = r->body;
        }
        return page;
    };
    const BrowserPage me =
        graph("/idp/me?fields=id,first_name,last_name,email", signedIn->accessToken);
    ASSERT_EQ(me.status, 200) << me.body;
    const auto person = *platform::codec::parseJson(me.body);
    EXPECT_EQ(person["first_name"], "Kiran");
    EXPECT_EQ(person["last_name"], "Rao");
    EXPECT_EQ(person["email"], "kiran.rao@example.com");
    const BrowserPage friends =
        graph("/idp/me/friends?limit=5000,fields=id,name", signedIn->accessToken);
    ASSERT_EQ(friends.status, 200) << friends.body;
    EXPECT_EQ((*platform::codec::parseJson(friends.body))["data"].size(), 3u);
    EXPECT_EQ(graph("/idp/me", "not-a-token").status, 401);

    const Reply login1 = login("/api/v1/facebook/login", signedIn->idToken, signedIn->nonce);
    ASSERT_EQ(login1.json["status"], true) << login1.body;
    // A Facebook token is no Google token.
    const auto other = signIn(settings_.facebookAppId, "rohan.mehta@example.com");
    ASSERT_TRUE(other);
    // This token is genuine and fresh, but it was issued to the Facebook client, so its audience
    // is not the one the Google login expects.
    EXPECT_EQ(login("/api/v1/googlelogin/", other->idToken, other->nonce).json["status"], false);
}

TEST_F(SocialSignIn, ForgedExpiredAndForeignTokensAreRefusedWithNothingStored) {
    // Loads the key the running provider signs with, so the test can make tokens that differ from
    // real ones in one point only.
    auto key = server::web::SigningKey::loadOrCreate(folder_ / "idp-key.pem");
    ASSERT_TRUE(key) << key.error();
    auto otherKey = server::web::SigningKey::generate();
    ASSERT_TRUE(otherKey);
    // The wall clock counts in milliseconds, the claims of a token in seconds.
    const std::int64_t now = server::systemWallClock()() / 1000;
    // Starts from claims that would be accepted and lets `change` spoil one thing, so that each
    // refusal has a single cause.
    const auto claims = [&](auto change) {
        server::web::IdClaims c;
        c.issuer = issuer();
        c.subject = "1000000000000002";
        c.audience = settings_.googleClientId;
        c.nonce = "nonce-1";
        c.issuedAt = now;
        c.expiresAt = now + 600;
        c.email = "rohan.mehta@example.com";
        c.emailVerified = true;
        change(c);
        return c;
    };
    const auto signedBy = [&](const server::web::SigningKey& k, const server::web::IdClaims& c) {
        return *server::web::issueIdToken(k, c);
    };
    // Signed by another key under the provider's key id.
    const std::string good = signedBy(*key, claims([](auto&) {}));
    // The good token is taken apart to reuse its exact header and claims under a signature that
    // does not belong to them.
    auto parts = *platform::codec::readCompactJws(good);
    const auto forgedSignature = *otherKey->sign(parts.signingInput);
    // The trailing dot keeps the three-part shape of a token while its signature is empty. A
    // server that took the algorithm from the header would accept this one.
    const std::string unsignedToken =
        platform::codec::jwsSigningInput({{"alg", "none"}, {"kid", key->keyId()}}, parts.payload) +
        ".";
    struct Case {
        const char* name;
        std::string token;
        // Matches the nonce in the claims unless a case sets another, so most cases cannot fail
        // for the nonce alone.
        std::string nonce = "nonce-1";
    };
    // The two nonce cases use the good token itself, so only the value sent beside it is wrong.
    // The expired token ran out an hour ago.
    const Case cases[] = {
        {"forged signature", platform::codec::compactJws(parts.signingInput, forgedSignature)},
        {"other key", signedBy(*otherKey, claims([](auto&) {}))},
        {"no signature (alg none)", unsignedToken},
        {"expired", signedBy(*key, claims([&](auto& c) {
             c.issuedAt = now - 7200;
             c.expiresAt = now - 3600;
         }))},
        {"another audience",
         signedBy(*key, claims([](auto& c) { c.audience = "some-other-app"; }))},
        {"another issuer",
         signedBy(*key, claims([](auto& c) { c.issuer = "https://accounts.example/"; }))},
        {"another nonce", good, "nonce-2"},
        {"no nonce sent", good, ""},
        {"not a token", "abc.def"},
    };
    // Compared with the count from before and not with 0, as the table need not be empty at the
    // start.
    const std::int64_t users = count("users");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply r = login("/api/v1/googlelogin/", c.token, c.nonce);
        EXPECT_EQ(r.json["status"], false) << r.body;
        // The message is the same for every case, so the reply does not tell which check failed.
        EXPECT_EQ(r.json["message"], "Google sign-in failed. Please try again.");
    }
    EXPECT_EQ(count("users"), users);
    EXPECT_EQ(count("social_logins"), 0);
    // A refused login must not use up the nonce. Most cases send "nonce-1", and the good token
    // needs it at the end of this test.
    EXPECT_EQ(count("id_token_nonces"), 0);
    EXPECT_EQ(count("tokens"), 0);
    // The good one, for contrast.
    EXPECT_EQ(login("/api/v1/googlelogin/", good, "nonce-1").json["status"], true);
}

TEST_F(SocialSignIn, TheProviderRefusesRequestsItCannotTrust) {
    const SignInBrowser browser(server_->certFile().string());
    // 43 characters is the length of a SHA-256 digest in base64url without padding. No verifier
    // belongs to it, which does not matter because no code is exchanged with it.
    const std::string challenge(43, 'a');
    struct Case {
        const char* name;
        std::string url;
    };
    // The replacements work on the finished URL, so the port's colon has to be matched as "%3A".
    // The PKCE pattern needs "=" right after "code_challenge" and so leaves code_challenge_method
    // in place.
    const Case cases[] = {
        {"unknown client", authorizeUrl("stranger", challenge, "n")},
        {"redirect not loopback",
         std::regex_replace(authorizeUrl(settings_.googleClientId, challenge, "n"),
                            std::regex("127\\.0\\.0\\.1%3A49152"), "evil.example")},
        {"no PKCE", std::regex_replace(authorizeUrl(settings_.googleClientId, challenge, "n"),
                                       std::regex("&code_challenge=a+"), "")},
        {"no nonce", authorizeUrl(settings_.googleClientId, challenge, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrowserPage page = browser.get(c.url);
        EXPECT_EQ(page.status, 400) << page.body;
        // The provider must show the error itself. A redirect would send the browser to an address
        // it has not accepted.
        EXPECT_EQ(page.location, "");
    }
    // Cancel returns to the app with an error.
    const BrowserPage cancelled =
        browser.signIn(authorizeUrl(settings_.googleClientId, challenge, "n"), "Cancel");
    // Unlike the requests above, this one was valid, so the refusal may travel back to the app's
    // own address.
    EXPECT_EQ(cancelled.status, 302);
    EXPECT_NE(cancelled.location.find("error=access_denied"), std::string::npos);
    // A code is spent on its first exchange, also a failed one.
    EXPECT_EQ(browser
                  .post(issuer() + "/token", {{"grant_type", "authorization_code"},
                                              {"code", "0000"},
                                              {"client_id", settings_.googleClientId}})
                  .status,
              400);
    const BrowserPage discovery = browser.get(issuer() + "/.well-known/openid-configuration");
    ASSERT_EQ(discovery.status, 200);
    // Must equal the issuer exactly, because the ID tokens are checked against the same string.
    EXPECT_EQ((*platform::codec::parseJson(discovery.body))["issuer"], issuer());
    EXPECT_EQ((*platform::codec::parseJson(browser.get(issuer() + "/jwks").body))["keys"][0]["alg"],
              "ES256");
}

TEST_F(AccountEndpoints, DeletingRevokesTheTokenAndALoginWithinTheWindowRestores) {
    const auto [account, token] = makeAccount("mia@example.com");
    // Asks without a token, as any visitor would, and looks for the account's display name in the
    // page.
    const auto onLeaderboard = [&] {
        return client_->raw("GET", "/ludo/leaderboard", {}, "", "").body.find("Player One") !=
               std::string::npos;
    };
    // Checked before the deletion, or the later check for absence would pass even if the name had
    // never been listed.
    EXPECT_TRUE(onLeaderboard());
    const Reply deleted = client_->post("/api/v1/delete/account", {{"token", token}});
    ASSERT_EQ(deleted.json["status"], true) << deleted.body;
    EXPECT_EQ(deleted.json["message"],
              "Your account has been deleted. Log in within 30 days to restore it.");
    EXPECT_EQ(client_->post("/api/v1/user/profile", {{"token", token}}).json["code"], 403);
    // The token is gone for every endpoint, so a repeated deletion is refused before it can touch
    // the account again.
    EXPECT_EQ(client_->post("/api/v1/delete/account", {{"token", token}}).json["code"], 403);
    // deletedAt holds the time of the deletion, or -1 for a live account, as the last check of
    // this test shows.
    EXPECT_GE(reload(account.id).deletedAt, 0);
    EXPECT_FALSE(onLeaderboard());
    // The login goes straight to the account store and not over HTTP, and is itself what restores
    // the account; there is no separate call for it.
    const auto back = accounts_->login("mia@example.com", "secret123");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(reload(account.id).deletedAt, -1);
}

}  // namespace
}  // namespace webtest
