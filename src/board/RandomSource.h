#pragma once
// Where the offline dice get their chance from: a uniform index below a
// bound. `SeededRandom` is a Mersenne twister behind
// std::uniform_int_distribution (no modulo bias), seeded with a fixed value
// in tests and simulations, or from the operating system's entropy
// (std::random_device) in the app. Not shared between threads; one source
// per game.

#include <cstddef>
#include <cstdint>
#include <random>

namespace LudoGame {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A uniformly chosen value in [0, bound); bound is at least 1.
    virtual std::size_t below(std::size_t bound) = 0;
};

class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed);
    // Seeded from the operating system's entropy.
    static SeededRandom fromEntropy();

    std::size_t below(std::size_t bound) override;

  private:
    std::mt19937_64 engine_;
};

}  // namespace LudoGame
