#pragma once
// Tables for the rule and level tests: seats at places 0 to 3, each its own
// team, with the pins given; seats not listed are empty.

#include <array>
#include <initializer_list>

#include "rules/Table.h"

namespace LudoGame::rules::test {

struct SeatPins {
    int seat;
    std::array<int, 4> pins;
};

inline Table tableWith(std::initializer_list<SeatPins> seats, Variant variant = Variant::Classic) {
    Table table;
    table.variant = variant;
    for (int k = 0; k < kSeats; ++k) {
        table.seats[k].place = static_cast<std::int8_t>(k);
        table.seats[k].team = static_cast<std::int8_t>(k);
    }
    for (const SeatPins& s : seats) {
        table.seats[s.seat].inPlay = true;
        for (int p = 0; p < kPins; ++p)
            table.seats[s.seat].pins[p] = static_cast<std::int8_t>(s.pins[p]);
    }
    return table;
}

}  // namespace LudoGame::rules::test
