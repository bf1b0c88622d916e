/*
 * Checks a chat message, charges for it when it is an emoji, and relays it to the sender's room.
 * `onChat` runs the checks in turn and keeps the first refusal, so each later step runs only while
 * there is none. The allowance per user lives in memory until `forget`.
 */
#include "server/game/ChatService.h"

#include <algorithm>

#include "server/common/ChatPhrases.h"
#include "server/common/Utf8.h"

namespace server::game {

// A token bucket, refilled only when someone sends. With the default limits, five messages at once
// empty it; one second later it holds 0.5 and refuses, yet keeps that half, so after another
// second it holds 1 and lets a message through.
bool ChatService::take(std::int64_t userId) {
    const platform::Seconds now = clock_.now();
    auto [it, fresh] = allowance_.try_emplace(userId, Allowance{limits_.burst, now});
    Allowance& a = it->second;
    if (!fresh) {
        a.tokens = std::min(limits_.burst, a.tokens + (now - a.at).count() * limits_.perSecond);
        a.at = now;
    }
    if (a.tokens < 1) return false;
    a.tokens -= 1;
    return true;
}

const char* ChatService::refusalOfText(const std::string& text, const Match& match) const {
    if (isPresetPhrase(text)) return nullptr;
    if (match.category() != RoomCategory::privates) return kPrivateOnly;
    if (text.empty() || utf8Length(text) > limits_.maxLength) return kCannotSend;
    return nullptr;
}

const char* ChatService::charge(const Account& account, const EmojiPrice& emoji) {
    // An emoji without a positive price, or with another pay type, goes out free and never reaches
    // the ledger.
    if (emoji.amount <= 0 ||
        (emoji.payType != PayType::COIN && emoji.payType != PayType::DIAMOND)) {
        return nullptr;
    }
    const bool chips = emoji.payType == PayType::COIN;
    if (!context_.ledger.change(account.id, chips ? Wallet::Chips : Wallet::Diamond, -emoji.amount,
                                "emoji", emoji.prefabId)) {
        return chips ? kNoChips : kNoDiamonds;
    }
    context_.users.sendProfile(account.id);
    return nullptr;
}

void ChatService::onChat(ConnectionId id, Session& session, Params& p) {
    const std::string to = p.text("to");
    const auto type = p.integer("type");
    const std::string message = p.text("MESSAGE");
    const std::string room = p.text(kRoom);
    (void)p.text("payType");
    if (p.broken()) return;
    Match* match = matches_.room(session.userId, room);
    if (!match) {
        context_.replies.refuse(id, "ChatRequest", kNotInRoom);
        return;
    }
    auto account = context_.accounts.byId(session.userId);
    if (!account) return;
    // A message without a type is taken as text.
    const int kind = static_cast<int>(type.value_or(0));
    const std::string text = trimmed(message);
    const char* refusal = nullptr;
    std::optional<EmojiPrice> emoji;
    if (kind == 0) {
        refusal = refusalOfText(text, *match);
    } else if (kind == 1) {
        emoji = emojis_.find(text);
        if (!emoji) refusal = kNoEmoji;
    } else {
        refusal = kCannotSend;
    }
    // The allowance comes after the content checks, so a message refused by them uses none of it,
    // and before the charge, so an emoji sent too fast costs nothing.
    if (!refusal && !take(account->id)) refusal = kTooFast;
    if (!refusal && emoji) refusal = charge(*account, *emoji);
    if (refusal) {
        context_.replies.refuse(id, "ChatRequest", refusal);
        return;
    }
    Json j = Json::object();
    j["MESSAGE"] = text;
    j["from"] = account->userName;
    j["to"] = utf8Prefix(to, 100);
    j["type"] = kind;
    j[kRoom] = match->roomName();
    match->broadcast("ChatRequest", j);
}

}  // namespace server::game
