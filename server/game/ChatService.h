#pragma once
// Chat in a room, relayed to everyone seated who has not left: a preset
// phrase (by its key, any room), a typed text (1 to `maxLength` characters
// once trimmed, private tables only) or an emoji of the `emojis` table. An
// emoji costs its stored price (COIN from chips, DIAMOND from diamonds)
// through the ledger, whatever the client says it costs. Each person may
// send `burst` messages at once and `perSecond` a second after that.
// Not thread-safe: the I/O thread owns it.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/core/Time.h"
#include "server/common/EmojiCatalog.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

namespace server::game {

struct ChatLimits {
    std::size_t maxLength = 100;  // characters of a typed text
    double perSecond = 0.5;       // messages, sustained
    double burst = 5;             // messages at once
};

class ChatService {
  public:
    static constexpr const char* kNotInRoom = "You are not in this room.";
    static constexpr const char* kCannotSend = "The message cannot be sent.";
    static constexpr const char* kPrivateOnly =
        "Messages can only be typed at a table with friends.";
    static constexpr const char* kTooFast = "You are sending messages too fast.";
    static constexpr const char* kNoEmoji = "This emoji is not available.";
    static constexpr const char* kNoChips = "You do not have enough chips.";
    static constexpr const char* kNoDiamonds = "You do not have enough diamonds.";

    ChatService(ServiceContext context, MatchRegistry& matches, EmojiCatalog& emojis,
                const platform::Clock& clock, ChatLimits limits = {})
        : context_(context), matches_(matches), emojis_(emojis), clock_(clock), limits_(limits) {}

    void onChat(ConnectionId id, Session& session, Params& p);
    // Forgets a person's message allowance (they signed out).
    void forget(std::int64_t userId) { allowance_.erase(userId); }

  private:
    struct Allowance {
        double tokens = 0;
        platform::Seconds at{};
    };

    // Takes one message from the person's allowance; false when none is left.
    bool take(std::int64_t userId);
    // The refusal of a text, or null when it may be relayed.
    const char* refusalOfText(const std::string& text, const Match& match) const;
    // Charges an emoji; the refusal, or null when it is paid (or free).
    const char* charge(const Account& account, const EmojiPrice& emoji);

    ServiceContext context_;
    MatchRegistry& matches_;
    EmojiCatalog& emojis_;
    const platform::Clock& clock_;
    ChatLimits limits_;
    std::unordered_map<std::int64_t, Allowance> allowance_;
};

}  // namespace server::game
