/*
 * Checks the board's arithmetic without opening a board: routes, seats and colours, drawing
 * layers, stacking offsets, turbo points and the loading of the geometry. A position is an index
 * on a colour's own route, and path() or cellOf() turns it into a cell number shared by the four
 * colours. Single cases pin down exact numbers, while the loops check that the functions agree
 * with each other. One test reads the real geometry file, so a change to that data can fail here
 * too.
 */
#include <gtest/gtest.h>

#include <array>

#include "board/BoardGeometry.h"
#include "board/BoardModel.h"

namespace LudoGame::board {
namespace {

TEST(BoardModel, RoutesStartHomeAndWrapAround) {
    struct Case {
        PinColor color;
        std::int32_t start, r50, r51, home, wrap;
    };
    // Index 50 is the start plus 50 on a track of 52 cells, so BLUE gives 39 + 50 - 52 = 37, and
    // the wrap-around is the cell after it, 38. Index 51 leaves the track for the home stretch,
    // which ends at index 56: 64 to 69 for BLUE.
    const Case cases[] = {
        {PinColor::RED, 0, 50, 52, 57, 51},
        {PinColor::GREEN, 13, 11, 70, 75, 12},
        {PinColor::YELLOW, 26, 24, 58, 63, 25},
        {PinColor::BLUE, 39, 37, 64, 69, 38},
    };
    for (const auto& c : cases) {
        const auto& r = path(c.color);
        EXPECT_EQ(r[0], c.start);
        EXPECT_EQ(r[50], c.r50);
        EXPECT_EQ(r[51], c.r51);
        EXPECT_EQ(r[56], c.home);
        EXPECT_EQ(r[kWrapAroundIndex], c.wrap);
        EXPECT_EQ(cellOf(c.color, kWrapAround), c.wrap);
        EXPECT_EQ(cellOf(c.color, kYard), -1);
        EXPECT_EQ(cellOf(c.color, 99), -1);
    }
    EXPECT_EQ(cellOf(PinColor::GREEN, 38), 51);
    EXPECT_EQ(cellOf(PinColor::GREEN, 39), 0);
    // Every common cell is on each route exactly once, counting the wrap-around.
    for (int c = 0; c < 4; ++c) {
        std::array<int, kTrackCells> seen{};
        const auto& r = path(static_cast<PinColor>(c));
        // Stops at 50 because index 51 is already a home cell, numbered 52 or higher, which would
        // fall outside the array.
        for (int i = 0; i <= 50; ++i) ++seen[r[i]];
        ++seen[r[kWrapAroundIndex]];
        for (int n : seen) EXPECT_EQ(n, 1);
    }
}

TEST(BoardModel, OrientationSeatsAndPlayerCounts) {
    EXPECT_EQ(localColorFromPreference("BluePinToggle"), PinColor::BLUE);
    EXPECT_EQ(localColorFromPreference("nonsense"), PinColor::RED);
    EXPECT_EQ(boardRotation(PinColor::BLUE), 270.0f);
    // Seats count on from the local colour in the order red, green, yellow, blue and wrap round,
    // so with BLUE local seat 1 is RED.
    EXPECT_EQ(seatColor(PinColor::BLUE, 0), PinColor::BLUE);
    EXPECT_EQ(seatColor(PinColor::BLUE, 1), PinColor::RED);
    EXPECT_EQ(seatColor(PinColor::BLUE, 2), PinColor::GREEN);
    EXPECT_EQ(seatColor(PinColor::BLUE, 3), PinColor::YELLOW);
    EXPECT_EQ(activePlayerCount("3playerToggle"), 3);
    EXPECT_EQ(activePlayerCount(""), 2);
    EXPECT_TRUE(seatActive(2, 2));
    EXPECT_FALSE(seatActive(2, 1));
    EXPECT_FALSE(seatActive(3, 3));
    EXPECT_TRUE(seatActive(4, 3));
}

TEST(BoardModel, SeatOfServerPlayer) {
    const std::array<PlayerPlace, 3> players{{{"a", 1}, {"me", 3}, {"b", 0}}};
    EXPECT_EQ(localPos(players, "me"), 3);
    EXPECT_EQ(localPos(players, "nobody"), 0);
    // The seat is the distance from the local place modulo 4: place 1 seen from 3 is -2, which
    // becomes 2. The -7 below becomes 1 by the same rule.
    EXPECT_EQ(seatOfPos(3, 3), 0);
    EXPECT_EQ(seatOfPos(1, 3), 2);
    EXPECT_EQ(seatOfPos(0, 3), 1);
    EXPECT_EQ(seatOfPos(-7, 0), 1);  // bad places still land on a seat
}

TEST(BoardModel, CrossColourRouteIndexAndSafeCells) {
    // Seat j's common position p names the same cell as seat k's returned index.
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            for (int p = 0; p <= 50; ++p) {
                const auto idx = routeIndexFor(j, k, p);
                const auto jc = path(static_cast<PinColor>(j))[p];
                const auto& kr = path(static_cast<PinColor>(k));
                // RED's position 12 is cell 12, which GREEN reaches only by the wrap-around. An
                // index above 50 therefore has to be read there, since kr[51] is the first home
                // cell.
                const auto kc = idx <= 50 ? kr[idx] : kr[kWrapAroundIndex];
                EXPECT_EQ(jc, kc) << j << " " << k << " " << p;
            }
        }
    }
    for (int r : {0, 8, 13, 21, 26, 34, 39, 47}) EXPECT_TRUE(isSafeIndex(r));
    for (int r : {1, 9, 12, 50}) EXPECT_FALSE(isSafeIndex(r));
}

