/*
 * Turns the UI tree into a draw list for one frame. A depth-first walk carries the node-to-pixel
 * map and the opacity down from parent to child, and each node's components emit quads or fans
 * before its children, so children lie on top. An expanded drop-down's list is only recorded
 * during the walk and drawn afterwards, over the whole tree. The walk may run twice in one paint,
 * first to find out which pictures are needed and then to draw with them. The draw list,
 * letterbox, time and focused field are held in members during a paint, so the drawing methods
 * work only when called from within it.
 */
#include "platform/render/TreePainter.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"

namespace platform::render {

namespace {

using ui::Color;
using ui::Rect;
using ui::Vec2;

constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kFieldText = Color::rgb8(50, 50, 50);  // drop-down texts
constexpr Color kScrollHandle = Color::rgb8(0, 0, 0, 90);
constexpr Color kListBackground = Color::rgb8(255, 255, 255);
constexpr Color kListChosen = Color::rgb8(222, 232, 255);
constexpr Color kListEdge = Color::rgb8(0, 0, 0, 60);
constexpr double kCaretPeriod = 1.0;  // seconds: half shown, half hidden

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Opacity scales alpha alone. Clamping comes before rounding because a value above 1 would
// otherwise wrap in the 8-bit channel; 0.78 becomes 199.
SDL_Color toSdl(Color c, float opacity) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * opacity)};
}

// The corners of `r` in the order DrawList::addQuad takes them.
void cornersOf(Rect r, Vec2 (&out)[4]) {
    // Clockwise from the top left, with y pointing down. Positions and texture coordinates both go
    // through here, so corner i of one always matches corner i of the other.
    out[0] = {r.x, r.y};
    out[1] = {r.x + r.width, r.y};
    out[2] = {r.x + r.width, r.y + r.height};
    out[3] = {r.x, r.y + r.height};
}

