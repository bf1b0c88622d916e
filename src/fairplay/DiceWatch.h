#pragma once
// Follows the fair dice of one person's online match from the game
// server's messages: keeps the commitment, the seeds and every roll shown
// (in a `DiceWitness`), sends the person's own seed once the first
// commitment arrives, and checks everything when the reveal comes. The
// messages are the protocol's optional keys and commands: "DICE_COMMITMENT"
// in "UPDATE_PLAYER_EVENT", "DICE_SEEDS_EVENT" (again after a reconnection,
// with every roll so far), "ROLL_INDEX" with each "DICE", the reply to
// "DiceSeedRequest" and "DICE_REVEAL_EVENT". A server that sends none of
// them leaves the watch idle. A message about another room starts over.
// Used by the board and by ludo-cli; one thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fairplay/DiceCheck.h"
#include "platform/codec/Json.h"

namespace fairplay {

class DiceWatch {
  public:
    using Json = platform::codec::Json;
    // Sends "DiceSeedRequest" with the room and the seed.
    using SendSeed = std::function<void(const std::string& room, const std::string& seed)>;

    explicit DiceWatch(SendSeed sendSeed) : sendSeed_(std::move(sendSeed)) {}

    void onMessage(std::string_view command, const Json& param);
    // Picks a match up again after the app started anew in the middle of
    // it: `seed` is the person's own seed that the server accepted in the
    // match of `commitment`. When that commitment comes, the seed is not
    // sent again and the table's seeds must still hold it; the messages the
    // server resends fill in the rest. Any other match goes as ever.
    void resume(const std::string& commitment, const std::string& seed);

    // A commitment was shown: the dice of this match can be checked.
    bool active() const { return witness_.seen(); }
    const std::string& room() const { return room_; }
    const DiceWitness& witness() const { return witness_; }
    // The check, once the reveal has come.
    const std::optional<DiceVerdict>& verdict() const { return verdict_; }

  private:
    void startOver(const std::string& room);
    void roll(const Json& param);

    SendSeed sendSeed_;
    std::string room_;
    std::string sentSeed_;
    struct Resumed {
        std::string commitment, seed;
    };
    std::optional<Resumed> resumed_;
    DiceWitness witness_;
    std::optional<DiceVerdict> verdict_;
};

}  // namespace fairplay
