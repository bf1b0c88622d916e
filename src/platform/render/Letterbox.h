#pragma once
// Where the 1080×1920 canvas sits in the window: scaled uniformly to fit the
// output and centred, with bars on the sides that do not match 9:16.
//
// `pixelScale` converts window points (what mouse events report) to output
// pixels, which differ on high-DPI screens. Points outside the canvas map
// to canvas coordinates outside 0..1080 × 0..1920, which nothing hits.
// A value type with no SDL in it; any thread.

#include <algorithm>

#include "platform/ui/Geometry.h"

namespace platform::render {

struct Letterbox {
    float scale = 1;  // output pixels per canvas unit
    ui::Vec2 offset;  // top-left corner of the canvas, in output pixels
    ui::Vec2 output{ui::kCanvasWidth, ui::kCanvasHeight};  // output size in pixels
    ui::Vec2 pixelScale{1, 1};                             // output pixels per window point

    // The fit of the canvas into an output of `width`×`height` pixels shown
    // in a window of `pointWidth`×`pointHeight` points.
    static Letterbox fit(int width, int height, int pointWidth, int pointHeight) {
        Letterbox box;
        box.output = {static_cast<float>(std::max(width, 1)),
                      static_cast<float>(std::max(height, 1))};
        box.scale = std::min(box.output.x / ui::kCanvasWidth, box.output.y / ui::kCanvasHeight);
        box.offset = {(box.output.x - ui::kCanvasWidth * box.scale) / 2,
                      (box.output.y - ui::kCanvasHeight * box.scale) / 2};
        box.pixelScale = {box.output.x / static_cast<float>(std::max(pointWidth, 1)),
                          box.output.y / static_cast<float>(std::max(pointHeight, 1))};
        return box;
    }
    static Letterbox fit(int width, int height) { return fit(width, height, width, height); }

    ui::Vec2 canvasToPixel(ui::Vec2 p) const { return offset + p * scale; }
    ui::Vec2 pixelToCanvas(ui::Vec2 p) const { return (p - offset) * (1.0f / scale); }
    ui::Vec2 pointToCanvas(ui::Vec2 p) const { return pixelToCanvas(p * pixelScale); }
    // The canvas's rectangle in output pixels.
    ui::Rect canvasRect() const {
        return {offset.x, offset.y, ui::kCanvasWidth * scale, ui::kCanvasHeight * scale};
    }
    friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

}  // namespace platform::render
