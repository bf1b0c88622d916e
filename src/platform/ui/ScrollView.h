#pragma once
// A scrolling area: the node it sits on is the viewport (it clips its
// children), `content` is the child that moves. The normalised position is
// 0 at the start (left, top) and 1 at the end (right, bottom) of each axis;
// scrolling an axis whose content fits in the viewport keeps it at 0.
//
// The content is placed by its top-left corner: `setContent` gives it a
// top-left anchor and pivot, and whoever fills it sets its size. Optional
// scroll bars follow the position, and a drag on a bar scrolls the view.
// `onValueChanged` reports every change of the normalised position. State
// only; the renderer draws, the Stage routes drags to `scrollBy`. Main
// thread only.

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Node.h"
#include "platform/ui/Scrollbar.h"

namespace platform::ui {

class ScrollView : public Component {
  public:
    enum class Axis { Horizontal, Vertical, Both };

    Node* content() const { return content_.get(); }
    void setContent(Node* content);
    Axis axis() const { return axis_; }
    void setAxis(Axis axis) { axis_ = axis; }

    Vec2 normalizedPosition() const { return normalized_; }
    void setNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalized_.x; }
    float verticalNormalizedPosition() const { return normalized_.y; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalized_.y}); }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalized_.x, y}); }

    // Moves the content by `delta` canvas units (a drag: content follows the finger).
    void scrollBy(Vec2 delta);
    // How far the content reaches past the viewport on each axis (0 when it fits).
    Vec2 overflow() const;
    // Re-applies the position (after the content's size changed).
    void refresh();

    void setScrollbar(Scrollbar* bar);

    Event<Vec2> onValueChanged;

  protected:
    void awake() override;

  private:
    void apply();
    bool scrolls(Scrollbar::Direction d) const;

    Ref<Node> content_;
    Ref<Scrollbar> horizontalBar_;
    Ref<Scrollbar> verticalBar_;
    Subscription horizontalSub_;
    Subscription verticalSub_;
    Axis axis_ = Axis::Vertical;
    Vec2 normalized_;
};

}  // namespace platform::ui
