/*
 * Carries one match from its first seat to its stored result. The phases run PlayerWaiting,
 * GameWaiting, Starting, Playing, Settling and Finished, and `tick` moves them on when `deadline_`
 * passes; while Playing, `step_` says which part of a turn is due. Requests from players change
 * the seats between ticks and may move the phase too, as when the last seat fills. Every ending
 * goes through `end` and `settle`, which has the host store the outcome before anyone is told.
 * Seats are addressed by their index in `seats_`, which differs from the place on the board,
 * `board.pos`.
 */
#include "server/game/Match.h"

#include <algorithm>
#include <utility>

namespace server::game {

// `variant_` is worked out from the member `game_`, since the parameter has been moved from by
// then; `game_` must therefore be declared before it.
Match::Match(std::string roomName, GameOffer game, RoomCategory category, std::string createdBy,
             const MatchSettings& settings, MatchHost& host, DiceSource& dice,
             const platform::Clock& clock)
    : roomName_(std::move(roomName)),
      game_(std::move(game)),
      category_(category),
      createdBy_(std::move(createdBy)),
      settings_(settings),
      variant_(rules::variantOf(game_.gameSubType)),
      host_(host),
      dice_(dice),
      clock_(clock) {
    // The wait for players starts with the match itself, not with the first seat taken.
    phaseStart_ = now();
    deadline_ = after(settings_.playerWait);
}

platform::Seconds Match::after(Millis delay) const {
    return now() + std::chrono::duration_cast<platform::Seconds>(delay);
}

Millis Match::elapsedSince(platform::Seconds since) const {
    return std::chrono::duration_cast<Millis>(now() - since);
}

bool Match::acceptsPlayers() const {
    // Only normal rooms fill one player at a time. Other categories get their whole company
    // through `startWith`, which does not ask this.
    return phase_ == Phase::PlayerWaiting && category_ == RoomCategory::normal &&
           static_cast<int>(seats_.size()) < game_.maxPlayer;
}

// Bots are passed over, so a bot's account id can never be taken for a person's. The result is -1
// when the user has no seat.
int Match::indexOf(std::int64_t userId) const {
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (!seats_[i].player.bot && seats_[i].player.userId == userId) return static_cast<int>(i);
    return -1;
}

Match::Seat* Match::seatOf(std::int64_t userId) {
    // The pointer leads into `seats_` and is void once a seat is added or erased.
    const int i = indexOf(userId);
    return i < 0 ? nullptr : &seats_[static_cast<std::size_t>(i)];
}

const Match::Seat* Match::seatOf(std::int64_t userId) const {
    const int i = indexOf(userId);
    return i < 0 ? nullptr : &seats_[static_cast<std::size_t>(i)];
}

bool Match::hasPerson(std::int64_t userId) const {
    return indexOf(userId) >= 0;
}

// The people still at the table: those who left after the start keep their seat but are marked
// `gone`, and are listed only by `everyone`.
std::vector<std::int64_t> Match::people() const {
    std::vector<std::int64_t> out;
    for (const auto& seat : seats_)
        if (!seat.player.bot && !seat.gone) out.push_back(seat.player.userId);
    return out;
}

std::vector<std::int64_t> Match::everyone() const {
    std::vector<std::int64_t> out;
    for (const auto& seat : seats_)
        if (!seat.player.bot) out.push_back(seat.player.userId);
    return out;
}

bool Match::canReturn(std::int64_t userId) const {
    const Seat* seat = seatOf(userId);
    // A lost connection leaves the seat open to its owner, while leaving gives it up for good.
    return seat && !finished() && seat->status != PlayerStatus::LEAVE;
}

void Match::changed() {
    // Changes before play and after its end are not reported here.
    if (phase_ == Phase::Playing) host_.matchChanged(*this);
}

// ---- seating -----------------------------------------------------------------

bool Match::addPlayer(SeatPlayer player) {
    // A person already seated is refused, so one user never holds two seats of a match.
    if (!acceptsPlayers() || hasPerson(player.userId)) return false;
    Seat seat;
    seat.player = std::move(player);
    seat.board.pins.fill(rules::startPosition(variant_));
    seats_.push_back(std::move(seat));
    // Places are settled before the broadcast, which shows them.
    assignPositions();
    broadcast("UPDATE_PLAYER_EVENT", updateJson());
    // The last free seat starts the countdown at once, without waiting for `deadline_`.
    if (static_cast<int>(seats_.size()) == game_.maxPlayer) enterGameWaiting();
    return true;
}

// Seats a ready company and goes straight to the countdown. Nothing is checked here, neither
// duplicates nor the number of players, so the caller must have done it.
void Match::startWith(std::vector<SeatPlayer> players) {
    for (auto& p : players) {
        Seat seat;
        seat.player = std::move(p);
        seat.board.pins.fill(rules::startPosition(variant_));
        seats_.push_back(std::move(seat));
    }
    assignPositions();
    enterGameWaiting();
}

// Two players sit opposite each other (places 0 and 2), as the board shows them.
void Match::assignPositions() {
    static const int two[] = {0, 2};
    // At a table for four the first two sit at 0 and 2. When a third joins, all are placed by
    // index, 0, 1 and 2, so the second player moves from place 2 to 1. The test `i < 2` also keeps
    // the index inside the array.
    const bool opposite = game_.maxPlayer == 2 || seats_.size() <= 2;
    for (std::size_t i = 0; i < seats_.size(); ++i)
        seats_[i].board.pos = opposite && i < 2 ? two[i] : static_cast<int>(i);
}

void Match::enterGameWaiting() {
    phase_ = Phase::GameWaiting;
    // `playerUpdate` sends the same start again, so someone who asks later is told of the same
    // wait and not of a new one.
    phaseStart_ = now();
    deadline_ = after(settings_.gameWait);
    broadcast("GAME_WAITING_STATE", waitingJson(settings_.gameWait, phaseStart_));
    broadcast("UPDATE_PLAYER_EVENT", updateJson());
}

void Match::enterStarting() {
    phase_ = Phase::Starting;
    phaseStart_ = now();
    deadline_ = after(settings_.initDelay);
    Json j = Json::object();
    j[kRoom] = roomName_;
    broadcast("INIT_GAME_STATE", j);
    broadcast("UPDATE_PLAYER_EVENT", updateJson());
}

void Match::enterPlaying() {
    phase_ = Phase::Playing;
    // Zero for the times in the record and for the Turbo time limit.
    playStart_ = now();
    std::vector<fairplay::SeatSeed> seeds;
    // Seats that sent no seed are left out. Once the seeds are fixed, `diceSeed` refuses any more,
    // and the broadcast shows the players the seeds before the first turn begins.
    for (const auto& seat : seats_)
        if (!seat.diceSeed.empty()) seeds.push_back({seat.board.pos, seat.diceSeed});
    fairDice_.fix(std::move(seeds));
    broadcast("DICE_SEEDS_EVENT", fairDice_.seedsJson(roomName_));
    if (variant_ == rules::Variant::Turbo) broadcast("UPDATE_PLAYER_EVENT", updateJson());
    // The lowest place begins. `first` is a seat index, as `startTurn` takes it, and not the place
    // itself.
    int first = 0;
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].board.pos < seats_[static_cast<std::size_t>(first)].board.pos)
            first = static_cast<int>(i);
    startTurn(first);
}

