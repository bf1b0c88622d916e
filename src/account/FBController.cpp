/*
 * Runs a Facebook sign-in as a chain of asynchronous steps: login, then profile, then friends,
 * each started from the previous one's callback. The two stored delegates carry the outcome to the
 * caller, while the token and `userData` collect what the last step hands over. Every callback
 * given to the service holds a weak pointer to `alive_` and does nothing once the controller is
 * gone. The service must be initialised before a login can start.
 */
#include "account/FBController.h"

#include "platform/codec/Json.h"
#include "platform/core/Log.h"

namespace LudoGame {

using platform::Log;

namespace {

using platform::codec::textMember;

}  // namespace

// An initialised service is only told of the activation. Otherwise initialisation is started, and
// the activation and the logout wait for its callback.
void FBController::init() {
    if (sdk_.IsInitialized()) {
        sdk_.ActivateApp();
        return;
    }
    sdk_.Init(
        [this, alive = std::weak_ptr<bool>(alive_)] {
            // `alive_` dies with the controller, so an expired pointer means `this` must not be
            // touched.
            if (alive.expired()) return;
            if (!sdk_.IsInitialized()) {
                Log::error("Failed to Initialize the Facebook SDK");
                return;
            }
            sdk_.ActivateApp();
            // A user of an earlier run is not kept signed in here.
            if (sdk_.IsLoggedIn()) sdk_.LogOut();
        },
        [this, alive = std::weak_ptr<bool>(alive_)](bool isGameShown) {
            // A time scale of 0 stops scaled time while the service covers the game, and 1 resumes
            // it.
            if (!alive.expired()) loop_.setTimeScale(isGameShown ? 1 : 0);
        });
}

void FBController::StartFacebookLogin(FBSuccessDelegate success, FBFailureDelegate failure) {
    // Both delegates are stored before `login` runs, because it can call the failure delegate
    // before returning. A second start replaces the delegates of the first.
    FBSuccessDelegateCallback = std::move(success);
    FBFailureDelegateCallback = std::move(failure);
    login();
}

void FBController::login() {
    if (!sdk_.IsInitialized()) {
        init();
        // Said, not left to the loader's time limit: the player taps again.
        fail(std::string(kNotReady));
        return;
    }
    sdk_.LogInWithReadPermissions({"public_profile", "email"},
                                  [this, alive = std::weak_ptr<bool>(alive_)](
                                      const platform::services::FacebookLoginResult& result) {
                                      if (!alive.expired()) onLogin(result);
                                  });
}

void FBController::onLogin(const platform::services::FacebookLoginResult& result) {
    // Both a signed-in state and an access token are required. For a cancelled login with an empty
    // error the text is just `kCancelled`; with an error, that text follows on its next line.
    if (!sdk_.IsLoggedIn() || !result.AccessToken) {
        fail((result.Cancelled ? std::string(kCancelled) : std::string()) + result.Error);
        return;
    }
    // Kept in a member because the success delegate is called only after two more requests. The
    // access token was merely tested above; the authentication token is what gets passed on.
    token_ = result.AuthenticationToken;
    sdk_.API("/me?fields=id,first_name,last_name,email",
             [this, alive = std::weak_ptr<bool>(alive_)](
                 const platform::services::FacebookGraphResult& profile) {
                 if (!alive.expired()) onProfile(profile);
             });
}

void FBController::onProfile(const platform::services::FacebookGraphResult& result) {
    if (!result.Error.empty()) {
        fail(result.Error);
        return;
    }
    const auto json = platform::codec::parseJson(result.RawResult);
    // A reply that does not parse, or is not a JSON object, is replaced by an empty object so that
    // the member reads below have an object to work on.
    const platform::codec::Json me =
        json && json->is_object() ? *json : platform::codec::Json::object();
    const std::string id = textMember(me, "id");
    userData["User_ID"] = id;
    userData["User_FullName"] = textMember(me, "first_name") + " " + textMember(me, "last_name");
    userData["User_Email"] = textMember(me, "email");
    // The picture address is built from the id, so without an id it stays empty instead of naming
    // no user.
    userData["User_Pic"] =
        id.empty() ? ""
                   : sdk_.GraphBase() + "/" + id + "/picture?type=large&return_ssl_resources=1";
    sdk_.API("/me/friends?limit=5000,fields=id,name",
             [this, alive = std::weak_ptr<bool>(alive_)](
                 const platform::services::FacebookGraphResult& friends) {
                 if (!alive.expired()) onFriends(friends);
             });
}

// The friends list is optional: an error here is only logged, and the login still succeeds with
// the profile already read.
void FBController::onFriends(const platform::services::FacebookGraphResult& result) {
    if (result.Error.empty()) {
        Log::info("facebook friends: " + result.RawResult);
    } else {
        Log::info(std::string(kNoFriends));
    }
    if (FBSuccessDelegateCallback) {
        FBSuccessDelegateCallback(userData["User_ID"], userData["User_FullName"],
                                  userData["User_Email"], userData["User_Pic"], token_);
    }
}

void FBController::fail(const std::string& error) {
    // Calling an empty `std::function` throws, hence the test.
    if (FBFailureDelegateCallback) FBFailureDelegateCallback(error);
}

void FBController::FBLogout() {
    sdk_.LogOut();
}

}  // namespace LudoGame
