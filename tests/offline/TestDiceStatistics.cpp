// The dice bag's frequencies against the distributions its rules imply,
// by chi-square tests at a significance level of 0.01 on fixed seeds.
//
// A fresh seat draws its first value uniformly from 12 entries (two of
// each face) and its second from the 11 left, so the pair (u, v) has
// probability 2/12 · 2/11 = 4/132 when u ≠ v and 2/12 · 1/11 = 2/132 when
// u = v. The third roll is forced to 6 when neither of the first two was a
// 6 (probability 10/12 · 9/11 = 15/22); otherwise it is uniform over the 10
// entries left (no 6 can be refused yet, and after two 6s none is left).
// That gives P(6) = 15/22 + 10/33 · 1/10 = 47/66 and, for each other face,
// P = 10/33 · (1/5 · 1/10 + 4/5 · 2/10) + 1/66 · 2/10 = 19/330. Over a long
// run every filling of the bag yields each face exactly twice (a refused
// third 6 stays in the bag and is drawn later in the same filling), so the
// long-run frequencies are 1/6 each, within a couple of draws.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "board/DiceBag.h"

namespace LudoGame::test {
namespace {

double chiSquare(const std::vector<double>& observed, const std::vector<double>& expected) {
    double sum = 0;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const double d = observed[i] - expected[i];
        sum += d * d / expected[i];
    }
    return sum;
}

// Upper critical values of the chi-square distribution at 0.01.
constexpr double kCritical5 = 15.086;   // 5 degrees of freedom
constexpr double kCritical35 = 57.342;  // 35 degrees of freedom

constexpr int kSeats = 100'000;

TEST(DiceStatistics, FirstThreeRollsOfFreshSeats) {
    SeededRandom random(20261222);
    std::vector<double> pairs(36, 0), third(6, 0);
    for (int s = 0; s < kSeats; ++s) {
        DiceBag bag;
        const int u = bag.draw(random);
        const int v = bag.draw(random);
        const int w = bag.draw(random);
        pairs[(u - 1) * 6 + (v - 1)] += 1;
        third[w - 1] += 1;
    }
    std::vector<double> pairExpected(36);
    for (int u = 0; u < 6; ++u) {
        for (int v = 0; v < 6; ++v) pairExpected[u * 6 + v] = kSeats * (u == v ? 2.0 : 4.0) / 132;
    }
    EXPECT_LT(chiSquare(pairs, pairExpected), kCritical35);

    std::vector<double> thirdExpected(6, kSeats * 19.0 / 330);
    thirdExpected[5] = kSeats * 47.0 / 66;
    EXPECT_LT(chiSquare(third, thirdExpected), kCritical5);
}

TEST(DiceStatistics, LongRunOfOneSeatIsUniform) {
    SeededRandom random(99);
    DiceBag bag;
    constexpr int kDraws = 120'000;
    std::vector<double> counts(6, 0);
    for (int i = 0; i < kDraws; ++i) counts[bag.draw(random) - 1] += 1;
    const std::vector<double> expected(6, kDraws / 6.0);
    EXPECT_LT(chiSquare(counts, expected), kCritical5);
    // Two of each face per filling: the counts differ from kDraws/6 only by
    // the forced 6 and the part of the last filling.
    for (double c : counts) EXPECT_LE(std::abs(c - kDraws / 6.0), 3.0);
}

}  // namespace
}  // namespace LudoGame::test
