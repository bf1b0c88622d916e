#pragma once
// The look of a carousel cell as a function of where it stands: named
// states (on named layers), each a list of keyframes over the normalised
// time 0..1 that give the cell's offset from its resting place, its scale
// and its opacity. A carousel plays a cell's state paused at the cell's
// normalised position (0.5 in the middle), so cells grow, fade and slide
// as the strip moves. Between keyframes the values are interpolated
// linearly; before the first and after the last they hold.
//
// Layouts give the states (`registerCellAnimator` adds the type):
//   { "type": "CellAnimator", "states": [ { "layer": "Base Layer",
//       "state": "GameType", "keys": [ { "time": 0.5, "x": 0, "y": 0,
//       "scale": 1, "opacity": 1 }, … ] } ] }
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame {

struct CellKey {
    float time = 0;
    platform::ui::Vec2 offset;
    float scale = 1;
    float opacity = 1;
};

class CellAnimator : public platform::ui::Component {
  public:
    // `keys` in any order.
    void addState(std::string layer, std::string state, std::vector<CellKey> keys);
    // The state named `state` on `layer` ("" for any layer); null when none.
    const std::vector<CellKey>* findState(std::string_view state, std::string_view layer) const;
    // Shows `state` paused at `time` (held within 0..1); a state that is not
    // there changes nothing.
    void playPaused(std::string_view state, std::string_view layer, float time);
    // The values of `keys` at `time`.
    static CellKey sample(const std::vector<CellKey>& keys, float time);

  protected:
    void awake() override;

  private:
    struct State {
        std::string layer;
        std::string name;
        std::vector<CellKey> keys;
    };
    std::vector<State> states_;
    platform::ui::Vec2 rest_;
};

void registerCellAnimator(platform::ui::LayoutLoader& loader);

}  // namespace LudoGame