// Brings one player's view up to date, for instance after a return: first the message of the
// phase, then the seats, the seeds and the open turn. It changes nothing in the match.
void Match::playerUpdate(std::int64_t userId) {
    Seat* seat = seatOf(userId);
    if (!seat) return;
    switch (phase_) {
        case Phase::PlayerWaiting:
            sendTo(*seat, "PLAYER_WAITING_STATE", waitingJson(settings_.playerWait, phaseStart_));
            break;
        case Phase::GameWaiting:
            sendTo(*seat, "GAME_WAITING_STATE", waitingJson(settings_.gameWait, phaseStart_));
            break;
        case Phase::Starting: {
            Json j = Json::object();
            j[kRoom] = roomName_;
            sendTo(*seat, "INIT_GAME_STATE", j);
            break;
        }
        default:
            break;
    }
    sendTo(*seat, "UPDATE_PLAYER_EVENT", updateJson());
    if (phase_ == Phase::Playing) sendTo(*seat, "DICE_SEEDS_EVENT", fairDice_.seedsJson(roomName_));
    if (phase_ == Phase::Playing && turn_ >= 0) {
        // A pin choice follows a roll, so a player who returns during it gets the dice turn first
        // and the pin turn after it. In the other steps no choice is open and nothing is sent
        // about the turn.
        if (step_ == Step::Dice || step_ == Step::Pin)
            sendTo(*seat, "DICE_TURN_EVENT", diceTurnJson());
        if (step_ == Step::Pin) sendTo(*seat, "PIN_TURN_EVENT", pinTurnJson());
    }
}

