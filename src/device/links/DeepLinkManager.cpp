/*
 * Acts on a link the app was opened with: it refuses it with a message, stores a referral, or
 * starts a coroutine that leads the lobby to a table. The referral is finished within the call,
 * while the table walk goes on over later frames and asks the lobby callbacks once a second how
 * far things are.
 */
#include "device/links/DeepLinkManager.h"

#include "account/lang/LanguageController.h"
#include "device/links/AppLink.h"
#include "platform/core/Log.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

using platform::Log;

DeepLinkManager::DeepLinkManager(platform::Scheduler& scheduler, LocalStore& store, Lobby lobby)
    : scheduler_(scheduler), store_(store), lobby_(std::move(lobby)) {
    if (!instance) instance = this;
}

DeepLinkManager::~DeepLinkManager() {
    if (instance == this) instance = nullptr;
}

void DeepLinkManager::onDeepLinkActivated(std::string_view url) {
    // Kept before the link is read, so `deeplinkURL()` also gives a refused one.
    deeplinkURL_ = std::string(url);
    const auto link = readAppLink(url);
    if (!link) {
        Log::warning("app link refused: " + deeplinkURL_);
        lobby_.showMessage(lang::text(lang::Key::link_not_understood));
        return;
    }
    if (const auto* referral = std::get_if<ReferralLink>(&*link)) {
        Log::info("referral link of player " + referral->referrer);
        store_.set(Constants::PKeys::ReferCode, referral->referrer);
        // A link without an agent leaves an agent code stored earlier as it is.
        if (!referral->agent.empty()) store_.set(Constants::PKeys::AgentCode, referral->agent);
        store_.preferences().save();
        return;
    }
    join_ = joinTable(std::get<JoinTableLink>(*link).code);
}

// `code` is taken by value because the coroutine outlives the caller's local link; a reference
// would dangle after the first wait.
platform::Sequence DeepLinkManager::joinTable(std::string code) {
    co_await platform::nextFrame(scheduler_);
    // Both waits share this count: a lobby that comes up after 20 looks leaves 100 for the login.
    int looks = 0;
    for (; looks < kJoinPatience && !lobby_.ready(); ++looks)
        co_await platform::waitReal(scheduler_, platform::Seconds(1));
    if (!lobby_.ready()) {
        Log::warning("table link: the lobby did not come up");
        co_return;
    }
    // A guest is asked to log in first; the join follows the login.
    lobby_.openPrivateTables();
    bool waitedForLogin = false;
    for (; looks < kJoinPatience && !lobby_.signedIn(); ++looks) {
        waitedForLogin = true;
        co_await platform::waitReal(scheduler_, platform::Seconds(1));
    }
    if (!lobby_.signedIn()) co_return;
    // The first call ended in the login question, so the panel is opened again once the player is
    // signed in.
    if (waitedForLogin) lobby_.openPrivateTables();
    co_await platform::waitReal(scheduler_, platform::Seconds(0.5));
    lobby_.joinWithCode(code);
}

}  // namespace LudoGame
