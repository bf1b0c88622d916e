#pragma once
// One seat's offline dice: a bag of twelve values (two of each face) drawn
// without replacement and refilled when empty, and the counters that keep a
// seat from rolling three 6s in a row and give it a 6 by its third roll at
// the latest. The counters live for the whole game. Plain value type, no
// screen; the board shows it in the seat's fields. Any thread.

#include <cstdint>
#include <vector>

#include "board/RandomSource.h"

namespace LudoGame {

struct DiceBag {
    std::vector<std::int32_t> numbers = fullBag();
    std::int32_t continueNum = 0;  // 6s drawn so far
    std::int32_t sequence = 0;     // draws so far (6s and others)
    std::int32_t numforsix = 0;    // 6s in a row up to the last draw

    static std::vector<std::int32_t> fullBag() { return {6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}; }

    // Draws the next value (1 to 6).
    std::int32_t draw(RandomSource& random);
};

}  // namespace LudoGame