void Match::leave(std::int64_t userId) {
    const int i = indexOf(userId);
    if (i < 0) return;
    Json reply = Json::object();
    reply["status"] = true;
    reply["message"] = "You left the game.";
    reply[kRoom] = roomName_;
    // The answer goes out before the seat is touched, and to anyone who has a seat, even once the
    // match is over.
    host_.sendToUser(userId, "_leave_room", reply);
    if (phase_ == Phase::PlayerWaiting || phase_ == Phase::GameWaiting) {
        // Copied because the erase destroys the seat, and the host is told of the player only
        // afterwards.
        SeatPlayer player = seats_[static_cast<std::size_t>(i)].player;
        seats_.erase(seats_.begin() + i);
        host_.seatReleased(*this, player);
        // Bots alone do not keep a match going. There is nothing to refund or announce here, as
        // each person was released one by one.
        int people = 0;
        for (const auto& s : seats_) people += s.player.bot ? 0 : 1;
        if (people == 0) {
            end({MatchOutcome::Kind::NoOpponent, 0, {}}, EndNotice::None);
            return;
        }
        // The erase shifted the later seats down, so places are given out afresh before anything
        // is broadcast.
        assignPositions();
        // A private table goes on with the players it has left as long as there are two, and is
        // called off below that.
        if (phase_ == Phase::GameWaiting && category_ == RoomCategory::privates &&
            seats_.size() < 2) {
            callOff();
            return;
        }
        if (phase_ == Phase::GameWaiting && category_ == RoomCategory::normal) {
            // Back to waiting for a replacement; the first wait keeps running.
            phase_ = Phase::PlayerWaiting;
            // With a `gameWait` of 5 s, a countdown begun at 10 s and broken at 12 s has its
            // deadline moved from 15 to 17 s.
            deadline_ = std::max(deadline_, after(settings_.gameWait));
            broadcast("PLAYER_WAITING_STATE", waitingJson(settings_.playerWait, phaseStart_));
        }
        broadcast("UPDATE_PLAYER_EVENT", updateJson());
        return;
    }
    if (finished()) return;
    // From Starting on, the seat stays in the list, because `turn_` and the record refer to seats
    // that must not shift.
    seats_[static_cast<std::size_t>(i)].gone = true;
    if (phase_ == Phase::Settling) return;  // the end stands; the leaver hears no more of it
    seatLeaves(i, PlayerStatus::LEAVE);
}

void Match::setConnected(std::int64_t userId, bool connected) {
    Seat* seat = seatOf(userId);
    // Leaving is final: a later connection does not make the seat active again.
    if (!seat || finished() || seat->status == PlayerStatus::LEAVE) return;
    if (!connected && (phase_ == Phase::PlayerWaiting || phase_ == Phase::GameWaiting)) {
        // Nobody waits for a table with an absent player: the seat is freed.
        leave(userId);
        return;
    }
    const PlayerStatus status = connected ? PlayerStatus::ACTIVE : PlayerStatus::DISCONNECT;
    // A repeated notice of the same state is not recorded twice. Before play there is no record to
    // add to, so a change during Starting is only broadcast.
    const bool logged = phase_ == Phase::Playing && status != seat->status;
    if (logged)
        log(connected ? fairplay::EventKind::Back : fairplay::EventKind::Away, indexOf(userId));
    seat->status = status;
    if (logged) changed();
    if (phase_ == Phase::Playing || phase_ == Phase::Starting)
        broadcast("UPDATE_PLAYER_EVENT", updateJson());
}

