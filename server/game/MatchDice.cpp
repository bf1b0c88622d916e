/*
 * Keeps one match's dice reproducible: a server seed and its commitment exist from construction,
 * the table's seeds are fixed once, and each roll is then drawn from the deriver built from both.
 * The deriver's presence is what marks the seeds as fixed, so no roll can come before that. The
 * roll list supplies the number of the next draw, which is why a snapshot carries it and a
 * restored match continues at the same number.
 */
#include "server/game/MatchDice.h"

#include <algorithm>

#include "platform/codec/Hex.h"

namespace server::game {

namespace {

Json seedList(const std::vector<fairplay::SeatSeed>& seeds) {
    Json list = Json::array();
    for (const auto& s : seeds) {
        Json j = Json::object();
        j["pos"] = s.pos;
        j["SEED"] = s.seed;
        list.push_back(std::move(j));
    }
    return list;
}

}  // namespace

MatchDice::MatchDice()
    : serverSeed_(fairplay::newServerSeed()), commitment_(*fairplay::commitmentOf(serverSeed_)) {}

void MatchDice::fix(std::vector<fairplay::SeatSeed> seeds) {
    if (fixed()) return;
    // Sorting by position makes the table text independent of the order in which the seats were
    // passed in; it has to happen before the deriver is built.
    std::stable_sort(seeds.begin(), seeds.end(),
                     [](const auto& a, const auto& b) { return a.pos < b.pos; });
    seeds_ = std::move(seeds);
    // The decoded bytes are dereferenced directly, so the server seed must be valid hex by now.
    deriver_.emplace(*platform::codec::hexToBytes(serverSeed_), fairplay::tableText(seeds_));
}

int MatchDice::next(DiceSource& source) {
    if (!fixed()) fix({});
    // The roll's number is the list size before the push: with three rolls stored this draws
    // number 3, and count() becomes 4.
    const int value = source.roll(*deriver_, rolled_.size());
    rolled_.push_back(static_cast<std::uint8_t>(value));
    return value;
}

Json MatchDice::seedsJson(const std::string& room) const {
    Json j = Json::object();
    j[kCommitment] = commitment_;
    j[kSeeds] = seedList(seeds_);
    j["ROLLS"] = rolled_;
    j[kRoom] = room;
    return j;
}

// Contains the server seed itself, from which rolls can be derived, so it belongs after the last
// roll; seedsJson gives only the commitment.
Json MatchDice::revealJson(const std::string& room) const {
    Json j = Json::object();
    j[kCommitment] = commitment_;
    j["SERVER_SEED"] = serverSeed_;
    j[kSeeds] = seedList(seeds_);
    j["ROLL_COUNT"] = rolled_.size();
    j[kRoom] = room;
    return j;
}

Json MatchDice::snapshot() const {
    Json j = Json::object();
    j["serverSeed"] = serverSeed_;
    j["fixed"] = fixed();
    Json seeds = Json::array();
    for (const auto& s : seeds_) seeds.push_back(Json{{"pos", s.pos}, {"seed", s.seed}});
    j["seeds"] = std::move(seeds);
    std::string rolls;
    // One digit per roll, so 4, 1, 6 is stored as "416"; restore relies on this.
    for (auto v : rolled_) rolls += static_cast<char>('0' + v);
    j["rolls"] = rolls;
    return j;
}

platform::Result<MatchDice> MatchDice::restore(const Json& j) {
    if (!j.is_object()) return platform::Error{"bad fair dice"};
    const auto seed = j.find("serverSeed");
    const auto fixedFlag = j.find("fixed");
    const auto seeds = j.find("seeds");
    const auto rolls = j.find("rolls");
    if (seed == j.end() || !seed->is_string() || fixedFlag == j.end() || !fixedFlag->is_boolean() ||
        seeds == j.end() || !seeds->is_array() || rolls == j.end() || !rolls->is_string())
        return platform::Error{"bad fair dice"};
    MatchDice dice;
    dice.serverSeed_ = seed->get<std::string>();
    const auto commitment = fairplay::commitmentOf(dice.serverSeed_);
    if (!commitment) return platform::Error{"bad fair dice server seed"};
    dice.commitment_ = *commitment;
    std::vector<fairplay::SeatSeed> list;
    for (const auto& s : *seeds) {
        const auto pos = s.find("pos");
        const auto text = s.find("seed");
        if (!s.is_object() || pos == s.end() || !pos->is_number_integer() || pos->get<int>() < 0 ||
            pos->get<int>() > 3 || text == s.end() || !text->is_string() ||
            !fairplay::validPlayerSeed(text->get_ref<const std::string&>()))
            return platform::Error{"bad fair dice seed"};
        list.push_back({pos->get<int>(), text->get<std::string>()});
    }
    for (char c : rolls->get_ref<const std::string&>()) {
        if (c < '1' || c > '6') return platform::Error{"bad fair dice roll"};
        dice.rolled_.push_back(static_cast<std::uint8_t>(c - '0'));
    }
    // The flag is needed because next() may fix an empty seed list, which looks the same as not
    // fixed. Unfixed dice have neither seeds nor rolls.
    if (fixedFlag->get<bool>())
        dice.fix(std::move(list));
    else if (!list.empty() || !dice.rolled_.empty())
        return platform::Error{"fair dice rolled before the seeds were fixed"};
    return dice;
}

}  // namespace server::game
