/*
 * Drives tweens with a fake clock and checks the values they leave behind at chosen instants. The
 * first tests step a piece by hand and look at the unused time that step() returns, which is how
 * sequences, groups and repeats pass time along. The engine tests build a World, start pieces with
 * play(), move the frame loop on, then read the nodes and the completion flags. The rest covers
 * the pop-up helpers built on the engine, and the lifetimes of stage and engine. Expected numbers
 * follow from duration, frame length and curve, so a change to one of these means recalculating
 * them.
 */
#include <gtest/gtest.h>

#include "platform/anim/PopUpAnimation.h"
#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"

using namespace platform;
using namespace platform::anim;
using namespace std::chrono_literals;
using ui::Node;
using ui::Vec2;

namespace {

// Frames of 0.05 s: every duration below is a whole number of frames.
struct World {
    // Members are built from top to bottom and destroyed in reverse. Each later one takes earlier
    // ones in its initializer, so moving a line up would hand over an object that does not exist
    // yet.
    FakeClock clock{Seconds(0.05)};
    FrameLoop loop{clock};
    ui::Stage stage{loop};
    TweenEngine tweens{loop, stage};
    Node& node = stage.root().addChild("box");
    void run(Seconds d) { loop.advance(d); }
};

}  // namespace

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // This list is written by hand, so a new curve is covered only once it is added here.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                   Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                   Ease::InBack, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(ease(e, 0), 0, 1e-6);
        EXPECT_NEAR(ease(e, 1), 1, 1e-6);
        EXPECT_NEAR(ease(e, 2), 1, 1e-6);  // clamped
    }
    // An "in" curve lags behind linear at the midpoint and an "out" curve leads it: InQuad gives
    // 0.5 × 0.5 = 0.25.
    EXPECT_LT(ease(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(ease(Ease::OutQuad, 0.5f), 0.5f);
    // Only the input is clamped, not the result. Setters driven by a Back curve must accept values
    // beyond the target.
    EXPECT_GT(ease(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST(Tweener, LeftoverTimeIsHandedOn) {
    float value = 0;
    auto piece = tweenValue([&] { return value; }, [&](float v) { value = v; }, 10, 1s);
    // step() returns the time it did not need, so zero means the piece is still running. After 0.4
    // of 1 s the value is 4 of 10.
    EXPECT_EQ(piece->step(0.4s), 0s);
    EXPECT_FLOAT_EQ(value, 4);
    EXPECT_NEAR(piece->step(0.8s).count(), 0.2, 1e-9);  // finished with 0.2 s to spare
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_NEAR(piece->step(0.3s).count(), 0.3, 1e-12);  // a finished piece uses nothing

    // A sequence carries the rest of a step into its next piece.
    float a = 0, b = 0;
    auto seq = sequence(tweenValue([&] { return a; }, [&](float v) { a = v; }, 1, 1s),
                        tweenValue([&] { return b; }, [&](float v) { b = v; }, 1, 1s));
    // The first piece uses 1 s of the 1.5 s and the second gets the other 0.5 s in the same call,
    // so b is already halfway. Without the hand-over each joint in a sequence would lose up to a
    // frame.
    seq->step(1.5s);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_NEAR(seq->step(1s).count(), 0.5, 1e-9);

    // A parallel group is done when its longest piece is, leftover from that one.
    a = b = 0;
    auto group = parallel(tweenValue([&] { return a; }, [&](float v) { a = v; }, 1, 1s),
                          tweenValue([&] { return b; }, [&](float v) { b = v; }, 1, 2s));
    // The first piece has 0.5 s to spare here, but the group must report zero, because its 2 s
    // piece is still running. Otherwise an enclosing sequence would move on too early.
    EXPECT_EQ(group->step(1.5s), 0s);
    EXPECT_FALSE(group->finished());
    // 1.5 s + 1 s = 2.5 s were given and the longest piece needs 2 s, which leaves 0.5 s.
    EXPECT_NEAR(group->step(1s).count(), 0.5, 1e-9);
    EXPECT_TRUE(group->finished());

    // Zero duration: jumps to the end at once.
    a = 0;
    auto instant = tweenValue([&] { return a; }, [&](float v) { a = v; }, 3, 0s);
    EXPECT_NEAR(instant->step(0.1s).count(), 0.1, 1e-12);
    EXPECT_FLOAT_EQ(a, 3);
}

TEST(Tweener, RepeatRoundsAndForever) {
    int calls = 0;
    // One round is the 1 s delay followed by a call that takes no time, so the counter goes up at
    // 1 s, 2 s and 3 s.
    auto thrice = repeat(sequence(delay(1s), call([&] { ++calls; })), 3);
    // A single step may span several rounds: 2.5 s finishes two and leaves the third half done.
    // The next 1 s needs 0.5 s for the third and returns the rest.
    thrice->step(2.5s);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(thrice->step(1s).count(), 0.5, 1e-9);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(thrice->finished());

    calls = 0;
    auto endless = repeatForever(sequence(delay(1s), call([&] { ++calls; })));
    // Ten whole rounds fit into 10.5 s, and the 0.5 s left over is spent inside the eleventh.
    endless->step(10.5s);
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(endless->finished());

    // An endless round that takes no time runs once per step, not forever.
    calls = 0;
    auto spin = repeatForever(call([&] { ++calls; }));
    // Each round hands back the full 1 s, so looping until the time is used up would not end. Two
    // steps therefore give exactly two calls.
    spin->step(1s);
    spin->step(1s);
    EXPECT_EQ(calls, 2);
}

TEST(TweenEngine, MoveScaleFadeRotateFillOverTime) {
    World w;
    auto& image = w.node.addComponent<ui::Image>();
    image.setFillAmount(0);
    bool done = false;
    w.tweens
        .play(w.node, parallel(moveTo(w.node, {100, 0}, 1s), scaleTo(w.node, 2.0f, 1s),
                               fadeTo(w.node, 0.0f, 0.5s), rotateTo(w.node, 90, 1s),
                               fillTo(image, 1, 1s, Ease::InQuad)))
        .onComplete([&] { done = true; });
    // Ten frames bring the 1 s tweens to their midpoint and the 0.5 s fade to its end. The group
    // as a whole is not complete, so the callback must still wait.
    w.run(0.5s);
    EXPECT_NEAR(w.node.position().x, 50, 1e-3);
    EXPECT_NEAR(w.node.scale().x, 1.5, 1e-3);
    EXPECT_NEAR(w.node.opacity(), 0, 1e-3);
    EXPECT_NEAR(w.node.rotation(), 45, 1e-3);
    // InQuad at half time: 0.5 × 0.5 = 0.25, while the linear tweens beside it stand at one half.
    EXPECT_NEAR(image.fillAmount(), 0.25, 1e-3);
    EXPECT_FALSE(done);
    w.run(0.5s);
    EXPECT_TRUE(done);
    // Compared exactly, without a tolerance: the last step has to land on the target itself and
    // not on a sum of rounded frame steps.
    EXPECT_EQ(w.node.position(), (Vec2{100, 0}));
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
    EXPECT_EQ(w.tweens.playingCount(), 0u);
}

TEST(TweenEngine, KillingATreeStopsItsNodesAndNoOthers) {
    World w;
    Node& child = w.node.addChild("child");
    Node& grandchild = child.addChild("grandchild");
    Node& sibling = w.stage.root().addChild("sibling");
    int completions = 0;
    auto done = [&] { ++completions; };
    for (Node* n : {&w.node, &child, &grandchild, &sibling})
        w.tweens.play(*n, fadeTo(*n, 0.5f, 1s)).onComplete(done);
    // A tween played on nullptr belongs to no node, so killing a tree cannot reach it.
    w.tweens.play(nullptr, delay(1s)).onComplete(done);
    // The count is that of the tweens stopped: the child's and the grandchild's. The parent's own
    // tween goes on, since killing works downwards only, and is the single one left for the second
    // call.
    EXPECT_EQ(w.tweens.killTree(child), 2u);
    EXPECT_TRUE(w.tweens.isTweening(w.node));
    EXPECT_EQ(w.tweens.killTree(w.node), 1u);
    w.run(2s);
    EXPECT_EQ(completions, 2);  // the sibling and the tween of no node
}

TEST(TweenEngine, KilledTweensNeverCallBack) {
    World w;
    int completions = 0;
    auto done = [&] { ++completions; };
    // onComplete() returns the handle, so the callback can be attached and the handle kept in one
    // expression.
    auto byHandle = w.tweens.play(w.node, moveTo(w.node, {100, 0}, 1s)).onComplete(done);
    Node& other = w.stage.root().addChild("other");
    w.tweens.play(other, scaleTo(other, 2.0f, 1s)).onComplete(done);
    w.tweens.play(w.node, fadeTo(w.node, 0.5f, 1s)).onComplete(done);
    w.run(0.5s);
    byHandle.kill();
    EXPECT_FALSE(byHandle.playing());
    EXPECT_EQ(w.tweens.kill(w.node), 1u);  // the fade; the move is already dead
    EXPECT_FALSE(w.tweens.isTweening(w.node));
    EXPECT_TRUE(w.tweens.isTweening(other));
    // A killed move stays where it was, at about half way. It neither jumps to its target nor goes
    // back to the start.
    const Vec2 frozen = w.node.position();
    w.run(1s);
    EXPECT_EQ(w.node.position(), frozen);
    EXPECT_EQ(completions, 1);  // only `other`

    w.tweens.play(w.node, delay(1s)).onComplete(done);
    w.tweens.killAll();
    w.run(2s);
    EXPECT_EQ(completions, 1);
}

TEST(TweenEngine, DestroyedTargetStopsSilently) {
    World w;
    Node& child = w.node.addChild("child");
    bool done = false;
    // The target is the child; its parent is destroyed below.
    w.tweens.play(child, sequence(delay(0.2s), moveTo(child, {5, 5}, 1s))).onComplete([&] {
        done = true;
    });
    auto& image = child.addComponent<ui::Image>();
    w.tweens.play(nullptr, fillTo(image, 0, 2s));  // no target node, a weak widget ref
    // After 0.5 s the 0.2 s delay is over, so the node is destroyed in the middle of the move and
    // not while the sequence is waiting.
    w.run(0.5s);
    w.node.destroy();  // takes the child and its image with it
    w.run(2s);
    EXPECT_FALSE(done);
    EXPECT_EQ(w.tweens.playingCount(), 0u);
}

TEST(TweenEngine, GameTimeRealTimeAndGlobalSpeed) {
    World w;
    Node& real = w.stage.root().addChild("real");
    w.loop.setTimeScale(0.5);
    w.tweens.play(w.node, moveTo(w.node, {100, 0}, 1s));
    w.tweens.play(real, moveTo(real, {100, 0}, 1s), TimeKind::Real);
    w.run(0.5s);
    // The two tweens differ only in their time kind. At time scale 0.5 the 0.5 s that pass count
    // as 0.25 s of game time, hence 25 of 100, and as the full 0.5 s of real time, hence 50.
    EXPECT_NEAR(w.node.position().x, 25, 1e-3);  // half the time passed in game time
    EXPECT_NEAR(real.position().x, 50, 1e-3);
    w.tweens.setSpeed(2);  // applies to both kinds
    // Engine speed multiplies on top of the time scale. Game time gains 0.25 × 0.5 × 2 = 0.25 s
    // and reaches 50; real time gains 0.25 × 2 = 0.5 s and reaches 100.
    w.run(0.25s);
    EXPECT_NEAR(w.node.position().x, 50, 1e-3);
    EXPECT_NEAR(real.position().x, 100, 1e-3);
    // At speed zero a tween stands still but is not ended, so the position keeps its last value.
    w.tweens.setSpeed(0);
    w.run(1s);
    EXPECT_NEAR(w.node.position().x, 50, 1e-3);
}

TEST(TweenEngine, TweensStartedInCallbacksBeginNextFrame) {
    World w;
    int order = 0;
    int second = -1;
    // The zero delay completes in the first frame, so play() is called while the engine is still
    // handling that frame.
    w.tweens.play(w.node, delay(0s)).onComplete([&] {
        w.tweens.play(w.node, call([&] { second = ++order; }));
        ++order;
    });
    w.run(0.05s);
    // Only the callback's own increment has happened. Had the new tween run in the same frame, it
    // would have taken number 1 and `second` would no longer be -1.
    EXPECT_EQ(order, 1);
    EXPECT_EQ(second, -1);
    w.run(0.05s);
    EXPECT_EQ(second, 2);
}

TEST(TweenEngine, PunchScaleShakesAndReturns) {
    World w;
    w.node.setScale(1.0f);
    float maxX = 1, minX = 1;
    w.tweens.play(w.node, punchScale(w.node, {0.5f, 0.5f}, 2s, 3, 0.5f));
    // 40 frames of 0.05 s are exactly the 2 s of the punch. Sampling after each frame catches the
    // extremes, which one long run would skip over.
    for (int i = 0; i < 40; ++i) {
        w.loop.advanceFrames(1);
        maxX = std::max(maxX, w.node.scale().x);
        minX = std::min(minX, w.node.scale().x);
    }
    EXPECT_GT(maxX, 1.3f);
    EXPECT_LT(maxX, 1.5f + 1e-4f);
    EXPECT_LT(minX, 0.9f);          // swings back…
    // Elasticity 0.5 × punch 0.5 = 0.25, so the scale may fall to 0.75; the bound leaves 0.01 of
    // slack.
    EXPECT_GT(minX, 1.0f - 0.26f);  // …by at most elasticity × punch
    EXPECT_EQ(w.node.scale(), (Vec2{1, 1}));
}

TEST(PopUpAnimation, AScreenShowsWholeAndOnlyItsPopUpGrows) {
    World w;
    // The pop-up sits two levels below the screen, so looking at direct children only would miss
    // it.
    Node& popUp = w.node.addChild("frame").addChild("popUp");
    w.node.setActive(false);
    w.node.setScale(0.5f);  // as a close left it
    openScreen(w.tweens, w.node, PopUpStart::Zero);
    EXPECT_TRUE(w.node.activeSelf());
    // The screen's scale is reset at once, not animated. Left at 0.5, it would shrink the pop-up
    // inside it as well.
    EXPECT_FLOAT_EQ(w.node.scale().x, 1.0f);
    EXPECT_FLOAT_EQ(popUp.scale().x, 0.0f);
    w.run(0.25s);
    EXPECT_NEAR(popUp.scale().x, 1.0, 1e-4);

    // A screen without a pop-up grows itself.
    Node& bare = w.stage.root().addChild("bare");
    openScreen(w.tweens, bare, PopUpStart::Zero);
    EXPECT_FLOAT_EQ(bare.scale().x, 0.0f);
    w.run(0.25s);
    EXPECT_NEAR(bare.scale().x, 1.0, 1e-4);
}

TEST(PopUpAnimation, OpenAndCloseSteps) {
    World w;
    // An open has two steps of 0.125 s each: up to 1.2, then back to 1. With 0.0625 s frames,
    // which a double holds exactly, a frame ends on each midpoint and each end.
    w.clock.setFrameLength(Seconds(0.0625));  // two frames per step
    const struct {
        PopUpStart start;
        float first;
    } starts[] = {{PopUpStart::EightTenths, 0.8f}, {PopUpStart::Zero, 0.0f}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.first);
        // Each round starts hidden and at an unrelated scale, to show that opening activates the
        // node and sets its own first scale.
        w.node.setActive(false);
        w.node.setScale(0.3f);
        openPopUp(w.tweens, w.node, s.start);
        EXPECT_TRUE(w.node.activeSelf());
        EXPECT_FLOAT_EQ(w.node.scale().x, s.first);  // at once
        w.run(0.0625s);
        // Halfway to 1.2 is 1.0 when starting from 0.8, and 0.6 when starting from 0.
        EXPECT_NEAR(w.node.scale().x, (s.first + 1.2) / 2, 1e-4);
        w.run(0.0625s);
        EXPECT_NEAR(w.node.scale().x, 1.2, 1e-4);
        w.run(0.125s);
        EXPECT_NEAR(w.node.scale().x, 1.0, 1e-4);
        EXPECT_FALSE(w.tweens.isTweening(w.node));
    }

    bool closed = false;
    w.node.setScale(1.1f);
    closePopUp(w.tweens, w.node).onComplete([&] { closed = true; });
    // Closing starts from full size whatever the scale was before, here 1.1, and shrinks to zero
    // in 0.125 s.
    EXPECT_FLOAT_EQ(w.node.scale().x, 1.0f);
    w.run(0.0625s);
    EXPECT_NEAR(w.node.scale().x, 0.5, 1e-4);
    // The node must stay active until the shrinking is over, or the animation would not be seen.
    EXPECT_TRUE(w.node.activeSelf());
    w.run(0.0625s);
    EXPECT_NEAR(w.node.scale().x, 0.0, 1e-4);
    EXPECT_FALSE(w.node.activeSelf());
    EXPECT_TRUE(closed);

    // An open that interrupts a close is not hidden by it.
    closePopUp(w.tweens, w.node);
    w.run(0.0625s);
    // The interrupted close had one frame to go before hiding the node. The open has to end that
    // tween, and the 0.5 s run is long enough to show a late hide.
    openPopUp(w.tweens, w.node);
    w.run(0.5s);
    EXPECT_TRUE(w.node.activeSelf());
    EXPECT_NEAR(w.node.scale().x, 1.0, 1e-4);
}

TEST(TweenEngine, StageAndEngineMayGoInEitherOrder) {
    // Built by hand instead of with World, whose member order allows only one order of
    // destruction.
    FakeClock clock;
    FrameLoop loop(clock);
    {
        ui::Stage stage(loop);
        {
            TweenEngine engine(loop, stage);
            EXPECT_EQ(stage.tweens(), &engine);
        }
        // The stage keeps a plain pointer to its engine, so the engine has to clear it when it
        // goes first.
        EXPECT_EQ(stage.tweens(), nullptr);
    }
    std::unique_ptr<TweenEngine> engine;
    {
        ui::Stage stage(loop);
        engine = std::make_unique<TweenEngine>(loop, stage);
    }
    engine.reset();  // the stage is gone: nothing to detach from
}
