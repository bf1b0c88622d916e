/*
 * Writes a match as lines of JSON, reads them back with a range check on numbers, and checks the
 * dice a record holds. Reading goes through `Fields`, which remembers the first bad key while the
 * reads carry on, so a group of keys is read in a row and judged once by `ok()`. The reader must
 * accept what the writer puts out, so key names, kind names and ranges have to change on both
 * sides together. `checkRecord` replays the turns into a `DiceWitness` and adds its own tests for
 * missing rolls.
 */
#include "fairplay/MatchRecord.h"

#include "platform/codec/Json.h"

namespace fairplay {

using platform::codec::Json;

namespace {

// Indexed by the value of `EventKind`, both when writing and when reading, so the order must stay
// that of the enum: Turn is 0 and "turn", End is 7 and "end".
constexpr const char* kKinds[] = {"turn", "roll", "move", "skip", "leave", "away", "back", "end"};

Json seedsJson(const std::vector<SeatSeed>& seeds) {
    Json list = Json::array();
    for (const auto& s : seeds) list.push_back(Json{{"pos", s.pos}, {"seed", s.seed}});
    return list;
}

// Reads of one JSON object that note the first missing or mistyped key.
class Fields {
  public:
    // Keeps a reference only, so the JSON object must outlive this reader.
    explicit Fields(const Json& object) : j_(object) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Both bounds are allowed values. On a fault the result is `low`, which looks like a real
    // value, so callers must ask `ok()` before they rely on it.
    std::int64_t integer(const char* key, std::int64_t low, std::int64_t high) {
        const Json* v = get(key);
        if (!v) return low;
        if (!v->is_number_integer() || v->get<std::int64_t>() < low ||
            v->get<std::int64_t>() > high) {
            fail(key);
            return low;
        }
        return v->get<std::int64_t>();
    }
    // Whole numbers are accepted too, so an amount written as 10 reads as 10.0.
    float number(const char* key) {
        const Json* v = get(key);
        if (!v || v->is_number()) return v ? v->get<float>() : 0.0f;
        fail(key);
        return 0;
    }
    std::string text(const char* key) {
        const Json* v = get(key);
        if (!v || v->is_string()) return v ? v->get<std::string>() : std::string();
        fail(key);
        return {};
    }
    bool flag(const char* key) {
        const Json* v = get(key);
        if (!v || v->is_boolean()) return v && v->get<bool>();
        fail(key);
        return false;
    }
    // The fallback is static because a reference is returned: after a fault the caller can still
    // loop over it, or wrap the one from `object` in another `Fields`.
    const Json& list(const char* key) {
        static const Json empty = Json::array();
        const Json* v = get(key);
        if (v && v->is_array()) return *v;
        fail(key);
        return empty;
    }
    const Json& object(const char* key) {
        static const Json empty = Json::object();
        const Json* v = get(key);
        if (v && v->is_object()) return *v;
        fail(key);
        return empty;
    }
    // Only the first fault is kept; later ones may merely follow from it, as when an unknown kind
    // is read on as a turn.
    void fail(const std::string& key) {
        if (error_.empty()) error_ = "bad or missing \"" + key + "\"";
    }

