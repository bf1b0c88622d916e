#pragma once
// A plain picture slide show. When it starts with pictures it builds a
// scrolling area on its node with two picture elements (side by side with
// a horizontal scroll bar, or stacked), both showing the first picture
// with its aspect kept, clickable when `slideType` is BUTTON, then loads
// the next picture into the second. Every `slideInterval` seconds (real
// time), while `isAutoSlide` is on, it swipes: over `autoSwipeTime` the
// area scrolls on to the second element (towards the start for
// RIGHT_DOWN), then the picture that came in moves to the first element,
// the area goes back to it and the next picture is loaded. Loading advances `cIndex` (wrapping to
// 0) and puts that picture into the second element, so one picture is always on show. A click
// raises the static `OnClick` with the index of the picture on show. The
// player may scroll the area by hand too. Main thread only.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ref.h"
#include "platform/ui/ScrollView.h"

namespace LudoGame {

class SlideShowEffect : public platform::ui::Component {
  public:
    enum class Orientation { VERTICAL = 0, HORIZONTAL = 1 };
    enum class Direction { LEFT_UP = 0, RIGHT_DOWN = 1 };
    enum class SlideType { IMAGE = 0, BUTTON = 1 };

    static inline platform::Event<int> OnClick;

    std::vector<std::string> sprites;
    bool isAutoSlide = true;
    float slideInterval = 3;  // seconds
    float autoSwipeTime = 1;  // seconds
    Orientation orientation = Orientation::HORIZONTAL;
    Direction direction = Direction::LEFT_UP;
    SlideType slideType = SlideType::IMAGE;
    int cIndex = 0;  // the next picture
    platform::ui::Ref<platform::ui::Image> firstImage;
    platform::ui::Ref<platform::ui::Image> secondImage;

    void loadNextImage();
    void swipeImage();
    // The index of the picture on show.
    int shownIndex() const;
    bool swiping() const { return swiping_; }

  protected:
    void start() override;
    void update(const platform::Time& time) override;

  private:
    void build();
    // The scroll position that shows the first (0) or the second (1) element.
    float along(float element) const;
    void setAlong(float position);
    void finishSwipe();

    platform::ui::Ref<platform::ui::ScrollView> area_;
    platform::Timer loop_;
    std::vector<platform::Subscription> clicks_;
    bool swiping_ = false;
    float swipeFrom_ = 0;
    platform::Seconds swiped_{0};
};

}  // namespace LudoGame
