/*
 * Turns stored support messages into chat records and passes them between a player and the single
 * staff account. A player's message is stored first and echoed back as stored, while staff replies
 * come in through `tick`, which polls the store. Both go out under the same push command, and
 * `support` in the record tells them apart.
 */
#include "server/game/SupportChatService.h"

namespace server::game {

Json SupportChatService::chatModel(const SupportMessage& m, const Account& user) const {
    auto brief = [](const Account& a) {
        Json u = Json::object();
        u["id"] = a.id;
        u["userName"] = a.userName;
        u["fullName"] = a.fullName;
        u["image"] = a.image;
        return u;
    };
    Json j = Json::object();
    j["id"] = m.id;
    j["message"] = m.message;
    j["fromUser"] = m.fromSupport ? brief(staff_) : brief(user);
    j["toUser"] = m.fromSupport ? brief(user) : brief(staff_);
    j["isRead"] = m.isRead;
    j["support"] = m.fromSupport;
    j["createdAt"] = isoTime(m.createdAt);
    return j;
}

void SupportChatService::onFetch(ConnectionId id, Session& session, Params&) {
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    Json list = Json::array();
    for (const auto& m : store_.conversation(session.userId))
        list.push_back(chatModel(m, *account));
    // Marked only after the list is built, so the records still show which messages were unread
    // before this fetch.
    store_.markRead(session.userId);
    Json j = Json::object();
    j["status"] = true;
    j["DATA"] = std::move(list);
    replies_.reply(id, "SupportChatFetchRequest", j);
}

void SupportChatService::onPush(ConnectionId id, Session& session, Params& p) {
    const std::string message = p.text("message");
    if (p.broken()) return;
    auto account = accounts_.byId(session.userId);
    if (!account) return;
    auto stored = store_.add(session.userId, false, message);
    if (!stored) return;  // empty or too long: nothing to show
    replies_.reply(id, "SupportChatPushRequest", chatModel(*stored, *account));
}

void SupportChatService::tick() {
    const auto now = clock_.now();
    if (now < nextPoll_) return;
    nextPoll_ = now + std::chrono::duration_cast<platform::Seconds>(poll_);
    for (const auto& m : store_.takeUndeliveredReplies()) {
        if (!users_.isOnline(m.userId)) continue;  // fetched on the next opening
        // The record carries the player's name and image, so the account is read for each reply;
        // without an account nothing is pushed.
        if (auto account = accounts_.byId(m.userId))
            users_.sendToUser(m.userId, "SupportChatPushRequest", chatModel(m, *account));
    }
}

}  // namespace server::game
