/*
 * Turns a match record into the timed notices a live board would receive, so that a replay can be
 * driven by them. One pass over the events keeps a running Table of pins, skips and statuses, and
 * builds each notice from the state at that moment. A notice's player data is therefore right only
 * if the table is updated before it is read. Each step holds the wait since the step before it,
 * the notice's name and its JSON body.
 */
#include "board/ReplayScript.h"

#include <algorithm>
#include <array>

namespace LudoGame {

using platform::codec::Json;

namespace {

constexpr int kTurbo = 1;  // `Game.gameSubType` of turbo, whose captured pins go to the start cell
constexpr int kLeave = 2;  // `Player.Status`
constexpr int kTurnSeconds = 15;

// The state of the match at the current event. It keeps a reference to the record, which must
// outlive it, and its own copy of the seats, so playing the events through leaves the record
// unchanged.
class Table {
  public:
    explicit Table(const fairplay::MatchRecord& record) : record_(record) {
        for (const auto& s : record.seats) {
            Seat seat{s, s.pins, 0};
            seat.record.status = 0;  // playing until the record says otherwise
            // The record's seats carry the final result, so it is blanked here; update(true)
            // brings it back for the end of the match.
            seat.record.winPos = 0;
            seat.record.winAmount = 0;
            seats_.push_back(seat);
        }
    }

    Json player(int pos) const {
        const Seat* s = seat(pos);
        return s ? playerJson(*s) : Json::object();
    }
    Json update(bool final) const {
        Json j = Json::object();
        j["status"] = true;
        j["roomStatus"] = false;
        j["ROOM_NAME"] = record_.room;
        j["roomCategory"] = record_.category;
        Json players = Json::array();
        for (const auto& s : seats_) {
            // The final result goes into a copy, and the table's own seat keeps its running state.
            // Seats are matched by pos, not by index.
            Seat shown = s;
            if (final) {
                for (const auto& r : record_.seats)
                    if (r.pos == s.record.pos) {
                        shown.record.status = r.status;
                        shown.record.winPos = r.winPos;
                        shown.record.winAmount = r.winAmount;
                    }
            }
            players.push_back(playerJson(shown));
        }
        j["PLAYER"] = std::move(players);
        j["GAME"] = Json{{"id", record_.game.id},
                         {"gameType", record_.game.gameType},
                         {"gameSubType", record_.game.gameSubType},
                         {"minAmount", record_.game.minAmount},
                         {"winAmount", record_.game.winAmount},
                         {"maxPlayer", record_.game.maxPlayer}};
        j["GAME_MAX_TIME"] = 0;
        j["GAME_CURRENT_TIME"] = 0;
        return j;
    }
    // Moves pin `id` to `to`; the captured pin goes back. Its seat's place.
    void move(int id, int to, int captured) {
        setPin(id, to);
        // Pin ids start at 1, so a captured of 0 means that nothing was taken. A captured pin goes
        // to position 0 in turbo and to -1 otherwise.
        if (captured) setPin(captured, record_.game.gameSubType == kTurbo ? 0 : -1);
    }
    void leave(int pos) {
        if (Seat* s = seat(pos)) s->record.status = kLeave;
    }
    void skip(int pos) {
        if (Seat* s = seat(pos)) ++s->skips;
    }

  private:
    struct Seat {
        fairplay::RecordSeat record;
        std::array<int, 4> pins;
        int skips;
    };
    // Searched by pos because a match may have fewer than four seats, for example only pos 0 and
    // 2; an absent place gives nullptr and the callers then do nothing or return an empty object.
    const Seat* seat(int pos) const {
        for (const auto& s : seats_)
            if (s.record.pos == pos) return &s;
        return nullptr;
    }
    Seat* seat(int pos) {
        for (auto& s : seats_)
            if (s.record.pos == pos) return &s;
        return nullptr;
    }
    void setPin(int id, int position) {
        if (id < 1 || id > 16) return;
        // Ids run through the places in fours: pin 7 gives place 1 and index 2. playerJson
        // reverses this with 1 * 4 + 2 + 1 = 7, so the two formulas must change together.
        if (Seat* s = seat((id - 1) / 4))
            s->pins[static_cast<std::size_t>((id - 1) % 4)] = position;
    }
    static Json playerJson(const Seat& s) {
        Json p = Json::object();
        p["userName"] = s.record.userName;
        p["name"] = s.record.name;
        p["image"] = s.record.image;
        p["pos"] = s.record.pos;
        p["status"] = s.record.status;
        p["winPos"] = s.record.winPos;
        p["winAmount"] = s.record.winAmount;
        p["noOfSkipTurn"] = s.skips;
        Json pins = Json::array();
        for (int i = 0; i < 4; ++i)
            pins.push_back(Json{{"id", s.record.pos * 4 + i + 1},
                                {"currentPosition", s.pins[static_cast<std::size_t>(i)]},
                                {"moveble", false}});
        p["pins"] = std::move(pins);
        return p;
    }

