#pragma once
// Turns a UI tree into a DrawList: every active node in draw order, each
// widget drawn from its state.
//
//   Image       its picture (or a plain rectangle when it has no sprite),
//               tinted, kept to its aspect when asked, cut by its fill
//               amount: horizontal from the left, vertical from the bottom,
//               radial 360° from the top, clockwise;
//   Label       its text, aligned and wrapped in the node's rectangle;
//   InputField  its text (dots for passwords) or its placeholder, and the
//               blinking caret while focused;
//   Scrollbar   its handle;
//   Dropdown    the chosen option with an arrow, and while open its list of
//               options on top of everything else (recorded in
//               `openDropdown` for the input router);
//   Selectable  the graphics on its node darkened while pressed and tinted
//               with its disabled colour while not interactable.
// Opacity multiplies down the tree, rotation and scale of every node apply
// to what it draws, and nodes that clip their children cut them to their
// bounding box. A picture whose sprite has no file is left out.
//
// Not the renderer: it draws nothing itself and holds no SDL state besides
// the caches it is given. Main thread only.

#include <optional>
#include <string>

#include "platform/core/Time.h"
#include "platform/render/DrawList.h"
#include "platform/render/DropdownList.h"
#include "platform/render/Letterbox.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Stage.h"

namespace platform::ui {
class Dropdown;
class Image;
class InputField;
class Label;
class Scrollbar;
}  // namespace platform::ui

namespace platform::render {

class TreePainter {
  public:
    TreePainter(TextureCache& textures, TextCache& texts) : textures_(textures), texts_(texts) {}

    // Fills `out` with the drawing of `stage` at `time` (the caret blinks
    // in real time).
    void paint(ui::Stage& stage, const Letterbox& box, const Time& time, DrawList& out);
    // The open drop-down list drawn by the last paint (the topmost one).
    const std::optional<DropdownList>& openDropdown() const { return open_; }

    // How a label on `node` is laid out at `scale` output pixels per canvas
    // unit (its style's font points into the label).
    static TextStyle labelStyle(const ui::Label& label, const ui::Node& node, float scale);
    // The one line of a field (input field, drop-down) in `rect`: the part of
    // the rectangle inside the padding and the text's style at `scale`.
    struct FieldText {
        ui::Rect inner;
        TextStyle style;
    };
    static FieldText fieldText(ui::Rect rect, float scale);

  private:
    struct Context {
        ui::Affine toPixels;  // node space → output pixels
        float opacity = 1;
        ui::Color tint = ui::Color::white();  // the selectable look of the node
    };

    void visit(const ui::Node& node, const ui::Affine& parentToPixels, float parentOpacity);
    void drawImage(const ui::Image& image, const ui::Node& node, const Context& c);
    void drawLabel(const ui::Label& label, const ui::Node& node, const Context& c);
    void drawInputField(const ui::InputField& field, const ui::Node& node, const Context& c);
    void drawScrollbar(const ui::Scrollbar& bar, const ui::Node& node, const Context& c);
    void drawDropdown(ui::Dropdown& dropdown, const ui::Node& node, const Context& c);
    void drawOpenList();
    // A single line of text in `rect`, left-aligned with the field padding.
    void drawFieldText(std::string_view text, ui::Rect rect, ui::Color color, const Context& c,
                       ui::Rect* placed = nullptr);
    // A texture (or a plain rectangle, when null) over `rect` of node space.
    void drawRect(SDL_Texture* texture, ui::Rect rect, ui::Rect uvRect, ui::Color color,
                  const Context& c);
    // A whole picture under a map that turns it by quarter turns, as the
    // upright rectangle it covers (with a texture turned to match), which
    // SDL's software renderer copies instead of rasterising.
    void drawSquared(SDL_Texture* texture, ui::Rect rect, ui::Color color, const Context& c);
    void drawRadial(SDL_Texture* texture, ui::Rect rect, float amount, ui::Color color,
                    const Context& c);
    // A text texture placed in `rect` by alignment, snapped to whole pixels
    // when the node is neither turned nor scaled.
    void drawText(const Texture& text, ui::Rect rect, ui::HorizontalAlign h, ui::VerticalAlign v,
                  ui::Color color, const Context& c, ui::Rect* placed = nullptr);

    TextureCache& textures_;
    TextCache& texts_;
    DrawList* out_ = nullptr;
    const Letterbox* box_ = nullptr;
    const Time* time_ = nullptr;
    const ui::InputField* focused_ = nullptr;
    std::string mask_;  // reused for password dots
    std::optional<DropdownList> open_;
    ui::Affine openToPixels_;
};

}  // namespace platform::render
