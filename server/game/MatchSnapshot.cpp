// `Match::snapshot` and `Match::restore`: a match in play as JSON, and back.
// The text comes from the database, where anything may have happened to it,
// so the reader checks every field and every rule between the fields before
// a match is built from it.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "server/game/Match.h"

namespace server::game {

namespace {

// Match::restore accepts exactly this number. Raising it makes every match stored under the old
// one unrestorable, and the registry then calls those matches off and returns their fees.
constexpr int kSnapshotVersion = 1;
constexpr std::int64_t kMaxMoney = 1'000'000'000'000;
// Seven days, or 604,800,000 ms; a longer stored play time is refused as a bad field.
constexpr std::int64_t kMaxPlayMs = 7LL * 24 * 3600 * 1000;
// The names of `Match::Step`, in its order.
constexpr const char* kStepNames[] = {"None", "Dice", "Pin", "Moving", "Passing"};

// These names are stored text. The registry's notStarted compares against three of them literally,
// so a rename has to be made in both places and would still not match rows already stored.
const char* phaseName(Match::Phase phase) {
    switch (phase) {
        case Match::Phase::PlayerWaiting:
            return "PlayerWaiting";
        case Match::Phase::GameWaiting:
            return "GameWaiting";
        case Match::Phase::Starting:
            return "Starting";
        case Match::Phase::Playing:
            return "Playing";
        case Match::Phase::Settling:
            return "Settling";
        case Match::Phase::Finished:
            return "Finished";
    }
    // Reached only by a value that is none of the enumerators.
    return "Finished";
}

// Reads typed fields; the first missing, mistyped or out-of-range field is
// kept as the problem and every later read returns a harmless value.
class FieldReader {
  public:
    bool failed() const { return !problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Only the first problem is kept, since the later ones may merely follow from it.
    void fail(const std::string& what) {
        if (problem_.empty()) problem_ = what;
    }

    // Returns min on any failure, so the result is within the asked range even before the caller
    // looks at failed(). Casts to enums and bounds built from earlier fields rely on this.
    std::int64_t integer(const Json& object, const char* key, std::int64_t min, std::int64_t max) {
        const Json* v = find(object, key);
        return v ? integerOf(*v, key, min, max) : min;
    }
    // An integer that is not a field (an element of an array).
    std::int64_t integerOf(const Json& v, const char* what, std::int64_t min, std::int64_t max) {
        if (failed()) return min;
        if (!v.is_number_integer()) return bad(what, min);
        // Large unsigned values are compared before the cast: 18446744073709551615 would turn into
        // -1 if cast first and could pass a negative min. The comparison needs max to be zero or
        // more, as it is cast to unsigned itself.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(max) || static_cast<std::int64_t>(u) < min
                       ? bad(what, min)
                       : static_cast<std::int64_t>(u);
        }
        const auto i = v.get<std::int64_t>();
        return i < min || i > max ? bad(what, min) : i;
    }
    int small(const Json& object, const char* key, int min, int max) {
        // Loses nothing in the cast, because the result lies between two ints.
        return static_cast<int>(integer(object, key, min, max));
    }
    double number(const Json& object, const char* key, double min, double max) {
        const Json* v = find(object, key);
        if (!v) return min;
        if (!v->is_number()) return bad(key, min);
        const double d = v->get<double>();
        // Both ends of the range are allowed; infinities and NaN are refused by the first test.
        return std::isfinite(d) && d >= min && d <= max ? d : bad(key, min);
    }
    // The limit is in bytes, not characters, and a longer text is refused rather than cut.
    std::string text(const Json& object, const char* key, std::size_t maxLength = 1000) {
        const Json* v = find(object, key);
        if (!v) return {};
        if (!v->is_string() || v->get_ref<const std::string&>().size() > maxLength)
            return bad(key, std::string());
        return v->get<std::string>();
    }
    bool flag(const Json& object, const char* key) {
        const Json* v = find(object, key);
        if (!v) return false;
        return v->is_boolean() ? v->get<bool>() : bad(key, false);
    }
    // Returns a reference into the document, or to the shared empty value on failure, so a caller
    // can loop over it without checking first. The document must outlive the reference.
    const Json& array(const Json& object, const char* key) {
        const Json* v = find(object, key);
        if (!v) return empty();
        return v->is_array() ? *v : *bad(key, &empty());
    }
    const Json& object(const Json& object, const char* key) {
        const Json* v = find(object, key);
        if (!v) return empty();
        return v->is_object() ? *v : *bad(key, &empty());
    }

