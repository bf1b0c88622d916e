#include <gtest/gtest.h>

#include <map>

#include "ScriptedRandom.h"
#include "board/DiceBag.h"

namespace LudoGame::test {
namespace {

struct BagCase {
    const char* name;
    std::deque<int> wanted;     // values picked from the bag, in order
    std::vector<int> expected;  // values the draws return
    std::size_t bagLeft;        // entries left afterwards
    // Starting state; an empty list means a full bag.
    std::vector<std::int32_t> start = {};
    std::int32_t continueNum = 0;
    std::int32_t sequence = 0;
    std::int32_t numforsix = 0;
};

class DiceBagDraws : public ::testing::TestWithParam<BagCase> {};

TEST_P(DiceBagDraws, ReturnValuesAndBagAsTheRulesSay) {
    const auto& c = GetParam();
    DiceBag bag;
    if (!c.start.empty()) bag.numbers = c.start;
    bag.continueNum = c.continueNum;
    bag.sequence = c.sequence;
    bag.numforsix = c.numforsix;
    WantedValues random(bag, c.wanted);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(bag.draw(random));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(bag.numbers.size(), c.bagLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiceBagDraws,
    ::testing::Values(
        // The third roll is a 6 when the first two were not; the bag keeps its value.
        BagCase{"ForcedSix", {1, 2, 3}, {1, 2, 6}, 10},
        BagCase{"SixFirstNoForcing", {6, 1, 2}, {6, 1, 2}, 9},
        BagCase{"SixSecondNoForcing", {1, 6, 2}, {1, 6, 2}, 9},
        // A third 6 in a row stays in the bag and the draw starts again.
        BagCase{"NoThirdSix", {6, 5}, {5}, 11, {}, 2, 5, 2},
        BagCase{"ThirdSixTwiceRefused", {6, 6, 4}, {4}, 11, {}, 2, 5, 2},
        // A run of 6s goes on across a refill.
        BagCase{"RunAcrossRefill", {6, 6, 6, 2}, {6, 2}, 11, {6}, 1, 11, 1},
        // After the forced 6 a real 6 is the second in a row; a third is refused.
        BagCase{"ForcedSixCountsInTheRow", {1, 2, 3, 6, 6, 3}, {1, 2, 6, 6, 3}, 8},
        // Only the seat's first three rolls can be forced.
        BagCase{"NoLaterForcing", {6, 1, 2, 3, 4}, {6, 1, 2, 3, 4}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiceBag, RefillsWhenEmptyAndDrawsEachValueTwicePerFilling) {
    DiceBag bag;
    SeededRandom random(7);
    std::map<int, int> perFilling;
    int fillings = 0;
    for (int i = 0; i < 12 * 200; ++i) {
        const std::size_t before = bag.numbers.size();
        const int value = bag.draw(random);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        if (bag.numbers.size() == before) {
            // Only the seat's third roll may leave the bag as it was (the forced 6).
            EXPECT_EQ(i, 2);
            EXPECT_EQ(value, 6);
            continue;
        }
        if (before == 0) perFilling.clear(), ++fillings;
        ++perFilling[value];
        EXPECT_LE(perFilling[value], 2) << "draw " << i;
    }
    EXPECT_GE(fillings, 199);
}

TEST(DiceBag, NeverThreeSixesInARowAndASixByTheThirdRoll) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        DiceBag bag;
        SeededRandom random(seed);
        int run = 0;
        bool sixEarly = false;
        for (int i = 0; i < 400; ++i) {
            const int value = bag.draw(random);
            run = value == 6 ? run + 1 : 0;
            ASSERT_LT(run, 3) << "seed " << seed << " draw " << i;
            if (i < 3 && value == 6) sixEarly = true;
        }
        EXPECT_TRUE(sixEarly) << "seed " << seed;
    }
}

TEST(SeededRandom, SameSeedSameDrawsAndEveryIndexReachable) {
    SeededRandom a(42), b(42);
    std::vector<int> seen(12, 0);
    for (int i = 0; i < 1000; ++i) {
        const auto x = a.below(12);
        ASSERT_EQ(x, b.below(12));
        ASSERT_LT(x, 12u);
        ++seen[x];
    }
    for (int n : seen) EXPECT_GT(n, 0);
    EXPECT_EQ(a.below(1), 0u);
}

}  // namespace
}  // namespace LudoGame::test