// Returns the reason for a refusal, or nothing when the seed is taken. Until play begins a new
// seed replaces the player's earlier one.
std::optional<std::string> Match::diceSeed(std::int64_t userId, const std::string& seed) {
    Seat* seat = seatOf(userId);
    if (!seat || finished()) return "You are not playing in this room.";
    if (fairDice_.fixed()) return "The seeds of this game are already fixed.";
    if (!fairplay::validPlayerSeed(seed)) return "A seed is 1 to 64 letters, digits, '-' or '_'.";
    seat->diceSeed = seed;
    return std::nullopt;
}

// ---- the record ------------------------------------------------------------------

void Match::log(fairplay::EventKind kind, int seat, fairplay::RecordEvent event) {
    // Fills in the time, kind and place, overwriting whatever the caller set there; the other
    // fields of the event pass through. The place is the one on the board, or -1 when the event
    // belongs to no seat.
    event.t = elapsedSince(playStart_).count();
    event.kind = kind;
    event.pos = seat >= 0 ? seats_[static_cast<std::size_t>(seat)].board.pos : -1;
    events_.push_back(event);
}

std::vector<fairplay::RecordEvent> Match::takeEvents() {
    // The list is left empty, so each event is handed out once and the caller must keep what it
    // takes.
    return std::exchange(events_, {});
}

std::int64_t Match::playedMs() const {
    if (phase_ == Phase::Playing) return elapsedSince(playStart_).count();
    // The length stays fixed once play has ended, so repeated attempts to store the result do not
    // add to it.
    if (phase_ == Phase::Settling || phase_ == Phase::Finished)
        return std::chrono::duration_cast<Millis>(playedUntil_ - playStart_).count();
    return 0;
}

fairplay::MatchRecord Match::recordHeader() const {
    fairplay::MatchRecord r;
    r.room = roomName_;
    r.game = {game_.id,
              game_.gameType == GameType::CASH ? "CASH" : "FUN",
              static_cast<int>(game_.gameSubType),
              game_.maxPlayer,
              moneyToFloat(game_.minAmount),
              moneyToFloat(game_.winAmount)};
    r.category = static_cast<int>(category_);
    for (const auto& seat : seats_) {
        fairplay::RecordSeat s;
        s.pos = seat.board.pos;
        s.userName = seat.player.userName;
        s.name = seat.player.name;
        s.image = seat.player.image;
        s.bot = seat.player.bot;
        // These are the starting positions, not where the pins stand now.
        s.pins.fill(rules::startPosition(variant_));
        s.status = static_cast<int>(seat.status);
        s.winPos = seat.winPos;
        s.winAmount = seat.winAmount;
        r.seats.push_back(std::move(s));
    }
    std::stable_sort(r.seats.begin(), r.seats.end(),
                     [](const auto& a, const auto& b) { return a.pos < b.pos; });
    r.commitment = fairDice_.commitment();
    r.serverSeed = fairDice_.serverSeed();
    r.seeds = fairDice_.seeds();
    r.rollCount = fairDice_.count();
    return r;
}

// ---- the end -------------------------------------------------------------------

void Match::finishWithWinner(int winner) {
    // With no step and no bot move pending, nothing of the turn can run on after the end.
    step_ = Step::None;
    botAt_.reset();
    // Logged before `end`, which stores the match at once; a later event would miss the record.
    log(fairplay::EventKind::End, winner);
    MatchOutcome outcome;
    outcome.kind = MatchOutcome::Kind::Won;
    // When a bot wins, or nobody does (-1), the outcome is still `Won` but names no user.
    if (winner >= 0 && !seats_[static_cast<std::size_t>(winner)].player.bot)
        outcome.winnerUserId = seats_[static_cast<std::size_t>(winner)].player.userId;
    end(std::move(outcome), EndNotice::Result, winner);
}