// The upright bounds of `r` under `m`.
Rect boundsOf(Rect r, const ui::Affine& m) {
    Vec2 corners[4];
    cornersOf(r, corners);
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Vec2 p : corners) {
        const Vec2 q = m.apply(p);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The largest rectangle of the picture's aspect centred in `r`.
Rect fitAspect(Rect r, int width, int height) {
    // An empty picture or rectangle has no usable aspect; returning early also avoids dividing by
    // zero.
    if (width <= 0 || height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float picture = static_cast<float>(width) / static_cast<float>(height);
    // The rectangle is wider than the picture, so the height is the limit: a 200x100 picture in a
    // 300x100 rectangle gets width 200 and moves right by 50.
    if (r.width / r.height > picture) {
        const float w = r.height * picture;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    const float h = r.width / picture;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

// The quarter turns counter-clockwise of a map that turns by a multiple of a
// quarter turn without mirroring (within float rounding); -1 for any other.
int quarterTurnsOf(const ui::Affine& m) {
    // The tolerance grows with the size of the map, so a large scale does not make rounding errors
    // look like a real turn. A map that shrinks everything to nothing has no direction and gives
    // -1.
    const float scale = std::max(std::fabs(m.a) + std::fabs(m.b), std::fabs(m.c) + std::fabs(m.d));
    if (scale <= 0) return -1;
    const float eps = 1e-5f * scale;
    auto zero = [eps](float v) { return std::fabs(v) <= eps; };
    // With both off-diagonal terms near zero the axes stay on their own lines. Equal signs mean no
    // turn or a half turn; opposite signs mean a mirror, which falls through to -1.
    if (zero(m.b) && zero(m.c)) {
        if (m.a > 0 && m.d > 0) return 0;
        if (m.a < 0 && m.d < 0) return 2;
    } else if (zero(m.a) && zero(m.d)) {
        // The x axis maps to (a, b), so a negative b sends it upwards on screen: one turn
        // counter-clockwise.
        if (m.b < 0 && m.c > 0) return 1;
        if (m.b > 0 && m.c < 0) return 3;
    }
    return -1;
}

// No value for `a` means unclipped. Rectangles that do not meet must therefore give an empty
// rectangle, not an empty optional, or hidden content would show everywhere.
std::optional<SDL_Rect> intersect(const std::optional<SDL_Rect>& a, const SDL_Rect& b) {
    if (!a) return b;
    SDL_Rect out{};
    if (!SDL_IntersectRect(&*a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

// Replaces what `out` held with one bullet per UTF-8 code point. Continuation bytes have the form
// 10xxxxxx and are skipped, so a two-byte letter gives one dot.
void appendDots(std::string& out, std::string_view text) {
    out.clear();
    for (unsigned char ch : text) {
        if ((ch & 0xC0) != 0x80) out += "\u2022";
    }
}

}  // namespace

void TreePainter::paint(ui::Stage& stage, const Letterbox& box, const Time& time, DrawList& out) {
    out.clear();
    out_ = &out;
    box_ = &box;
    time_ = &time;
    focused_ = stage.focused();
    open_.reset();
    // The right-hand factor applies first: with scale 2 and offset 10, canvas x 5 lands on pixel
    // 20.
    const ui::Affine toPixels =
        ui::Affine::translation(box.offset) * ui::Affine::scaling({box.scale, box.scale});
    // The pictures this paint shows for the first time are read together,
    // then the paint is made again with them.
    textures_.deferReads(true);
    visit(stage.root(), toPixels, 1.0f);
    drawOpenList();
    // Deferral ends before the second walk, so that walk gets its pictures in the normal way.
    textures_.deferReads(false);
    if (textures_.readDeferred()) {
        // The first walk's output lacks the new pictures or has them too coarse, so both the list
        // and the recorded drop-down are dropped and built again.
        out.clear();
        open_.reset();
        visit(stage.root(), toPixels, 1.0f);
        drawOpenList();
    }
    // Called once per paint, after the last walk, so that two walks count as one frame when the
    // caches age their entries.
    textures_.endFrame();
    texts_.endFrame();
    out_ = nullptr;
}

void TreePainter::visit(const ui::Node& node, const ui::Affine& parentToPixels,
                        float parentOpacity) {
    // Returning here skips the whole subtree, as does the opacity test below.
    if (!node.activeInHierarchy() || node.destroying()) return;
    Context c;
    // Opacities multiply down the tree: a 0.5 node in a 0.5 parent draws at 0.25.
    c.opacity = parentOpacity * node.opacity();
    if (c.opacity <= 0.0f) return;
    c.toPixels = parentToPixels * node.localToParent();
    // The tint reaches this node's own components only, since children are passed the map and
    // opacity but not the context. Disabled takes precedence over pressed.
    if (const auto* s = node.getComponent<ui::Selectable>(); s && s->isActiveAndEnabled()) {
        if (!s->interactable()) {
            c.tint = s->disabledColor();
        } else if (s->pressed()) {
            c.tint = kPressedTint;
        }
    }

    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        ui::Component* component = node.component(i);
        if (!component->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const ui::Image*>(component)) {
            drawImage(*image, node, c);
        } else if (const auto* label = dynamic_cast<const ui::Label*>(component)) {
            drawLabel(*label, node, c);
        } else if (const auto* field = dynamic_cast<const ui::InputField*>(component)) {
            drawInputField(*field, node, c);
        } else if (const auto* bar = dynamic_cast<const ui::Scrollbar*>(component)) {
            drawScrollbar(*bar, node, c);
        } else if (auto* dropdown = dynamic_cast<ui::Dropdown*>(component)) {
            drawDropdown(*dropdown, node, c);
        }
    }

    // Saved so that it can be put back after the children; otherwise this node's clip would also
    // cut its later siblings. The node's own components are already drawn and are not cut by it.
    const std::optional<SDL_Rect> outer = out_->clip();
    if (node.clipChildren()) {
        const Rect b = boundsOf(node.localRect(), c.toPixels);
        // The edges are rounded, not the width, so neighbouring areas share a border. From 10.4
        // with width 10.4 the clip runs from 10 to 21, which is 11 pixels; rounding the width
        // would give 10. A turned node clips to its upright bounds.
        const int x0 = static_cast<int>(std::lround(b.x));
        const int y0 = static_cast<int>(std::lround(b.y));
        const SDL_Rect own{x0, y0, static_cast<int>(std::lround(b.x + b.width)) - x0,
                           static_cast<int>(std::lround(b.y + b.height)) - y0};
        out_->setClip(intersect(outer, own));
    }
    for (std::size_t i = 0; i < node.childCount(); ++i)
        visit(*node.child(i), c.toPixels, c.opacity);
    out_->setClip(outer);
}

// Maps each corner separately, so the rectangle may end up turned or skewed. A null texture is
// passed for plain colour.
void TreePainter::drawRect(SDL_Texture* texture, Rect rect, Rect uvRect, Color color,
                           const Context& c) {
    Vec2 corners[4];
    cornersOf(rect, corners);
    for (Vec2& p : corners) p = c.toPixels.apply(p);
    Vec2 uv[4];
    cornersOf(uvRect, uv);
    out_->addQuad(texture, corners, uv, toSdl(multiply(color, c.tint), c.opacity));
}

// Valid only for maps that quarterTurnsOf accepts, where the bounds equal the area covered. The
// texture coordinates stay upright because the cache has already turned the pixels.
void TreePainter::drawSquared(SDL_Texture* texture, Rect rect, Color color, const Context& c) {
    Vec2 corners[4];
    cornersOf(boundsOf(rect, c.toPixels), corners);
    Vec2 uv[4];
    cornersOf({0, 0, 1, 1}, uv);
    out_->addQuad(texture, corners, uv, toSdl(multiply(color, c.tint), c.opacity));
}

void TreePainter::drawRadial(SDL_Texture* texture, Rect rect, float amount, Color color,
                             const Context& c) {
    constexpr float kPi = 3.14159265358979f;
    // Points in the unit square (y down), clockwise from the top centre.
    auto boundary = [](float degrees) {
        const float r = degrees * kPi / 180.0f;
        const Vec2 dir{std::sin(r), -std::cos(r)};
        // Stretches the direction until its larger component reaches the square's edge at 0.5. At
        // 45 degrees that gives (1, 0), the top right corner.
        const float t = 0.5f / std::max(std::fabs(dir.x), std::fabs(dir.y));
        return Vec2{0.5f + dir.x * t, 0.5f + dir.y * t};
    };
    const float end = amount * 360.0f;
    // Room for the centre, the start, up to four corners and the end.
    Vec2 uv[7];
    int count = 0;
    uv[count++] = {0.5f, 0.5f};
    uv[count++] = boundary(0);
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Corners strictly before the end are added, as the end point itself covers an exact hit.
        // An amount of 0.25 ends at 90 degrees and gives the centre, (0.5, 0), (1, 0) and (1,
        // 0.5).
        if (corner < end) uv[count++] = boundary(corner);
    }
    uv[count++] = boundary(end);
    Vec2 points[7];
    for (int i = 0; i < count; ++i) {
        // The texture coordinates double as fractions of the rectangle, so the picture is
        // uncovered in place and not squeezed into the wedge.
        points[i] =
            c.toPixels.apply({rect.x + uv[i].x * rect.width, rect.y + uv[i].y * rect.height});
    }
    out_->addFan(texture, points, uv, count, toSdl(multiply(color, c.tint), c.opacity));
}

void TreePainter::drawImage(const ui::Image& image, const ui::Node& node, const Context& c) {
    Rect r = node.localRect();
    const float amount = image.fillAmount();
    // A whole picture turned by quarter turns is drawn as the upright
    // rectangle it covers.
    const int squared = amount >= 1.0f ? quarterTurnsOf(c.toPixels) : -1;
    const Texture* texture = nullptr;
    if (!image.sprite().empty()) {
        // The output pixels the node's rectangle covers. A node drawn smaller
        // than its laid-out size (a pop-up growing from nothing, a pulse)
        // asks for the detail of that size, so its picture is not read again
        // at every step of the animation.
        const ui::Affine& m = c.toPixels;
        // The lengths of the mapped unit axes measure the picture along its own sides, whatever
        // the turn. At box scale 2, a 100-wide node shrunk to a tenth still asks for 200 pixels.
        const float across = std::max(std::hypot(m.a, m.b), box_->scale);
        const float down = std::max(std::hypot(m.c, m.d), box_->scale);
        texture = textures_.get(image.sprite(), {r.width * across, r.height * down},
                                image.preserveAspect() ? Fit::KeepAspect : Fit::Stretch,
                                squared > 0 ? squared : 0);
        // A named sprite without a texture draws nothing, whereas an empty sprite name goes on to
        // a plain coloured rectangle.
        if (!texture) return;
    }
    if (amount <= 0.0f) return;
    // The fit happens in the node's own space, before any turn, using the picture's own unturned
    // size.
    if (texture && image.preserveAspect()) r = fitAspect(r, texture->width, texture->height);
    SDL_Texture* t = texture ? texture->texture.get() : nullptr;
    if (squared >= 0) {
        drawSquared(t, r, image.color(), c);
        return;
    }
    if (amount >= 1.0f) {
        drawRect(t, r, {0, 0, 1, 1}, image.color(), c);
        return;
    }
    switch (image.fillMethod()) {
        case ui::FillMethod::Horizontal:
            // Rectangle and texture are cut by the same fraction, so the picture keeps its scale:
            // 0.25 of a 200-wide node shows its left 50.
            drawRect(t, {r.x, r.y, r.width * amount, r.height}, {0, 0, amount, 1}, image.color(),
                     c);
            break;
        case ui::FillMethod::Vertical: {
            // Fills from the bottom up: at 0.25 of height 100 the strip starts 75 down and samples
            // from v 0.75 to 1.
            const float h = r.height * amount;
            drawRect(t, {r.x, r.y + r.height - h, r.width, h}, {0, 1 - amount, 1, amount},
                     image.color(), c);
            break;
        }
        case ui::FillMethod::Radial360:
            drawRadial(t, r, amount, image.color(), c);
            break;
    }
}

void TreePainter::drawText(const Texture& text, Rect rect, ui::HorizontalAlign h,
                           ui::VerticalAlign v, Color color, const Context& c, Rect* placed) {
    // The text texture is measured in output pixels, so dividing by the box scale gives layout
    // units: 200 pixels at scale 2 take up 100.
    const float w = static_cast<float>(text.width) / box_->scale;
    const float ht = static_cast<float>(text.height) / box_->scale;
    float x = rect.x;
    // Text wider than the rectangle gives a negative offset and sticks out equally on both sides
    // when centred.
    if (h == ui::HorizontalAlign::Center) x += (rect.width - w) / 2;
    if (h == ui::HorizontalAlign::Right) x += rect.width - w;
    float y = rect.y;
    if (v == ui::VerticalAlign::Middle) y += (rect.height - ht) / 2;
    if (v == ui::VerticalAlign::Bottom) y += rect.height - ht;
    if (placed) *placed = {x, y, w, ht};

    Vec2 corners[4];
    const ui::Affine& m = c.toPixels;
    // A node that is turned or has a scale of its own takes the other branch, where the finished
    // texture is stretched to fit.
    const bool upright = m.b == 0 && m.c == 0 && std::fabs(m.a - box_->scale) < 1e-4f &&
                         std::fabs(m.d - box_->scale) < 1e-4f;
    if (upright) {
        // One texel per pixel: keep the glyphs sharp.
        const Vec2 p = m.apply({x, y});
        const float px = std::round(p.x);
        const float py = std::round(p.y);
        cornersOf({px, py, static_cast<float>(text.width), static_cast<float>(text.height)},
                  corners);
    } else {
        cornersOf({x, y, w, ht}, corners);
        for (Vec2& p : corners) p = m.apply(p);
    }
    Vec2 uv[4];
    cornersOf({0, 0, 1, 1}, uv);
    out_->addQuad(text.texture.get(), corners, uv, toSdl(multiply(color, c.tint), c.opacity));
}

TextStyle TreePainter::labelStyle(const ui::Label& label, const ui::Node& node, float scale) {
    const Rect r = node.localRect();
    TextStyle style;
    style.font = label.font();
    style.pixelSize = static_cast<int>(std::lround(label.fontSize() * scale));
    // Zero stands for no wrapping, so a very narrow wrapping label is held at 1 to stop it from
    // rounding down to an unwrapped one.
    style.wrapWidth = label.wrap() == ui::TextWrap::Wrap
                          ? std::max(1, static_cast<int>(std::lround(r.width * scale)))
                          : 0;
    style.align = label.horizontalAlign();
    return style;
}

// Shared by input fields, drop-downs and list rows so their texts line up. A height of 60 gives
// padding 24 and font size 27; a height of 200 reaches both upper limits, 56 and 72.
TreePainter::FieldText TreePainter::fieldText(Rect rect, float scale) {
    // Clear of a pill's rounded ends.
    const float pad = std::min(rect.height * 0.4f, 56.0f);
    const float fontSize = std::clamp(rect.height * 0.45f, 12.0f, 72.0f);
    FieldText field;
    field.inner = {rect.x + pad, rect.y, std::max(0.0f, rect.width - 2 * pad), rect.height};
    field.style.pixelSize = static_cast<int>(std::lround(fontSize * scale));
    field.style.align = ui::HorizontalAlign::Left;
    return field;
}

void TreePainter::drawLabel(const ui::Label& label, const ui::Node& node, const Context& c) {
    if (label.text().empty()) return;
    const TextStyle style = labelStyle(label, node, box_->scale);
    if (const Texture* text = texts_.get(label.text(), style)) {
        drawText(*text, node.localRect(), label.horizontalAlign(), label.verticalAlign(),
                 label.color(), c);
    }
}

void TreePainter::drawFieldText(std::string_view text, Rect rect, Color color, const Context& c,
                                Rect* placed) {
    const FieldText field = fieldText(rect, box_->scale);
    const Rect& inner = field.inner;
    // Set before any early return, so the caller has a caret position even when no text is drawn.
    // drawText overwrites it otherwise.
    if (placed) *placed = {inner.x, inner.y + inner.height / 2, 0, 0};
    if (text.empty()) return;
    if (const Texture* texture = texts_.get(text, field.style)) {
        drawText(*texture, inner, ui::HorizontalAlign::Left, ui::VerticalAlign::Middle, color, c,
                 placed);
    }
}

void TreePainter::drawInputField(const ui::InputField& field, const ui::Node& node,
                                 const Context& c) {
    const Rect r = node.localRect();
    std::string_view shown = field.text();
    Color color = field.textColor();
    if (shown.empty()) {
        shown = field.placeholder();
        color.a *= 0.5f;
    } else if (field.contentType() == ui::InputField::ContentType::Password) {
        // The dots live in a member because `shown` is only a view and must stay valid through the
        // drawing below. A placeholder is never masked.
        appendDots(mask_, shown);
        shown = mask_;
    }
    Rect placed;
    drawFieldText(shown, r, color, c, &placed);
    // The caret shows in the first half of each period: at 3.2 seconds it is visible, at 3.7 it is
    // not.
    if (&field != focused_ ||
        std::fmod(time_->realTime.count(), kCaretPeriod) >= kCaretPeriod / 2) {
        return;
    }
    // The same formula as in fieldText, in layout units; the two must change together or the caret
    // no longer matches the text height.
    const float fontSize = std::clamp(r.height * 0.45f, 12.0f, 72.0f);
    // With an empty field `placed` describes the placeholder, so the caret goes to its start and
    // not its end.
    const float caretX = field.text().empty() ? placed.x : placed.x + placed.width;
    const float caretH = fontSize * 1.2f;
    drawRect(nullptr, {caretX, r.y + (r.height - caretH) / 2, 3.0f, caretH}, {0, 0, 1, 1},
             kFieldText, c);
}

void TreePainter::drawDropdown(ui::Dropdown& dropdown, const ui::Node& node, const Context& c) {
    const Rect r = node.localRect();
    // The arrow's area is as wide as the node is high, but at most a quarter of the width, and the
    // text gets the rest: a 200x60 node leaves 150.
    const float arrow = std::min(r.height, r.width / 4);
    drawFieldText(dropdown.selectedText(), {r.x, r.y, r.width - arrow, r.height}, kFieldText, c);
    // The arrow: a small triangle pointing down (up while open).
    const float cx = r.x + r.width - arrow / 2;
    const float cy = r.y + r.height / 2;
    const float half = arrow * 0.18f;
    // Flips the base and the tip about the centre. With `half` at 9, a closed drop-down has its
    // base 4.5 above the centre and its tip 9 below.
    const float dir = dropdown.expanded() ? -1.0f : 1.0f;
    Vec2 points[3] = {c.toPixels.apply({cx - half, cy - dir * half / 2}),
                      c.toPixels.apply({cx + half, cy - dir * half / 2}),
                      c.toPixels.apply({cx, cy + dir * half})};
    const Vec2 uv[3] = {};
    out_->addFan(nullptr, points, uv, 3, toSdl(multiply(kFieldText, c.tint), c.opacity));

    if (!dropdown.expanded() || dropdown.options().empty()) return;
    DropdownList list;
    list.dropdown = ui::Ref<ui::Dropdown>(dropdown);
    list.nodeToCanvas = node.localToCanvas();
    list.node = r;
    list.rows = static_cast<int>(dropdown.options().size());
    list.list = {r.x, r.y + r.height, r.width, r.height * static_cast<float>(list.rows)};
    // One list is held at a time, so if several drop-downs are expanded the last one visited wins.
    open_ = list;
    openToPixels_ = c.toPixels;
}

void TreePainter::drawOpenList() {
    if (!open_) return;
    const ui::Dropdown* dropdown = open_->dropdown.get();
    if (!dropdown) return;
    // Lets the list reach past any clipping ancestor of its drop-down.
    out_->setClip(std::nullopt);
    Context c;
    // Only the map is carried over from the node; its tint and inherited opacity do not apply to
    // the list.
    c.toPixels = openToPixels_;
    const Rect list = open_->list;
    const float rowHeight = open_->rowHeight();
    const float edge = 2.0f;
    // Sticks out by the edge width on the left, right and bottom but not at the top, where the
    // list meets its node. The rows then cover the middle and leave a border.
    drawRect(nullptr, {list.x - edge, list.y, list.width + 2 * edge, list.height + edge},
             {0, 0, 1, 1}, kListEdge, c);
    for (int i = 0; i < open_->rows; ++i) {
        const Rect row{list.x, list.y + rowHeight * static_cast<float>(i), list.width, rowHeight};
        drawRect(nullptr, row, {0, 0, 1, 1}, i == dropdown->value() ? kListChosen : kListBackground,
                 c);
        drawFieldText(dropdown->options()[static_cast<std::size_t>(i)], row, kFieldText, c);
    }
}

void TreePainter::drawScrollbar(const ui::Scrollbar& bar, const ui::Node& node, const Context& c) {
    // The handle would fill the whole track, so there is nothing to scroll.
    if (bar.handleSize() >= 1.0f) return;
    const Rect r = node.localRect();
    Rect handle = r;
    if (bar.direction() == ui::Scrollbar::Direction::Horizontal) {
        // The handle is never shorter than the track is thick, so it stays visible in long lists.
        // Its travel is the track less the handle: on a 200x20 track with size 0.05 it is 20 long,
        // and value 1 moves it 180, flush with the end.
        handle.width = std::max(r.width * bar.handleSize(), r.height);
        handle.x += bar.value() * (r.width - handle.width);
    } else {
        handle.height = std::max(r.height * bar.handleSize(), r.width);
        handle.y += bar.value() * (r.height - handle.height);
    }
    drawRect(nullptr, handle, {0, 0, 1, 1}, kScrollHandle, c);
}

}  // namespace platform::render