    const fairplay::MatchRecord& record_;
    std::vector<Seat> seats_;
};

}  // namespace

std::vector<ReplayStep> replaySteps(const fairplay::MatchRecord& record) {
    using fairplay::EventKind;
    Table table(record);
    std::vector<ReplayStep> steps;
    // The opening step sets up the board with all pins where the record's seats have them, before
    // any event is applied.
    steps.push_back({0, "UPDATE_PLAYER_EVENT", table.update(false)});
    std::int64_t last = 0;
    int dice = 0, turnPos = 0;
    std::uint64_t rollIndex = 0;
    for (const auto& e : record.events) {
        // The wait is counted from the last event that gave a step. With a turn at 1000, a skip at
        // 3000 and a turn at 3500, the second turn waits 2500. An event timed before the last step
        // waits 0 instead of a negative time.
        const std::int64_t after = std::max<std::int64_t>(0, e.t - last);
        const std::size_t before = steps.size();
        Json j = Json::object();
        j["ROOM_NAME"] = record.room;
        switch (e.kind) {
            case EventKind::Turn:
                // The value, place and roll index are kept because they are known from the turn
                // event; the roll and move notices that follow take the dice value from here.
                dice = e.dice;
                turnPos = e.pos;
                rollIndex = e.roll;
                j["PLAYER"] = table.player(e.pos);
                j["MAX_TIME"] = kTurnSeconds;
                j["CURRENT_TIME"] = 0;
                j["message"] = "";
                j["DICE"] = dice;
                j["ROLL_INDEX"] = rollIndex;
                steps.push_back({after, "DICE_TURN_EVENT", std::move(j)});
                break;
            case EventKind::Roll:
                j["PLAYER"] = table.player(turnPos);
                j["DICE"] = dice;
                j["ROLL_INDEX"] = rollIndex;
                steps.push_back({after, "PIN_TURN_EVENT", std::move(j)});
                break;
            case EventKind::Move:
                // Applied before the player is read, so the notice lists the moved pin at its new
                // position. Only the mover's pins are in it; a captured pin is named by BYTE_PIN.
                table.move(e.pin, e.to, e.captured);
                j["PLAYER"] = table.player(e.pos);
                j["status"] = true;
                j["PIN_ID"] = e.pin;
                j["BYTE_PIN"] = e.captured;
                j["PIN_POS"] = e.to;
                j["DICE"] = dice;
                steps.push_back({after, "PinClickRequest", std::move(j)});
                break;
            case EventKind::Skip:
                // Gives no step of its own: the raised count shows as noOfSkipTurn in the seat's
                // next notice.
                table.skip(e.pos);
                break;
            case EventKind::Leave:
                table.leave(e.pos);
                steps.push_back({after, "UPDATE_PLAYER_EVENT", table.update(false)});
                break;
            case EventKind::Away:
            case EventKind::Back:
                break;  // the board of a replay shows no connections
            case EventKind::End: {
                Json update = table.update(true);
                // Passed as a copy, since the winner notice below still reads the players from it.
                // That notice waits 0 and so follows directly on the final standings.
                steps.push_back({after, "UPDATE_PLAYER_EVENT", update});
                j["PLAYER"] = update["PLAYER"];
                steps.push_back({0, "WINNER_EVENT", std::move(j)});
                break;
            }
        }
        // Events without a step of their own leave their time to the next one.
        if (steps.size() != before) last = std::max(last, e.t);
    }
    return steps;
}

}  // namespace LudoGame
