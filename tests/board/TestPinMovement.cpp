/*
 * Checks how pins travel: walks cell by cell, captures, stacks, moves that interrupt each other,
 * and footprints. Positions are indexes on a pin's own route, with -1 for the yard, while cells
 * are shared by the colours, so the same cell has different indexes for red and green. Tests place
 * pins first, start a move directly or by a server event, then advance the loop and compare
 * positions part of the way and at the end.
 */
#include "BoardFixture.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
using Ludo::model::PinClickResponceData;

class PinMovement : public BoardFixture {
  protected:
    void SetUp() override {
        open();
        // Gives pin i the id 101 + i, so that moves and captures can name a pin. In pinList, 0 to
        // 3 are red and 4 to 7 green.
        for (int i = 0; i < 16; ++i) view->pinList[i]->id = 101 + i;
    }
    PinView& pin(int i) { return *view->pinList[i]; }
    // Puts the pin down at once through the view's own placing code; pos counts along the pin's
    // route and is not a cell.
    void place(int i, std::int32_t pos) {
        Ludo::model::Pin p;
        p.id = pin(i).id;
        p.currentPosition = pos;
        view->setAllPinAtCurrentPosition(pin(i), p);
    }
    // Starts a walk as if the server had confirmed it. A bite of 0 means no capture, which is why
    // real ids must not be 0.
    void move(int i, std::int32_t dice, std::int32_t to, std::int32_t bite = 0) {
        PinClickResponceData d;
        d.status = true;
        d.PIN_ID = pin(i).id;
        d.PIN_POS = to;
        d.BYTE_PIN = bite;
        view->MoveMent(pin(i), dice, view->colours[static_cast<int>(pin(i).pinColor)].path, d,
                       pin(i).cell());
    }
    platform::ui::Vec2 at(int i) { return pin(i).node().position(); }
    platform::ui::Vec2 cell(int c) { return view->cellPosition(c); }
    void setSubType(int subType) {
        Ludo::model::Game g;
        g.gameSubType = subType;
        view->gamePlayer.GAME = g;
    }
    std::size_t footprints() {
        auto* pool = FootPrintPoolManager::Instance;
        // No pool counts as no footprints, so callers need not check for it.
        return pool ? pool->poolSize() : 0;
    }
};

TEST_F(PinMovement, HopsCellByCellAndLandsOnTheRecordPosition) {
    place(0, 10);
    move(0, 3, 13);
    EXPECT_TRUE(view->isMovePinAnim);
    // Each hop takes 0.2 s; the next starts on the following frame.
    loop.advance(0.21s);
    EXPECT_EQ(pin(0).currentPositon, 11);
    EXPECT_NEAR(at(0).y, cell(11).y, 0.01);
    // Together 0.71 s, enough for three hops of 0.2 s and the frames between them.
    loop.advance(0.5s);
    EXPECT_EQ(pin(0).currentPositon, 13);
    EXPECT_FALSE(view->isMovePinAnim);
    EXPECT_EQ(hooks.count(BoardSound::pinMoveMusic), 3);  // one per hop
    EXPECT_GE(footprints(), 1u);
    EXPECT_NEAR(at(0).x, cell(13).x, 0.01);
}

TEST_F(PinMovement, LeavingTheYardIsOneHopWithoutFootprint) {
    // The dice shows 6, but from the yard the pin makes one hop to index 0 and not six.
    move(0, 6, 0);
    loop.advance(0.25s);
    EXPECT_EQ(pin(0).currentPositon, 0);
    EXPECT_FALSE(view->isMovePinAnim);
    EXPECT_EQ(footprints(), 0u);
    EXPECT_NEAR(at(0).x, cell(0).x, 0.01);
}