void Match::finishOnScore() {
    // Seats out of play are passed over. On a tie the earlier seat wins, as only a higher score
    // replaces the best: with 12, 30 and 30 the winner is index 1. If nobody is in play, -1 is
    // passed on.
    int best = -1;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (!seats_[i].board.inPlay) continue;
        if (best < 0 || rules::score(seats_[i].board) >
                            rules::score(seats_[static_cast<std::size_t>(best)].board))
            best = static_cast<int>(i);
    }
    finishWithWinner(best);
}

void Match::callOff() {
    MatchOutcome outcome{MatchOutcome::Kind::NoOpponent, 0, {}};
    // Everyone still seated gets an entry in the refunds. Those who left earlier were released
    // through `seatReleased` and are no longer in the list.
    for (const auto& s : seats_)
        if (!s.player.bot) outcome.refunds.push_back(s.player);
    end(std::move(outcome), EndNotice::CalledOff);
}

void Match::end(MatchOutcome outcome, EndNotice notice, int winner) {
    // Matches that end before play have no playing time to close.
    if (phase_ == Phase::Playing) playedUntil_ = now();
    phase_ = Phase::Settling;
    // Outcome, notice and winner are kept in members so that `settle` can be run again with the
    // same values.
    outcome_ = std::move(outcome);
    notice_ = notice;
    winner_ = winner;
    settle();
}

// Nobody hears of an end before it is stored: a prize told and then lost
// with a full disk is worse than a result that comes late. The seats take
// their results for the store (the match's record shows them) and keep
// them only once it is stored.
void Match::settle() {
    struct Standing {
        PlayerStatus status;
        int winPos;
        float winAmount;
    };
    // The state to go back to if the host cannot store the end.
    std::vector<Standing> before;
    for (const auto& s : seats_) before.push_back({s.status, s.winPos, s.winAmount});
    // The seats must show the results before `matchEnded` is called, as `recordHeader` reads them
    // from there.
    if (notice_ == EndNotice::Result) takeResults();
    if (!host_.matchEnded(*this, outcome_)) {
        for (std::size_t i = 0; i < seats_.size(); ++i) {
            seats_[i].status = before[i].status;
            seats_[i].winPos = before[i].winPos;
            seats_[i].winAmount = before[i].winAmount;
        }
        // The phase remains Settling, where `tick` looks only at `settleAt_` and tries again once
        // it is due.
        settleAt_ = after(settings_.settleRetry);
        return;
    }
    phase_ = Phase::Finished;
    announceEnd();
}

void Match::takeResults() {
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        // With `winner_` at -1 no seat matches, and all who stayed have lost. A player who is
        // merely disconnected loses too, while one who left keeps that status.
        if (static_cast<int>(i) == winner_) {
            s.status = PlayerStatus::WINNER;
            s.winPos = 1;
            s.winAmount = moneyToFloat(game_.winAmount);
        } else if (s.status != PlayerStatus::LEAVE) {
            s.status = PlayerStatus::LOSS;
        }
    }
}

void Match::announceEnd() {
    Json exit = Json::object();
    exit["status"] = true;
    exit[kRoom] = roomName_;
    switch (notice_) {
        case EndNotice::Result: {
            broadcast("UPDATE_PLAYER_EVENT", updateJson());
            Json w = Json::object();
            w["PLAYER"] = playersJson();
            w[kRoom] = roomName_;
            broadcast("WINNER_EVENT", w);
            // The dice are revealed only here, when the end is stored and no roll can follow.
            broadcast("DICE_REVEAL_EVENT", fairDice_.revealJson(roomName_));
            exit["message"] = "Game over";
            broadcast("GAME_EXIT", exit);
            break;
        }
        case EndNotice::CalledOff:
            exit["message"] = "Required player not found. Your entry fee has been returned.";
            broadcast("GAME_EXIT", exit);
            break;
        case EndNotice::None:
            break;
    }
}

// ---- bots and time ---------------------------------------------------------------

