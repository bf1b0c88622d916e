#pragma once
// Random sources for the offline tests: one that picks given values out of a
// dice bag, and one that hands out given indices.

#include <deque>
#include <vector>

#include "board/DiceBag.h"
#include "board/RandomSource.h"

namespace LudoGame::test {

// Picks the first entry of `bag` equal to the next wanted value (the first
// entry when the value is not in the bag).
struct WantedValues final : RandomSource {
    WantedValues(const DiceBag& bag, std::deque<int> wanted)
        : bag(bag), wanted(std::move(wanted)) {}
    std::size_t below(std::size_t bound) override {
        if (wanted.empty()) return 0;
        const int want = wanted.front();
        wanted.pop_front();
        for (std::size_t i = 0; i < bag.numbers.size() && i < bound; ++i) {
            if (bag.numbers[i] == want) return i;
        }
        return 0;
    }
    const DiceBag& bag;
    std::deque<int> wanted;
};

}  // namespace LudoGame::test