TEST_F(PinMovement, SamePositionOrCorrectionBackwardsIsPlacedAtOnce) {
    place(0, 20);
    move(0, 4, 20);
    EXPECT_FALSE(view->isMovePinAnim);
    EXPECT_EQ(pin(0).currentPositon, 20);
    // Going from 20 to 12 cannot be a walk in the classic game, so the pin jumps there. The bite
    // variant below treats a lower target differently.
    move(0, 4, 12);  // classic game: a correction, no animation
    EXPECT_FALSE(view->isMovePinAnim);
    EXPECT_EQ(pin(0).currentPositon, 12);
    EXPECT_EQ(at(0).y, cell(12).y);
}

TEST_F(PinMovement, TwoPinsOnOneCellSitSideBySideMoverFirst) {
    place(4, 0);  // green at its start: cell 13
    place(0, 12);
    // Red's index 13 is the cell where green starts. Both pins shrink and are moved 17.5 to either
    // side of the centre, the arriving one to the right.
    move(0, 1, 13);
    loop.advance(0.25s);
    EXPECT_FLOAT_EQ(pin(0).node().scale().x, 0.7f);
    EXPECT_FLOAT_EQ(pin(4).node().scale().x, 0.7f);
    EXPECT_NEAR(at(0).x, cell(13).x + 17.5f, 0.01);
    EXPECT_NEAR(at(4).x, cell(13).x - 17.5f, 0.01);
}

TEST_F(PinMovement, CapturedPinRunsBackToItsYard) {
    // Green pin at its route index 20 is on cell 33, red's index 33.
    place(4, 20);
    place(0, 30);
    move(0, 3, 33, pin(4).id);
    // The mover's three hops are over, so the bite has sounded and the run back begins. It is seen
    // half done at 1.0 s and finished by 2.5 s.
    loop.advance(0.7s);
    EXPECT_EQ(pin(0).currentPositon, 33);
    EXPECT_EQ(hooks.count(BoardSound::biteSoundMusic), 1);
    loop.advance(0.3s);
    EXPECT_GT(pin(4).currentPositon, 0);
    EXPECT_LT(pin(4).currentPositon, 20);
    loop.advance(1.5s);
    EXPECT_EQ(pin(4).currentPositon, -1);
    EXPECT_EQ(at(4).x, pin(4).hanger->position().x);
    EXPECT_FLOAT_EQ(pin(0).node().scale().x, 1.0f);
    EXPECT_NEAR(at(0).x, cell(33).x, 0.01);  // the mover ends centred
}

TEST_F(PinMovement, AServerMoveDuringAWalkEndsItAtOnce) {
    // The server does not wait for the board: a bot's moves may arrive
    // while the last walk is under way. Each ends the one before, so the
    // board shows every move and never lags behind the match.
    place(0, 16);
    place(4, 10);
    // Goes through the event and not through move(), so that the handling of a walk already under
    // way is included.
    auto serverMove = [&](int i, int dice, int to) {
        raise(ServerManager::pinClickEventer,
              "{\"status\":true,\"DICE\":" + std::to_string(dice) +
                  ",\"PIN_ID\":" + std::to_string(pin(i).id) +
                  ",\"BYTE_PIN\":0,\"PIN_POS\":" + std::to_string(to) + "}");
    };
    serverMove(0, 3, 19);
    loop.advance(0.25s);
    EXPECT_EQ(pin(0).currentPositon, 17);
    // No time passes before the next check: pin 0 must be on 19 at once, having walked just to 17.
    serverMove(4, 2, 12);
    EXPECT_EQ(pin(0).currentPositon, 19);
    EXPECT_NEAR(at(0).x, cell(pin(0).cell()).x, 0.01);
    EXPECT_TRUE(view->isMovePinAnim);  // the second pin walks
    serverMove(0, 1, 20);
    EXPECT_EQ(pin(4).currentPositon, 12);
    loop.advance(0.5s);
    EXPECT_EQ(pin(0).currentPositon, 20);
    EXPECT_NEAR(at(0).x, cell(pin(0).cell()).x, 0.01);
    EXPECT_FLOAT_EQ(pin(0).node().scale().x, 1.0f);
    EXPECT_FALSE(view->isMovePinAnim);
}