  private:
    const Json* get(const char* key) {
        auto it = j_.find(key);
        // A null value counts as missing, so no reader has to handle it separately.
        if (it == j_.end() || it->is_null()) {
            fail(key);
            return nullptr;
        }
        return &*it;
    }
    const Json& j_;
    std::string error_;
};

// Keys of an event line that only some kinds carry.
bool optionalKey(const Json& j, const char* key) {
    // A key holding null is present here, so "cap":null goes on to `integer` and is refused there,
    // while a line without "cap" is fine.
    return j.contains(key);
}

}  // namespace

std::string eventLine(const RecordEvent& e) {
    Json j = Json::object();
    j["t"] = e.t;
    j["e"] = kKinds[static_cast<int>(e.kind)];
    j["p"] = e.pos;
    if (e.kind == EventKind::Turn) {
        j["i"] = e.roll;
        j["v"] = e.dice;
    } else if (e.kind == EventKind::Move) {
        j["pin"] = e.pin;
        j["to"] = e.to;
        // Left out when nothing was captured, since the reader takes 1 to 16 for this key and
        // would refuse a 0.
        if (e.captured != 0) j["cap"] = e.captured;
    }
    return platform::codec::writeCompact(j);
}

std::string headerLine(const MatchRecord& r) {
    Json seats = Json::array();
    for (const auto& s : r.seats) {
        Json seat = Json::object();
        seat["pos"] = s.pos;
        seat["userName"] = s.userName;
        seat["name"] = s.name;
        seat["image"] = s.image;
        seat["bot"] = s.bot;
        seat["pins"] = s.pins;
        seat["status"] = s.status;
        seat["winPos"] = s.winPos;
        seat["winAmount"] = s.winAmount;
        seats.push_back(std::move(seat));
    }
    Json j = Json::object();
    j["record"] = 1;
    j["room"] = r.room;
    j["game"] = Json{{"id", r.game.id},
                     {"gameType", r.game.gameType},
                     {"gameSubType", r.game.gameSubType},
                     {"maxPlayer", r.game.maxPlayer},
                     {"minAmount", r.game.minAmount},
                     {"winAmount", r.game.winAmount}};
    j["category"] = r.category;
    j["startedAt"] = r.startedAt;
    j["endedAt"] = r.endedAt;
    j["seats"] = std::move(seats);
    // The count comes from `rollCount`, not from the events, which lets `checkRecord` compare the
    // two.
    j["dice"] = Json{{"commitment", r.commitment},
                     {"serverSeed", r.serverSeed},
                     {"seeds", seedsJson(r.seeds)},
                     {"rolls", r.rollCount}};
    return platform::codec::writeCompact(j);
}

std::string writeRecord(const MatchRecord& record) {
    std::string text = headerLine(record);
    text += '\n';
    for (const auto& e : record.events) {
        text += eventLine(e);
        text += '\n';
    }
    return text;
}

platform::Result<RecordEvent> readEventLine(std::string_view line) {
    auto parsed = platform::codec::parseJson(line);
    if (!parsed || !parsed->is_object())
        return platform::Error{"an event line is not a JSON object"};
    const Json& j = *parsed;
    Fields f(j);
    RecordEvent e;
    e.t = f.integer("t", 0, INT64_MAX);
    const std::string kind = f.text("e");
    bool known = false;
    for (int k = 0; k < static_cast<int>(std::size(kKinds)); ++k)
        if (kind == kKinds[k]) {
            e.kind = static_cast<EventKind>(k);
            known = true;
        }
    // With an unknown kind `e.kind` is still Turn, so the turn's keys are read below as well; the
    // fault noted here comes before theirs and is the one reported.
    if (!known) f.fail("e");
    // Only an end event may carry -1, which stands for no winner; other kinds need a real place.
    e.pos = static_cast<int>(f.integer("p", e.kind == EventKind::End ? -1 : 0, 3));
    if (e.kind == EventKind::Turn) {
        e.roll = static_cast<std::uint64_t>(f.integer("i", 0, INT64_MAX));
        e.dice = static_cast<int>(f.integer("v", 1, 6));
    } else if (e.kind == EventKind::Move) {
        e.pin = static_cast<int>(f.integer("pin", 1, 16));
        e.to = static_cast<int>(f.integer("to", -1, 56));
        if (optionalKey(j, "cap")) e.captured = static_cast<int>(f.integer("cap", 1, 16));
    }
    if (!f.ok()) return platform::Error{"event line: " + f.error()};
    return e;
}

platform::Result<MatchRecord> readRecord(std::string_view text) {
    const auto firstEnd = text.find('\n');
    // Without a line break `firstEnd` is npos and the whole text is taken as the header.
    auto header = platform::codec::parseJson(text.substr(0, firstEnd));
    if (!header || !header->is_object())
        return platform::Error{"the first line is not a record header"};
    Fields f(*header);
    MatchRecord r;
    // A missing or wrong "record" also yields 1, the lower bound, so it is the `ok()` test that
    // catches it.
    if (f.integer("record", 1, 1) != 1 || !f.ok()) return platform::Error{"not a match record"};
    r.room = f.text("room");
    {
        // If "game" is absent, `g` reads an empty object, and the error returned names "id", the
        // first key it looks for.
        Fields g(f.object("game"));
        r.game.id = static_cast<int>(g.integer("id", 0, INT32_MAX));
        r.game.gameType = g.text("gameType");
        r.game.gameSubType = static_cast<int>(g.integer("gameSubType", 0, 100));
        r.game.maxPlayer = static_cast<int>(g.integer("maxPlayer", 2, 4));
        r.game.minAmount = g.number("minAmount");
        r.game.winAmount = g.number("winAmount");
        if (!g.ok()) return platform::Error{"game: " + g.error()};
    }
    r.category = static_cast<int>(f.integer("category", 0, 1));
    r.startedAt = f.integer("startedAt", 0, INT64_MAX);
    r.endedAt = f.integer("endedAt", 0, INT64_MAX);
    for (const auto& item : f.list("seats")) {
        if (!item.is_object()) return platform::Error{"a seat is not an object"};
        Fields s(item);
        RecordSeat seat;
        seat.pos = static_cast<int>(s.integer("pos", 0, 3));
        seat.userName = s.text("userName");
        seat.name = s.text("name");
        seat.image = s.text("image");
        seat.bot = s.flag("bot");
        const Json& pins = s.list("pins");
        if (pins.size() != 4) s.fail("pins");
        // Bounded by both sizes: a short list is not read past its end and a long one does not
        // overrun the four pins. Either length has already been noted as a fault.
        for (std::size_t i = 0; i < 4 && i < pins.size(); ++i) {
            if (!pins[i].is_number_integer() || pins[i].get<int>() < -1 || pins[i].get<int>() > 56)
                s.fail("pins");
            else
                seat.pins[i] = pins[i].get<int>();
        }
        seat.status = static_cast<int>(s.integer("status", 0, 10));
        seat.winPos = static_cast<int>(s.integer("winPos", 0, 4));
        seat.winAmount = s.number("winAmount");
        if (!s.ok()) return platform::Error{"seat: " + s.error()};
        r.seats.push_back(std::move(seat));
    }
    // Tested before the dice are read, so a fault in the room, category, times or seat list is
    // reported ahead of one in the dice.
    if (!f.ok()) return platform::Error{"header: " + f.error()};
    if (r.seats.size() > 4) return platform::Error{"more than four seats"};
    {
        Fields d(f.object("dice"));
        r.commitment = d.text("commitment");
        r.serverSeed = d.text("serverSeed");
        for (const auto& item : d.list("seeds")) {
            if (!item.is_object()) return platform::Error{"a seed is not an object"};
            Fields s(item);
            // Braces evaluate their parts from left to right, so a bad "pos" is noted before a bad
            // "seed".
            SeatSeed seed{static_cast<int>(s.integer("pos", 0, 3)), s.text("seed")};
            if (!s.ok()) return platform::Error{"seed: " + s.error()};
            r.seeds.push_back(std::move(seed));
        }
        r.rollCount = static_cast<std::uint64_t>(d.integer("rolls", 0, INT64_MAX));
        if (!d.ok()) return platform::Error{"dice: " + d.error()};
    }
    if (!f.ok()) return platform::Error{"header: " + f.error()};
    // A header without a line break leaves nothing to read, and the record simply has no events.
    std::size_t at = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
    int number = 1;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const auto line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (line.empty()) continue;
        auto event = readEventLine(line);
        if (!event) return platform::Error{"line " + std::to_string(number) + ": " + event.error()};
        r.events.push_back(*event);
    }
    return r;
}