void Match::scheduleBot() {
    // An earlier appointment is dropped first, so it cannot fire in a person's turn.
    botAt_.reset();
    if (turn_ < 0 || !seats_[static_cast<std::size_t>(turn_)].player.bot) return;
    const auto low = settings_.botDelayMin.count();
    // If the settings have the maximum below the minimum, the minimum is used for both. With 800
    // and 1500 ms the span is 701, so that both ends can be drawn; with 1000 and 500 it is 1 and
    // the delay is always 1000.
    const auto high = std::max(settings_.botDelayMax.count(), low);
    const auto span = static_cast<std::uint32_t>(high - low + 1);
    botAt_ = after(Millis(low + static_cast<long>(randomBelow(span))));
}

void Match::botAct() {
    // Cleared before acting, since the roll or move may lead to a new appointment that must not be
    // wiped afterwards.
    botAt_.reset();
    if (step_ == Step::Dice) {
        roll();
    } else if (step_ == Step::Pin) {
        std::vector<rules::SeatState> boards;
        for (const auto& s : seats_) boards.push_back(s.board);
        const int pin =
            rules::chooseBotPin(settings_.botLevel, variant_, boards, turn_, diceValue_);
        // With no pin to move, the bot does nothing and the turn is skipped at its deadline.
        if (pin >= 0) move(pin);
    }
}

// Carries out whatever is due, one step per pass, and stops when the next deadline lies ahead. The
// bound of 64 passes keeps one match from holding the thread; anything still due goes on at the
// next call.
void Match::tick() {
    // Loop: one due step may make the next one due at once (zero delays).
    for (int guard = 0; guard < 64 && !finished(); ++guard) {
        const auto t = now();
        // Comes first because `deadline_` still holds a time from the phase that ended.
        if (phase_ == Phase::Settling) {
            if (t >= settleAt_) settle();
            return;
        }
        // A bot's move is taken before the turn's deadline is looked at, so a late tick lets it
        // play instead of skipping it.
        if (botAt_ && t >= *botAt_) {
            botAct();
            continue;
        }
        // The time limit waits for a move under way: if it passes during Moving, the score is
        // counted in the first pass after that step.
        if (phase_ == Phase::Playing && variant_ == rules::Variant::Turbo &&
            step_ != Step::Moving && elapsedSince(playStart_) >= settings_.turboDuration) {
            finishOnScore();
            return;
        }
        if (t < deadline_) return;
        switch (phase_) {
            case Phase::PlayerWaiting: {
                // A table for four with three people asks the host for one bot. Only FUN games are
                // filled up this way; a CASH game short of players is called off and its entry
                // fees go back.
                const int empty = game_.maxPlayer - static_cast<int>(seats_.size());
                const bool fun = game_.gameType == GameType::FUN;
                if (fun && settings_.botsInFunGames && empty > 0) {
                    for (auto& bot : host_.botsFor(*this, empty)) {
                        Seat seat;
                        seat.player = std::move(bot);
                        seat.board.pins.fill(rules::startPosition(variant_));
                        seats_.push_back(std::move(seat));
                    }
                }
                // Checked again because the host may give fewer bots than were asked for.
                if (static_cast<int>(seats_.size()) == game_.maxPlayer) {
                    assignPositions();
                    enterGameWaiting();
                } else {
                    callOff();
                }
                break;
            }
            case Phase::GameWaiting:
                enterStarting();
                break;
            case Phase::Starting:
                enterPlaying();
                break;
            case Phase::Playing:
                switch (step_) {
                    // The player let the time for a roll or a choice of pin run out.
                    case Step::Dice:
                    case Step::Pin:
                        skipTurn();
                        break;
                    // Here the deadline is no limit for a player but the end of a pause, after
                    // which the turn goes on.
                    case Step::Moving:
                    case Step::Passing:
                        afterStep();
                        break;
                    case Step::None:
                        // Leaves the loop altogether, as nothing would change in the passes that
                        // remain.
                        return;
                }
                break;
            case Phase::Settling:
            case Phase::Finished:
                return;
        }
    }
}

}  // namespace server::game
