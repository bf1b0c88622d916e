/*
 * Offers three strengths of computer player behind one interface. Normal reads the LocalGame
 * directly through botChoice, while Easy and Hard first turn it into a rules::Table with tableOf
 * and map a negative answer to no pin. storedComputerLevel reads the saved level, and
 * makeComputerPlayer builds the player for a level.
 */
#include "offline/ComputerPlayer.h"

#include "offline/BotChoice.h"
#include "rules/EasyChoice.h"
#include "rules/Lookahead.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

namespace {

std::optional<int> pinOrNone(int pin) {
    return pin >= 0 ? std::optional<int>(pin) : std::nullopt;
}

class NormalPlayer final : public ComputerPlayer {
  public:
    ComputerLevel level() const override { return ComputerLevel::Normal; }
    std::optional<int> choose(const LocalGame& game) override { return botChoice(game); }
};

class EasyPlayer final : public ComputerPlayer {
  public:
    ComputerLevel level() const override { return ComputerLevel::Easy; }
    std::optional<int> choose(const LocalGame& game) override {
        return pinOrNone(rules::easyChoice(tableOf(game), game.numberOfPlayer, game.numberGot));
    }
};

class HardPlayer final : public ComputerPlayer {
  public:
    ComputerLevel level() const override { return ComputerLevel::Hard; }
    std::optional<int> choose(const LocalGame& game) override {
        return pinOrNone(search_.choose(tableOf(game), game.numberOfPlayer, game.numberGot));
    }

  private:
    // Lives as long as the player, so one search object serves all its moves.
    rules::Lookahead search_;
};

}  // namespace

std::unique_ptr<ComputerPlayer> makeComputerPlayer(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy:
            return std::make_unique<EasyPlayer>();
        case ComputerLevel::Hard:
            return std::make_unique<HardPlayer>();
        default:
            return std::make_unique<NormalPlayer>();
    }
}

// A stored text that levelNamed does not know falls back to Normal.
ComputerLevel storedComputerLevel(const LocalStore& store) {
    return rules::levelNamed(store.get(Constants::LocalKeys::ComputerLevel))
        .value_or(ComputerLevel::Normal);
}

// A snapshot: the rules code works on copied positions and cannot move the game's own pins.
rules::Table tableOf(const LocalGame& game) {
    rules::Table table;
    for (int k = 0; k < rules::kSeats; ++k) {
        rules::TableSeat& seat = table.seats[k];
        seat.place = static_cast<std::int8_t>(k);
        // In team mode even seats share team 0 and odd seats team 1; otherwise each seat is its
        // own team.
        seat.team = static_cast<std::int8_t>(game.mode().teamUp() ? k % 2 : k);
        seat.inPlay = game.seatShown(k);
        const auto& pins = game.player(k).pins;
        for (int i = 0; i < rules::kPins && i < static_cast<int>(pins.size()); ++i) {
            seat.pins[i] = static_cast<std::int8_t>(pins[i].currentPosition);
        }
    }
    return table;
}

}  // namespace LudoGame
