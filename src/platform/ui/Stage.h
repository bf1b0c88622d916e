#pragma once
// The context of one UI tree: it owns the root node, runs the component
// lifecycle in the frame loop, routes pointer and text input, and gives
// components the services they share.
//
// Phases: components start and update in FramePhase::Update, in the order
// they were added (moving nodes in the tree does not change it); destroyed
// nodes and components are torn down and freed in FramePhase::EndFrame. An
// idle frame allocates nothing.
//
// The Update phase walks an update list, not the tree: the components that
// are enabled and active but not started yet, and the started ones whose
// type overrides update() (see Component.h). A component that only needs
// start() leaves the list at the end of the frame that started it, and one
// hidden or disabled before its start leaves it until it is shown again, so
// an idle frame costs a visit per component with per-frame work only.
//
// Input (called by the renderer, or by tests): `pointerDown`/`pointerUp` at a
// canvas point reach the topmost active interactable widget under it, a
// click being a down and an up on the same widget; `textInput` and
// `backspace` go to the focused InputField; `setBackHeld` is the per-frame
// state of the device back key (Escape) that screens read.
//
// Services: the frame loop (time, scheduler), the tween engine when one is
// attached (platform/anim attaches itself), the click-sound hook and the
// measure of texts (the front end's fonts, or an estimate) and the
// text-key binder (what the app's localization gives a label that names a
// text key).
//
// Drawing: `drawVersion` moves on with every change to what the renderer
// draws: a node added, destroyed, moved in the tree, shown or hidden, a
// node's geometry, opacity or clipping, a component added, removed, enabled
// or disabled, a widget's drawn state (each setter marks a real change), the
// pressed widget and the focus. A renderer that has drawn a version has
// nothing new to draw until it moves. The Stage is not a renderer and not a
// scene manager. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/ui/Node.h"

namespace platform::anim {
class TweenEngine;
}

namespace platform::ui {

class Selectable;
class InputField;
class Carousel;
class Label;
class TextMeasure;

class Stage {
  public:
    explicit Stage(FrameLoop& loop);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The canvas-sized root (name "Canvas"); every node of this stage is below it.
    Node& root() { return *root_; }
    FrameLoop& loop() { return loop_; }
    const Time& time() const { return loop_.time(); }

    // --- services ---
    // The tween engine attached to this stage, nullptr if none.
    anim::TweenEngine* tweens() const { return tweens_; }
    void attachTweens(anim::TweenEngine* engine) { tweens_ = engine; }
    // The button-click sound; does nothing until a sound manager sets it.
    void setClickSound(std::function<void()> play) { clickSound_ = std::move(play); }
    void playClickSound() const {
        if (clickSound_) clickSound_();
    }
    // The size of `text` in `label`'s font, wrapped at `wrapWidth` (0: at
    // line breaks only): from the measure a front end set, else estimated.
    Vec2 measureText(std::string_view text, const Label& label, float wrapWidth) const;
    void setTextMeasure(const TextMeasure* measure) { textMeasure_ = measure; }
    // Called for every widget text a layout names by key (a label's text, a
    // field's placeholder) once the widget is built, with its node and the
    // key; the app's localization binds it to the language tables. Without
    // a binder the widget shows the key itself.
    using TextKeyBinder = std::function<void(Node& node, std::string_view key)>;
    void setTextKeyBinder(TextKeyBinder binder) { textKeyBinder_ = std::move(binder); }
    void bindTextKey(Node& node, std::string_view key) const {
        if (textKeyBinder_) textKeyBinder_(node, key);
    }

    // --- input ---
    void setBackHeld(bool held) { backHeld_ = held; }
    bool backHeld() const { return backHeld_; }
    void pointerDown(Vec2 point);
    void pointerUp(Vec2 point);
    // Whether a player's click is being handled right now (inside
    // `pointerUp`): what runs then was asked for by the player.
    bool clicking() const { return clicking_; }
    // Lets go of the press without a click (the press became a drag).
    void pointerCancel();
    // A drag or wheel by `delta` canvas units over `point`: scrolls the
    // topmost scroll view or carousel there.
    void scroll(Vec2 point, Vec2 delta);
    // The drag is over: a carousel that was dragged snaps to a cell.
    void endDrag();
    void textInput(std::string_view text);
    void backspace();
    InputField* focused() const;
    void setFocus(InputField* field);
    // The widget a pointer at `point` would reach: the topmost node under it
    // that takes pointer input (a selectable, a scroll view or a graphic that
    // blocks), then
    // the nearest selectable from there up; nullptr when that one is not
    // interactable or none is found.
    Selectable* hitTest(Vec2 point) const;
    // The topmost node under `point` that takes pointer input, nullptr when
    // none does: what `hitTest` starts from.
    const Node* topmostAt(Vec2 point) const;

    // Number of components on this stage's nodes (a destroyed one counts
    // until the end of its frame).
    std::size_t componentCount() const { return componentCount_; }

    // --- drawing ---
    std::uint64_t drawVersion() const { return drawVersion_; }
    // Something the renderer draws has changed (nodes and widgets call this
    // from their setters).
    void markDrawChanged() { ++drawVersion_; }

  private:
    friend class Node;
    friend class Component;

    // One component of the update list, with the order it was added in (kept
    // when the component leaves, so that the list stays sorted by it).
    struct Listed {
        std::uint64_t order;
        Component* component;  // null once the component is gone
    };

    void registerComponent(Component& component);
    void unregisterComponent(Component& component);
    // A component not started yet became live or stopped being live.
    void refreshWaiting(Component& component);
    void queueDestroy(Node& node);
    void queueDestroy(Component& component);
    void runUpdate(const Time& time);
    void runStarts(std::uint64_t limit);
    std::vector<Listed>::iterator listedAt(std::uint64_t order);
    std::size_t nextListed(std::size_t index, std::uint64_t order);
    void runEndFrame();
    void pruneUpdates();
    void teardown(Node& node);

    FrameLoop& loop_;
    std::unique_ptr<Node> root_;
    std::vector<Listed> updates_;  // sorted by order; pruned at the end of a frame
    bool prune_ = false;           // some entry of updates_ may have to go
    bool startsDue_ = false;       // some entry of updates_ may be waiting for its start
    std::uint64_t nextOrder_ = 0;
    std::size_t componentCount_ = 0;
    std::uint64_t drawVersion_ = 0;
    std::vector<NodeRef> doomedNodes_;
    std::vector<Ref<Component>> doomedComponents_;
    anim::TweenEngine* tweens_ = nullptr;
    std::function<void()> clickSound_;
    const TextMeasure* textMeasure_ = nullptr;
    TextKeyBinder textKeyBinder_;
    bool backHeld_ = false;
    bool clicking_ = false;
    Ref<Selectable> pressed_;
    Ref<InputField> focus_;
    Ref<Carousel> dragged_;
    Subscription updateSub_;
    Subscription endSub_;
};

}  // namespace platform::ui