  private:
    static const Json& empty() {
        // Static, because the references handed out must stay valid after the call. It has no
        // elements, so a loop over it does nothing even where an array was asked for.
        static const Json none = Json::object();
        return none;
    }
    const Json* find(const Json& object, const char* key) {
        // After a failure nothing more is looked up, which turns all later reads into defaults.
        if (failed()) return nullptr;
        // A value that is not an object has no keys to find, so an array element of the wrong type
        // ends up here as a missing field.
        const auto it = object.find(key);
        if (it == object.end()) {
            fail(std::string("no ") + key);
            return nullptr;
        }
        return &*it;
    }
    template <class T>
    T bad(const char* key, T value) {
        // Records the problem and passes the fallback through, which lets callers fail and return
        // in one expression.
        fail(std::string("bad ") + key);
        return value;
    }

    std::string problem_;
};

// The keys and the enum numbers must stay in step with readGame, which reads them back.
Json gameSnapshot(const GameOffer& game) {
    Json j = Json::object();
    j["id"] = game.id;
    j["gameType"] = static_cast<int>(game.gameType);
    j["gameName"] = game.gameName;
    j["gameSubType"] = static_cast<int>(game.gameSubType);
    j["minAmount"] = game.minAmount;
    j["maxAmount"] = game.maxAmount;
    j["winAmount"] = game.winAmount;
    j["minPlayer"] = game.minPlayer;
    j["maxPlayer"] = game.maxPlayer;
    return j;
}

GameOffer readGame(FieldReader& r, const Json& j) {
    GameOffer game;
    game.id = r.small(j, "id", 1, 1'000'000'000);
    // The upper bounds of the enum fields are written as numbers, so a new enumerator past them
    // would be refused until they are raised.
    game.gameType = static_cast<GameType>(r.small(j, "gameType", 0, 1));
    game.gameName = r.text(j, "gameName");
    game.gameSubType = static_cast<GameSubType>(r.small(j, "gameSubType", 0, 6));
    game.minAmount = r.integer(j, "minAmount", 0, kMaxMoney);
    game.maxAmount = r.integer(j, "maxAmount", 0, kMaxMoney);
    game.winAmount = r.integer(j, "winAmount", 0, kMaxMoney);
    // Read before minPlayer because it is the upper bound there: with maxPlayer 3, a minPlayer of
    // 1 to 3 passes and 4 is refused.
    game.maxPlayer = r.small(j, "maxPlayer", 2, 4);
    game.minPlayer = r.small(j, "minPlayer", 1, game.maxPlayer);
    return game;
}

Json feeSnapshot(const FeeCharge& fee) {
    Json parts = Json::array();
    for (const auto& [wallet, amount] : fee.parts) {
        Json part = Json::object();
        // Wallets are stored by name rather than by number, and readFee turns the name back with
        // walletFromName.
        part["wallet"] = std::string(walletName(wallet));
        part["amount"] = amount;
        parts.push_back(std::move(part));
    }
    return parts;
}

FeeCharge readFee(FieldReader& r, const Json& parts, std::int64_t userId) {
    // The user is not stored with the fee; it comes from the seat that holds it. An empty list of
    // parts is accepted and gives an empty fee.
    FeeCharge fee{userId, {}};
    for (const auto& part : parts) {
        const auto wallet = walletFromName(r.text(part, "wallet"));
        const Money amount = r.integer(part, "amount", 1, kMaxMoney);
        if (!wallet) r.fail("bad fee wallet");
        // Must come before the wallet is dereferenced: an unknown name gives no wallet, and the
        // fail above makes this test stop the loop.
        if (r.failed()) break;
        fee.parts.emplace_back(*wallet, amount);
    }
    return fee;
}

}  // namespace

Json Match::snapshot() const {
    Json j = Json::object();
    j["version"] = kSnapshotVersion;
    j["roomName"] = roomName_;
    j["game"] = gameSnapshot(game_);
    j["category"] = static_cast<int>(category_);
    j["createdBy"] = createdBy_;
    j["phase"] = phaseName(phase_);
    // The step is the index into the names, so the table and the enum must keep the same order.
    j["step"] = kStepNames[static_cast<int>(step_)];
    j["turn"] = turn_;
    j["dice"] = diceValue_;
    j["extraTurn"] = extraTurn_;
    // Stored as time played, not as a start time, so that the hours a server is down do not count
    // as play. Outside play it is 0.
    j["playedMs"] = phase_ == Phase::Playing ? elapsedSince(playStart_).count() : 0;
    Json seats = Json::array();
    for (const auto& seat : seats_) {
        Json s = Json::object();
        s["userId"] = seat.player.userId;
        s["userName"] = seat.player.userName;
        s["name"] = seat.player.name;
        s["image"] = seat.player.image;
        s["chips"] = seat.player.chips;
        s["bot"] = seat.player.bot;
        s["fee"] = feeSnapshot(seat.player.fee);
        s["pos"] = seat.board.pos;
        s["pins"] = seat.board.pins;
        s["inPlay"] = seat.board.inPlay;
        s["hasCaptured"] = seat.board.hasCaptured;
        s["status"] = static_cast<int>(seat.status);
        s["skips"] = seat.skips;
        s["winPos"] = seat.winPos;
        s["winAmount"] = seat.winAmount;
        s["gone"] = seat.gone;
        s["diceSeed"] = seat.diceSeed;
        seats.push_back(std::move(s));
    }
    j["seats"] = std::move(seats);
    j["fairDice"] = fairDice_.snapshot();
    return j;
}

platform::Result<std::unique_ptr<Match>> Match::restore(const Json& snapshot,
                                                        const MatchSettings& settings,
                                                        MatchHost& host, DiceSource& dice,
                                                        const platform::Clock& clock) {
    FieldReader r;
    if (!snapshot.is_object()) return platform::Error{"the snapshot is not an object"};
    // A missing or mistyped version reads as 0 with the reader failed. It passes this test and is
    // reported by the general check below with its real cause.
    if (r.small(snapshot, "version", 0, 1000) != kSnapshotVersion && !r.failed())
        return platform::Error{"unknown snapshot version"};
    std::string room = r.text(snapshot, "roomName", 200);
    GameOffer game = readGame(r, r.object(snapshot, "game"));
    const auto category = static_cast<RoomCategory>(r.small(snapshot, "category", 0, 2));
    std::string createdBy = r.text(snapshot, "createdBy", 200);
    const std::string phase = r.text(snapshot, "phase");
    const std::string stepName = r.text(snapshot, "step");
    const int turn = r.small(snapshot, "turn", 0, 3);
    const int diceValue = r.small(snapshot, "dice", 1, 6);
    const bool extraTurn = r.flag(snapshot, "extraTurn");
    const Millis played(r.integer(snapshot, "playedMs", 0, kMaxPlayMs));
    const Json& seatList = r.array(snapshot, "seats");
    // One check covers all the reads above, because the reader keeps its first problem and gives
    // harmless values after it.
    if (r.failed()) return platform::Error{r.problem()};
    if (room.empty()) return platform::Error{"no room name"};
    if (phase != phaseName(Phase::Playing)) return platform::Error{"the match was not in play"};

    // Five names require Passing to be 4. This catches a step added before Passing without a name,
    // but not two names in the wrong order.
    static_assert(static_cast<int>(Step::Passing) == std::size(kStepNames) - 1);
    const auto named = std::find(std::begin(kStepNames), std::end(kStepNames), stepName);
    // Both an unknown name and "None", the first entry, are refused here.
    if (named == std::begin(kStepNames) || named == std::end(kStepNames))
        return platform::Error{"bad step"};  // a match in play always has a step
    const auto step = static_cast<Step>(named - std::begin(kStepNames));

    // The room name and creator are moved in, but the game is copied because its maxPlayer is
    // needed again below.
    auto match = std::make_unique<Match>(std::move(room), game, category, std::move(createdBy),
                                         settings, host, dice, clock);
    std::set<int> places;
    std::set<std::int64_t> people;
    for (const auto& s : seatList) {
        Seat seat;
        seat.player.userId = r.integer(s, "userId", 1, INT64_MAX);
        seat.player.userName = r.text(s, "userName", 200);
        seat.player.name = r.text(s, "name", 200);
        seat.player.image = r.text(s, "image");
        seat.player.chips = static_cast<float>(r.number(s, "chips", -1e12, 1e12));
        seat.player.bot = r.flag(s, "bot");
        seat.player.fee = readFee(r, r.array(s, "fee"), seat.player.userId);
        seat.board.pos = r.small(s, "pos", 0, 3);
        const Json& pins = r.array(s, "pins");
        // The count is checked before any pin is read, so the loop below cannot write past the
        // board's fixed array.
        if (!r.failed() && pins.size() != seat.board.pins.size()) r.fail("bad pins");
        for (std::size_t i = 0; i < pins.size() && !r.failed(); ++i)
            seat.board.pins[i] =
                static_cast<int>(r.integerOf(pins[i], "pins", rules::kYard, rules::kHome));
        seat.board.inPlay = r.flag(s, "inPlay");
        seat.board.hasCaptured = r.flag(s, "hasCaptured");
        seat.status =
            static_cast<PlayerStatus>(r.small(s, "status", static_cast<int>(PlayerStatus::ACTIVE),
                                              static_cast<int>(PlayerStatus::LEAVE)));
        seat.skips = r.small(s, "skips", 0, 1000);
        seat.winPos = r.small(s, "winPos", 0, 4);
        seat.winAmount = static_cast<float>(r.number(s, "winAmount", 0, 1e12));
        seat.gone = r.flag(s, "gone");
        // Snapshots from before the fair dice have no seeds.
        if (s.contains("diceSeed")) seat.diceSeed = r.text(s, "diceSeed", 64);
        if (r.failed()) return platform::Error{"seat: " + r.problem()};
        if (!places.insert(seat.board.pos).second) return platform::Error{"two seats in one place"};
        // Only people have to be unique; a bot's id is not checked against the other seats.
        if (!seat.player.bot && !people.insert(seat.player.userId).second)
            return platform::Error{"a person seated twice"};
        // The board and the status each say whether the seat has left, and the two must agree:
        // LEAVE goes with inPlay false, every other status with true.
        if (seat.board.inPlay != (seat.status != PlayerStatus::LEAVE))
            return platform::Error{"a seat both in play and gone"};
        // Such a seat would have nothing left to move, so a match cannot go on with it in play.
        if (seat.board.inPlay && rules::allHome(seat.board))
            return platform::Error{"a seat in play has every pin home"};
        match->seats_.push_back(std::move(seat));
    }
    if (match->seats_.size() < 2 || static_cast<int>(match->seats_.size()) > game.maxPlayer)
        return platform::Error{"bad number of seats"};
    if (match->seatsInPlay() < 2) return platform::Error{"fewer than two seats in play"};
    // The reader allows 0 to 3, but a table of three seats has no index 3. The range test comes
    // first so that the seat is looked up only when it exists.
    if (turn >= match->seatCount() || !match->seats_[static_cast<std::size_t>(turn)].board.inPlay)
        return platform::Error{"the turn is not a seat in play"};
    // Waiting for a pin makes sense only if one can move; otherwise the seat would be asked for a
    // choice it cannot make.
    if (step == Step::Pin &&
        !rules::anyMovable(match->variant_, match->seats_[static_cast<std::size_t>(turn)].board,
                           diceValue))
        return platform::Error{"no pin can move with that roll"};

    if (snapshot.contains("fairDice")) {
        auto fair = MatchDice::restore(snapshot["fairDice"]);
        if (!fair) return platform::Error{fair.error()};
        // The registry's keepRecord takes dice that are not fixed as a match never played and
        // would keep no record of it.
        if (!fair->fixed()) return platform::Error{"a match in play without fixed seeds"};
        match->fairDice_ = std::move(*fair);
    } else {
        match->fairDice_.fix({});  // a match from before the fair dice: no seeds were asked for
    }
    // The state of play is set only after every check has passed, so a refused snapshot never
    // yields a match that runs.
    match->phase_ = Phase::Playing;
    match->phaseStart_ = match->now();
    // Puts the start in the past by the time already played: after 90,000 ms of play it is 90
    // seconds before now, and the turbo clock goes on from there.
    match->playStart_ = match->now() - std::chrono::duration_cast<platform::Seconds>(played);
    match->turn_ = turn;
    match->step_ = step;
    match->diceValue_ = diceValue;
    match->extraTurn_ = extraTurn;
    // Comes last because it chooses the deadline from the step set above.
    match->resume();
    return match;
}

// No deadline is stored, so the current step gets its full time again: a player with 2 seconds
// left of the default 15 has 15 once more.
void Match::resume() {
    turnStart_ = now();
    switch (step_) {
        case Step::Dice:
        case Step::Pin:
            deadline_ = after(settings_.turnTime);
            // The pause before a bot acts is not stored either, so it has to be arranged anew for
            // both steps that wait for a seat to act.
            scheduleBot();
            break;
        case Step::Moving:
            deadline_ = after(settings_.moveDelay);
            break;
        case Step::Passing:
            deadline_ = after(settings_.noMoveDelay);
            break;
        // Sets no deadline; restore refuses this step before it gets here.
        case Step::None:
            break;
    }
}

}  // namespace server::game