// The witness is filled from the record itself, so this tells whether the record agrees with
// itself and, if `ownSeed` is given, with that seed. It can't tell whether the record matches what
// a person saw during play.
DiceVerdict checkRecord(const MatchRecord& record, const std::string& ownSeed) {
    DiceWitness witness;
    witness.commitment(record.commitment);
    witness.seeds(record.seeds);
    if (!ownSeed.empty()) witness.ownSeed(ownSeed);
    std::uint64_t expected = 0;
    std::string gap;
    for (const auto& e : record.events) {
        if (e.kind != EventKind::Turn) continue;
        // Turns must number their rolls 0, 1, 2 and so on. With rolls 0, 1, 3 the third turn finds
        // 2 expected and notes roll 2 as missing; counting then goes on from 4, and only the first
        // gap is kept.
        if (e.roll != expected && gap.empty())
            gap = "Roll " + std::to_string(expected) + " is missing from the record.";
        expected = e.roll + 1;
        witness.roll(e.roll, e.dice);
    }
    DiceVerdict verdict =
        check(witness, {record.commitment, record.serverSeed, record.seeds, record.rollCount});
    // A problem named by `check` takes precedence; the gap is reported only when everything else
    // held.
    if (verdict.verified && !gap.empty()) {
        verdict.verified = false;
        verdict.problem = gap;
    }
    // Catches rolls missing at the end, where no later turn exposes a gap: turns 0 to 4 leave
    // `expected` at 5, which fails against a count of 6.
    if (verdict.verified && expected != record.rollCount) {
        verdict.verified = false;
        verdict.problem = "The record holds " + std::to_string(expected) + " rolls but names " +
                          std::to_string(record.rollCount) + ".";
    }
    return verdict;
}

}  // namespace fairplay
