/*
 * Supplies seeded uniform indices from one engine, whose state advances with the draws.
 */
#include "board/RandomSource.h"

namespace LudoGame {

SeededRandom::SeededRandom(std::uint64_t seed) : engine_(seed) {}

SeededRandom SeededRandom::fromEntropy() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    std::uint64_t seed = 0;
    std::uint32_t words[2];
    seq.generate(words, words + 2);
    seed = (std::uint64_t{words[0]} << 32) | words[1];
    return SeededRandom(seed);
}

std::size_t SeededRandom::below(std::size_t bound) {
    // The distribution includes both ends, hence bound - 1; a bound of 0 would wrap to the largest
    // size_t.
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine_);
}

}  // namespace LudoGame
