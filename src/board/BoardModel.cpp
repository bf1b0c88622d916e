// Routes: for a colour with start cell S and home-column base H, index r in
// 0..50 is the common cell (S + r) mod 52, 51..56 is H + (r - 51) (56 the
// home), and 57 is (S + 51) mod 52, the one common cell the route skips,
// used only when a pin goes around the loop again.
#include "board/BoardModel.h"

#include <cmath>
#include <cstdlib>

#include "rules/Table.h"

namespace LudoGame::board {
namespace {

constexpr std::array<std::int32_t, 4> kStart{0, 13, 26, 39};
constexpr std::array<std::int32_t, 4> kHomeBase{52, 70, 58, 64};

Route makeRoute(int c) {
    Route r{};
    for (int i = 0; i <= 50; ++i) r[i] = (kStart[c] + i) % kTrackCells;
    for (int i = 51; i <= 56; ++i) r[i] = kHomeBase[c] + (i - 51);
    r[kWrapAroundIndex] = (kStart[c] + 51) % kTrackCells;
    return r;
}

const std::array<Route, 4> kRoutes{makeRoute(0), makeRoute(1), makeRoute(2), makeRoute(3)};

int index(PinColor c) {
    return static_cast<int>(c) & 3;
}

}  // namespace

bool validColor(std::int32_t color) {
    return color >= 0 && color <= 3;
}
std::int32_t startCell(PinColor color) {
    return kStart[index(color)];
}
std::int32_t homeColumnBase(PinColor color) {
    return kHomeBase[index(color)];
}
const Route& path(PinColor color) {
    return kRoutes[index(color)];
}

std::int32_t cellOf(PinColor color, std::int32_t position) {
    if (position == kWrapAround) return path(color)[kWrapAroundIndex];
    if (position < 0 || position >= kRouteLength) return -1;
    return path(color)[position];
}

PinColor localColorFromPreference(std::string_view pinColor) {
    if (pinColor == "GreenPinToggle") return PinColor::GREEN;
    if (pinColor == "YellowPinToggle") return PinColor::YELLOW;
    if (pinColor == "BluePinToggle") return PinColor::BLUE;
    return PinColor::RED;
}

float boardRotation(PinColor local) {
    return 90.0f * static_cast<float>(index(local));
}

PinColor seatColor(PinColor local, int seat) {
    return static_cast<PinColor>((index(local) + seat) & 3);
}

int activePlayerCount(std::string_view playerType) {
    if (playerType == "3playerToggle") return 3;
    if (playerType == "4playerToggle") return 4;
    return 2;
}

bool seatActive(int activeCount, int seat) {
    if (activeCount == 4) return seat >= 0 && seat <= 3;
    if (activeCount == 3) return seat >= 0 && seat <= 2;
    return seat == 0 || seat == 2;
}

std::int32_t localPos(std::span<const PlayerPlace> players, std::string_view localUser) {
    for (const auto& p : players) {
        if (p.userName == localUser) return p.pos;
    }
    return 0;
}

int seatOfPos(std::int32_t pos, std::int32_t local) {
    // Bad places from the server still land on a seat.
    return static_cast<int>(((static_cast<std::int64_t>(pos) - local) % 4 + 4) % 4);
}

std::int32_t routeIndexFor(int j, int k, std::int32_t p) {
    return ((((j - k) % 4 + 4) % 4) * 13 + p) % kTrackCells;
}

bool isSafeIndex(std::int32_t r) {
    return rules::isSafe(r);
}

int layerIndex(PinColor local, std::int32_t order, std::int32_t left, std::int32_t position) {
    int layer = 0;
    if (position == kHome) {
        layer = left - 1;
    } else {
        switch (local) {
            case PinColor::RED:
                layer = order - 1;
                break;
            case PinColor::GREEN:
                layer = left - 1;
                break;
            case PinColor::YELLOW:
                layer = std::abs(order - 15);
                break;
            case PinColor::BLUE:
                layer = std::abs(left - 15);
                break;
        }
    }
    // Row numbers outside 1..15 in a themed board's data still give a layer.
    if (layer < 0) return 0;
    if (layer >= kLayerCount) return kLayerCount - 1;
    return layer;
}

float stackOffset(int count, int i) {
    if (count < 1) return 0;
    const int a = 70 / count;
    return 35.0f - static_cast<float>(a) / 2.0f - static_cast<float>(a * i);
}

std::int32_t turboScore(std::span<const std::int32_t> positions) {
    std::int32_t sum = 0;
    for (auto p : positions) sum += p == kHome ? 112 : p;
    return sum < 0 ? 0 : sum;
}

}  // namespace LudoGame::board
