#include "board/DiceBag.h"

namespace LudoGame {

std::int32_t DiceBag::draw(RandomSource& random) {
    for (;;) {
        if (numbers.empty()) numbers = fullBag();
        const std::size_t i = random.below(numbers.size());
        const std::int32_t value = numbers[i];
        const auto at = numbers.begin() + static_cast<std::ptrdiff_t>(i);
        if (value == 6) {
            ++numforsix;
            if (numforsix < 3) {
                ++continueNum;
                ++sequence;
                numbers.erase(at);
                return 6;
            }
            // It would be the third 6 in a row: it stays in the bag, draw again.
            continue;
        }
        ++sequence;
        numforsix = 0;
        if (sequence == 3 && continueNum == 0) {
            // Three rolls without a 6: this one is a 6, the bag keeps its value.
            numforsix = 1;
            return 6;
        }
        numbers.erase(at);
        return value;
    }
}

}  // namespace LudoGame
