/*
 * Turns a match record into the short texts of a summary: date, mode line, player names and
 * result. The result is told from the viewer's side when the viewer has a seat, and otherwise
 * names the winner. The functions keep no state and work only from the record, the viewer's name
 * and the device's time zone.
 */
#include "session/MatchSummary.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/codec/NumberText.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

namespace {

using Status = Ludo::model::Player::Status;
using SubType = Ludo::model::Game::GameSubType;

constexpr std::string_view kDot = " · ";

std::string modeName(const fairplay::RecordGame& game) {
    // A sub type with no case of its own, including a number the enum does not know, reads as
    // "Classic".
    switch (static_cast<SubType>(game.gameSubType)) {
        case SubType::TURBO:
            return "Turbo";
        case SubType::BITE:
            return "Bite";
        default:
            return "Classic";
    }
}

const fairplay::RecordSeat* seatOf(const fairplay::MatchRecord& record, std::string_view user) {
    // Without this an empty viewer would match a seat whose user name is empty. Bots are passed
    // over below even when the name matches.
    if (user.empty()) return nullptr;
    for (const auto& seat : record.seats)
        if (!seat.bot && seat.userName == user) return &seat;
    return nullptr;
}

std::string resultOf(const fairplay::MatchRecord& record, const fairplay::RecordSeat& seat) {
    std::string text;
    switch (static_cast<Status>(seat.status)) {
        case Status::WINNER:
            // A winning position of 0 or 1 reads "Won"; 2 reads "Place 2".
            text = seat.winPos <= 1 ? "Won" : "Place " + std::to_string(seat.winPos);
            break;
        case Status::LOSS:
            text = "Lost";
            break;
        case Status::LEAVE:
            text = "Left the game";
            break;
        case Status::DISCONNECT:
            text = "Disconnected";
            break;
        case Status::CANCEL:
            text = "Called off";
            break;
        case Status::ACTIVE:
            text = "Unfinished";
            break;
    }
    // Added whatever the status, so a player who left but was still paid sees the amount too.
    if (seat.winAmount > 0) {
        // Appended piece by piece: GCC 12 sees a false overlap in "+" + text.
        text += kDot;
        text += '+';
        text += amountText(record.game, seat.winAmount);
    }
    return text;
}

}  // namespace

std::string amountText(const fairplay::RecordGame& game, float amount) {
    const std::string number = platform::codec::floatText(amount);
    // Only the exact text "CASH" gives rupees; any other game type counts in chips.
    return game.gameType == "CASH" ? "₹" + number : number + " chips";
}

std::string localDateText(std::int64_t ms) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Whole seconds are enough because the text stops at minutes: 61999 ms becomes 61 s.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    // Negative times and times the system cannot convert give an empty text.
    if (ms < 0 || !localtime_r(&seconds, &local)) return "";
    char text[40];
    // Months count from 0 and years from 1900, so tm_mon 2 with tm_year 124 prints as "Mar 2024".
    std::snprintf(text, sizeof text, "%d %s %d, %02d:%02d", local.tm_mday,
                  kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

MatchSummary summarize(const fairplay::MatchRecord& record, std::string_view viewer) {
    MatchSummary s;
    s.date = localDateText(record.endedAt);

    s.mode = modeName(record.game);
    if (record.category == 1) s.mode += " with friends";
    // Real seats are counted when there are any. The fallback is clamped at 0 first, since a
    // maxPlayer of -1 cast to an unsigned type would become a huge count.
    const std::size_t count = record.seats.empty()
                                  ? static_cast<std::size_t>(std::max(record.game.maxPlayer, 0))
                                  : record.seats.size();
    s.mode += std::string(kDot) + std::to_string(count) + " players";
    // A game with no entry amount leaves this part out.
    if (record.game.minAmount > 0)
        s.mode += std::string(kDot) + amountText(record.game, record.game.minAmount);

    for (const auto& seat : record.seats) {
        if (!s.players.empty()) s.players += ", ";
        // A seat without a display name is shown by its user name.
        s.players += seat.name.empty() ? seat.userName : seat.name;
    }

    if (const auto* mine = seatOf(record, viewer)) {
        s.result = resultOf(record, *mine);
        return s;
    }
    for (const auto& seat : record.seats) {
        // Several seats may hold WINNER status, so the position is tested as well: a seat with
        // position 2 is not named here.
        if (static_cast<Status>(seat.status) == Status::WINNER && seat.winPos <= 1) {
            s.result = "Won by " + (seat.name.empty() ? seat.userName : seat.name);
            return s;
        }
    }
    // Reached when the viewer has no seat and no seat won first place, as with an empty seat list.
    s.result = "No winner";
    return s;
}

}  // namespace LudoGame
