#include "server/game/ChatService.h"

#include "server/common/Utf8.h"

namespace server::game {

void ChatService::onChat(ConnectionId id, Session& session, Params& p) {
    const std::string to = p.text("to");
    const auto type = p.integer("type");
    const std::string message = p.text("MESSAGE");
    const std::string room = p.text(kRoom);
    (void)p.text("payType");
    if (p.broken()) return;
    Match* match = matches_.room(session.userId, room);
    if (!match) {
        context_.replies.refuse(id, "ChatRequest", "You are not in this room.");
        return;
    }
    auto account = context_.accounts.byId(session.userId);
    if (!account) return;
    const int kind = static_cast<int>(type.value_or(0));
    const std::string text = trimmed(message);
    if (kind == 0) {
        if (text.empty() || text.size() > maxLength_) {
            context_.replies.refuse(id, "ChatRequest", "The message cannot be sent.");
            return;
        }
    } else if (kind == 1) {
        const auto emoji = emojis_.find(text);
        if (!emoji) {
            context_.replies.refuse(id, "ChatRequest", "This emoji is not available.");
            return;
        }
        if (emoji->amount > 0 &&
            (emoji->payType == PayType::COIN || emoji->payType == PayType::DIAMOND)) {
            const bool chips = emoji->payType == PayType::COIN;
            const Wallet wallet = chips ? Wallet::Chips : Wallet::Diamond;
            if (!context_.ledger.change(account->id, wallet, -emoji->amount, "emoji",
                                        emoji->prefabId)) {
                context_.replies.refuse(
                    id, "ChatRequest",
                    chips ? "You do not have enough chips." : "You do not have enough diamonds.");
                return;
            }
            context_.users.sendProfile(account->id);
        }
    } else {
        context_.replies.refuse(id, "ChatRequest", "The message cannot be sent.");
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