TEST_F(PinMovement, AMoveOfAPinRunningBackStartsFromItsYard) {
    // Green pin at its route index 20 is on cell 33, red's index 33.
    place(4, 20);
    place(0, 30);
    move(0, 3, 33, pin(4).id);
    loop.advance(0.8s);
    ASSERT_GT(pin(4).currentPositon, 0);  // running back
    // The new move must cancel the run back. Otherwise the rest of it could carry the pin to the
    // yard after it has come out.
    raise(ServerManager::pinClickEventer,
          "{\"status\":true,\"DICE\":6,\"PIN_ID\":" + std::to_string(pin(4).id) +
              ",\"BYTE_PIN\":0,\"PIN_POS\":0}");
    loop.advance(3s);
    EXPECT_EQ(pin(4).currentPositon, 0);
    EXPECT_NEAR(at(4).x, cell(pin(4).cell()).x, 0.01);
}

TEST_F(PinMovement, TurboCaptureStopsOnTheStartCell) {
    // With sub-type 1 a captured pin ends on index 0 and not in the yard at -1. Green's 5 and
    // red's 18 are both cell 18, and green starts on cell 13.
    setSubType(1);
    place(4, 5);
    place(0, 16);
    move(0, 2, 18, pin(4).id);
    loop.advance(2s);
    EXPECT_EQ(pin(4).currentPositon, 0);
    EXPECT_NEAR(at(4).y, cell(13).y, 0.01);
}

TEST_F(PinMovement, BiteVariantGoesAroundTheLoop) {
    setSubType(5);
    place(0, 48);
    // Five hops lead from 48 to 1: 49, 50, the wrap-around cell, 0 and 1. The lower target is
    // therefore walked to and not taken as a correction.
    move(0, 5, 1);
    loop.advance(0.44s);
    EXPECT_EQ(pin(0).currentPositon, 50);
    loop.advance(0.22s);
    EXPECT_EQ(pin(0).currentPositon, board::kWrapAround);
    EXPECT_NEAR(at(0).y, cell(51).y, 40);  // on (or just leaving) the wrap-around cell
    const auto printsBefore = footprints();
    loop.advance(0.5s);
    EXPECT_EQ(pin(0).currentPositon, 1);
    EXPECT_GE(footprints(), printsBefore);
    EXPECT_FALSE(view->isMovePinAnim);
}

TEST_F(PinMovement, StacksAfterReconnectAreLaidOutAndYardPinsNever) {
    place(0, 5);
    place(1, 5);
    place(2, 5);
    view->setCombinePinOnReconnect();
    // Three pins are spread 23 apart: +23.5, +0.5 and -22.5, with the first one rightmost.
    EXPECT_NEAR(at(0).x, cell(5).x + 23.5f, 0.01);
    EXPECT_NEAR(at(1).x, cell(5).x + 0.5f, 0.01);
    EXPECT_NEAR(at(2).x, cell(5).x - 22.5f, 0.01);
    EXPECT_EQ(at(3).x, pin(3).hanger->position().x);  // the yard pin is left alone
    EXPECT_EQ(pin(3).cell(), -1);
}

TEST_F(PinMovement, FootprintsAreReusedOnceHidden) {
    auto* pool = FootPrintPoolManager::Instance;
    ASSERT_NE(pool, nullptr);
    auto& a = pool->getFootprint(1, 2);
    EXPECT_EQ(pool->poolSize(), 1u);
    // By now the footprint has hidden itself and has its full scale back, so it can be handed out
    // again. The last request finds that one in use, and the pool grows to 2.
    loop.advance(1.1s);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FLOAT_EQ(a.scale().x, 1.0f);
    auto& b = pool->getFootprint(3, 4);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(pool->poolSize(), 1u);
    pool->getFootprint(5, 6);
    EXPECT_EQ(pool->poolSize(), 2u);
}

}  // namespace
}  // namespace LudoGame::test
