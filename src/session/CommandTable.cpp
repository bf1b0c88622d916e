/*
 * Holds the fixed table that links each server command to an effect and an event, plus a shorter
 * list of events that no command raises. Looking up a command only returns its row; applying the
 * effect and raising the event are left to the caller. The combined event list is derived from
 * both tables, so a new route appears in it without a second edit. All results point into static
 * storage and stay valid after the call.
 */
#include "session/CommandTable.h"

#include <array>

#include "session/ServerManager.h"

namespace LudoGame {

namespace {

using E = CommandEffect;
using S = ServerManager;

// The size must match the number of rows. Too many rows fail to compile, but too few leave blank
// rows at the end, with an empty command that findCommand("") would match and a null event
// pointer. Command texts must be unique, since the search stops at the first match. The event name
// is separate text, so renaming a ServerManager member does not change it.
const std::array<CommandRoute, 30> kRoutes{{
    {"GAME_WAITING_STATE", E::None, "GameWaitingEventer", &S::GameWaitingEventer},
    {"PLAYER_WAITING_STATE", E::None, "PlayerWaitingStateEventer", &S::PlayerWaitingStateEventer},
    {"INIT_GAME_STATE", E::None, "InitGameEventer", &S::InitGameEventer},
    {"UPDATE_PLAYER_EVENT", E::OnlinePlayerOn, "UpdatePlayerEventer", &S::UpdatePlayerEventer},
    {"DICE_TURN_EVENT", E::None, "DiceTurnEventer", &S::DiceTurnEventer},
    {"PIN_TURN_EVENT", E::None, "PinTrunEventer", &S::PinTrunEventer},
    {"PinClickRequest", E::None, "pinClickEventer", &S::pinClickEventer},
    {"WINNER_EVENT", E::None, "WinnerEventer", &S::WinnerEventer},
    {"DICE_SEEDS_EVENT", E::None, "DiceSeedsEventer", &S::DiceSeedsEventer},
    {"DICE_REVEAL_EVENT", E::None, "DiceRevealEventer", &S::DiceRevealEventer},
    {"DiceSeedRequest", E::None, "DiceSeedResponseEventer", &S::DiceSeedResponseEventer},
    {"GAME_EXIT", E::OnlinePlayerOff, "GameExitEventer", &S::GameExitEventer},
    {"ReconnectGameEvent", E::None, "ReconnectGameEventer", &S::ReconnectGameEventer},
    {"ChatRequest", E::None, "ChatRequestResponseEventer", &S::ChatRequestResponseEventer},
    {"GameListRequest", E::None, "GameListResponseEventer", &S::GameListResponseEventer},
    {"JoinRoomRequest", E::None, "JoinRoomEventer", &S::JoinRoomEventer},
    {"PrivateCreateRequest", E::None, "PrivateCreateResponseEventer",
     &S::PrivateCreateResponseEventer},
    {"PrivateJoinRequest", E::None, "PrivateJoinResponseEventer", &S::PrivateJoinResponseEventer},
    {"PrivatePlayerListEvent", E::None, "PrivatePlayerListEventer", &S::PrivatePlayerListEventer},
    {"PrivateUnJoinRequest", E::None, "PrivateUnJoinResponseEventer",
     &S::PrivateUnJoinResponseEventer},
    {"PrivateStartRequest", E::None, "PrivateStartResponseEventer",
     &S::PrivateStartResponseEventer},
    {"CodeExpired", E::None, "CodeExpiredEventer", &S::CodeExpiredEventer},
    {"PROFILE_EVENT", E::StoreUser, "ProfileEventer", &S::ProfileEventer},
    {"ProfileUpdateRequest", E::None, "ProfileUpdateResponseEventer",
     &S::ProfileUpdateResponseEventer},
    {"PasswordChangeRequest", E::None, "PasswordChangeResponseEventer",
     &S::PasswordChangeResponseEventer},
    {"ForgetPasswordRequest", E::None, "forgatePasswordEventer", &S::forgatePasswordEventer},
    {"DailyBonusEvent", E::None, "DailyBonusEventer", &S::DailyBonusEventer},
    {"BonusClaimRequest", E::None, "BonusClaimResponseEventer", &S::BonusClaimResponseEventer},
    {"SupportChatFetchRequest", E::None, "OnSupportChatFetchRequest",
     &S::OnSupportChatFetchRequest},
    {"SupportChatPushRequest", E::None, "OnSupportChatPushRequest", &S::OnSupportChatPushRequest},
}};

// These events have no command text, so findCommand cannot reach them; they are listed only
// through sessionEvents.
const std::array<NamedEvent, 7> kClientEvents{{
    {"OnConnectionEventer", &S::OnConnectionEventer},
    {"OnConnectionLostEventer", &S::OnConnectionLostEventer},
    {"OnLogInEventer", &S::OnLogInEventer},
    {"OnLogInErrorEventer", &S::OnLogInErrorEventer},
    {"OnLogoutEventer", &S::OnLogoutEventer},
    {"signUpEventer", &S::signUpEventer},
    {"RoomLeaveEventer", &S::RoomLeaveEventer},
}};

// Copies the client events first and the routes after them, 7 + 30 = 37 entries, so route 0 lands
// at index 7. The array size comes from the same two tables as the loops, which keeps the index in
// range when either one grows. An event shared by two routes would appear twice.
std::array<NamedEvent, kClientEvents.size() + kRoutes.size()> allEvents() {
    std::array<NamedEvent, kClientEvents.size() + kRoutes.size()> all{};
    std::size_t i = 0;
    for (const auto& e : kClientEvents) all[i++] = e;
    for (const auto& r : kRoutes) all[i++] = {r.eventName, r.event};
    return all;
}

}  // namespace

std::span<const CommandRoute> commandRoutes() {
    return kRoutes;
}

const CommandRoute* findCommand(std::string_view command) {
    // Iterating by reference matters here: the returned pointer must refer to the table row, not
    // to a loop copy that ends with the iteration.
    for (const auto& route : kRoutes) {
        if (route.command == command) return &route;
    }
    return nullptr;
}

std::span<const NamedEvent> sessionEvents() {
    // Built on the first call and kept for the rest of the run. The span refers to this array, so
    // a plain local would leave it dangling.
    static const auto all = allEvents();
    return all;
}

}  // namespace LudoGame