TEST(BoardModel, LayerIndicesStayInRangeUnderEveryRotation) {
    for (int c = 0; c < 4; ++c) {
        for (int order = 1; order <= 15; ++order) {
            for (int left = 1; left <= 15; ++left) {
                const int layer = layerIndex(static_cast<PinColor>(c), order, left, 10);
                EXPECT_GE(layer, 0);
                EXPECT_LE(layer, 14);
            }
        }
    }
    // Each colour takes its layer from a different side of the 15 rows: RED 14 - 1, GREEN 9 - 1,
    // YELLOW 15 - 14 and BLUE 15 - 9.
    EXPECT_EQ(layerIndex(PinColor::RED, 14, 9, 3), 13);
    EXPECT_EQ(layerIndex(PinColor::GREEN, 14, 9, 3), 8);
    EXPECT_EQ(layerIndex(PinColor::YELLOW, 14, 9, 3), 1);
    EXPECT_EQ(layerIndex(PinColor::BLUE, 14, 9, 3), 6);
    EXPECT_EQ(layerIndex(PinColor::YELLOW, 14, 9, kHome), 8);  // home rule
    EXPECT_EQ(layerIndex(PinColor::RED, 40, -3, 3), 14);       // bad rows clamp
}

TEST(BoardModel, LayersGiveScreenOrderForTheBuiltGeometry) {
    auto g = BoardGeometry::load(std::string(LUDO_SOURCE_DIR) + "/assets/art/board/geometry.json");
    ASSERT_TRUE(g.ok()) << g.error();
    // Turning the board by the local colour's angle, a cell lower on screen
    // never gets a lower layer than one above it.
    for (int c = 0; c < 4; ++c) {
        const auto local = static_cast<PinColor>(c);
        auto screenY = [&](const CellGeometry& cell) {
            const float x = cell.x - 750, y = cell.y - 750;
            switch (local) {
                case PinColor::RED:
                    return y;
                case PinColor::GREEN:
                    return -x;
                case PinColor::YELLOW:
                    return -y;
                case PinColor::BLUE:
                    return x;
            }
            return y;
        };
        for (const auto& a : g->cells) {
            for (const auto& b : g->cells) {
                // The margin of 1 skips cells of one row whose coordinates differ slightly. Equal
                // layers are allowed, hence GE.
                if (screenY(a) > screenY(b) + 1) {
                    EXPECT_GE(layerIndex(local, a.layerOrderNo, a.layerleftOrderNo, 1),
                              layerIndex(local, b.layerOrderNo, b.layerleftOrderNo, 1));
                }
            }
        }
    }
}

TEST(BoardModel, StackOffsets) {
    // The rows fit a step of 70 / n cut to a whole number, starting at 35 minus half a step. For
    // three pins the step is 23, giving 23.5, 0.5 and -22.5, which is why the values are not
    // symmetric.
    const std::vector<std::vector<float>> expected{
        {0},
        {17.5f, -17.5f},
        {23.5f, 0.5f, -22.5f},
        {26.5f, 9.5f, -7.5f, -24.5f},
        {28, 14, 0, -14, -28},
        {29.5f, 18.5f, 7.5f, -3.5f, -14.5f, -25.5f},
        {30, 20, 10, 0, -10, -20, -30},
        {31, 23, 15, 7, -1, -9, -17, -25},
    };
    for (std::size_t n = 1; n <= expected.size(); ++n) {
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(stackOffset(static_cast<int>(n), static_cast<int>(i)),
                            expected[n - 1][i]);
        }
    }
}

TEST(BoardModel, TurboScore) {
    const std::array<std::int32_t, 4> a{56, 56, 10, 0};
    // The positions add up to 122, and each of the two pins at home, 56, counts 56 more: 122 + 112
    // = 234.
    EXPECT_EQ(turboScore(a), 234);
    const std::array<std::int32_t, 4> yard{-1, -1, -1, -1};
    // The plain sum would be -4; the score of a full yard is 0 all the same.
    EXPECT_EQ(turboScore(yard), 0);
}

TEST(BoardGeometry, RefusesIncompleteData) {
    EXPECT_FALSE(BoardGeometry::parse("[]").ok());
    EXPECT_FALSE(
        BoardGeometry::parse(R"({"size":1500,"cellSize":100,"cells":[],"yardSpots":[]})").ok());
    EXPECT_FALSE(BoardGeometry::parse("not json").ok());
}

}  // namespace
}  // namespace LudoGame::board
