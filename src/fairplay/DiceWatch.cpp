/*
 * Turns JSON messages into calls on a `DiceWitness` and, at the reveal, into a verdict. Apart from
 * seed replies, a message first passes the room and commitment gate in `onMessage`, which may
 * clear the state for a new room, and is then handled by its command. The room, the sent seed, the
 * witness and the verdict are reset together, while a pending `resume` outlives that reset.
 */
#include "fairplay/DiceWatch.h"

namespace fairplay {

namespace {

std::string textOf(const DiceWatch::Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::int64_t> numberOf(const DiceWatch::Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// The seeds of a message; none when the list is missing or malformed.
std::optional<std::vector<SeatSeed>> seedsOf(const DiceWatch::Json& j) {
    const auto it = j.find("DICE_SEEDS");
    if (it == j.end() || !it->is_array()) return std::nullopt;
    std::vector<SeatSeed> seeds;
    for (const auto& s : *it) {
        if (!s.is_object()) return std::nullopt;
        const auto pos = numberOf(s, "pos");
        if (!pos) return std::nullopt;
        seeds.push_back({static_cast<int>(*pos), textOf(s, "SEED")});
    }
    return seeds;
}

}  // namespace

// Leaves `resumed_` alone: `resume` may come before the first message, whose room differs from the
// empty `room_` and so leads here.
void DiceWatch::startOver(const std::string& room) {
    room_ = room;
    sentSeed_.clear();
    witness_ = {};
    verdict_.reset();
}

void DiceWatch::resume(const std::string& commitment, const std::string& seed) {
    resumed_.reset();
    if (!commitment.empty() && validPlayerSeed(seed)) resumed_ = Resumed{commitment, seed};
}

void DiceWatch::roll(const Json& param) {
    const auto index = numberOf(param, "ROLL_INDEX");
    const auto dice = numberOf(param, "DICE");
    if (index && dice && *index >= 0)
        witness_.roll(static_cast<std::uint64_t>(*index), static_cast<int>(*dice));
}

void DiceWatch::onMessage(std::string_view command, const Json& param) {
    if (!param.is_object()) return;
    const std::string room = textOf(param, "ROOM_NAME");
    const std::string commitment = textOf(param, "DICE_COMMITMENT");
    if (command == "DiceSeedRequest") {
        // The seed counts as the person's own only once the server accepted exactly the one sent
        // for this room; otherwise a refused seed would be expected among the table's seeds.
        if (room == room_ && param.value("status", false) && textOf(param, "SEED") == sentSeed_)
            witness_.ownSeed(sentSeed_);
        return;
    }
    if (room.empty() || (commitment.empty() && !active())) return;
    if (room != room_) startOver(room);
    if (!commitment.empty()) witness_.commitment(commitment);
    // Has to come before the sending step below: a filled `sentSeed_` is what keeps a second seed
    // from going out.
    if (resumed_ && witness_.commitment() == resumed_->commitment) {
        sentSeed_ = resumed_->seed;
        witness_.ownSeed(sentSeed_);
        resumed_.reset();
    }
    if (command == "UPDATE_PLAYER_EVENT") {
        if (sentSeed_.empty() && !witness_.seeds()) {
            // Stored before the callback runs, so later updates find it set and send nothing more.
            sentSeed_ = newPlayerSeed();
            if (sendSeed_) sendSeed_(room_, sentSeed_);
        }
    } else if (command == "DICE_SEEDS_EVENT") {
        if (auto seeds = seedsOf(param)) witness_.seeds(*seeds);
        const auto rolls = param.find("ROLLS");
        // The place in the array is the roll's number: [6, 3] gives roll 0 = 6 and roll 1 = 3. A
        // non-integer entry is skipped without shifting the others.
        if (rolls != param.end() && rolls->is_array())
            for (std::size_t i = 0; i < rolls->size(); ++i)
                if ((*rolls)[i].is_number_integer()) witness_.roll(i, (*rolls)[i].get<int>());
    } else if (command == "DICE_TURN_EVENT" || command == "PIN_TURN_EVENT") {
        roll(param);
    } else if (command == "DICE_REVEAL_EVENT") {
        DiceReveal reveal;
        reveal.commitment = commitment;
        reveal.serverSeed = textOf(param, "SERVER_SEED");
        reveal.seeds = seedsOf(param).value_or(std::vector<SeatSeed>{});
        reveal.rollCount = static_cast<std::uint64_t>(
            std::max<std::int64_t>(0, numberOf(param, "ROLL_COUNT").value_or(0)));
        verdict_ = check(witness_, reveal);
    }
}

}  // namespace fairplay
