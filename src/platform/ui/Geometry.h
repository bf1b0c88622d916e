#pragma once
// Plain 2-D geometry of the UI canvas: points, rectangles and affine maps.
//
// The canvas is the 1080×1920 reference surface every layout is written for:
// origin at the top-left corner, x to the right, y downwards (the renderer
// scales it to the window). These are value types with no behaviour beyond
// arithmetic; any thread.

#include <cmath>

namespace platform::ui {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Vec2 {
    float x = 0;
    float y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Component-wise product.
    friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Rect {
    float x = 0;  // left
    float y = 0;  // top
    float width = 0;
    float height = 0;

    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

// x' = a·x + c·y + tx,  y' = b·x + d·y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive degrees turn counter-clockwise on screen (the canvas' y points down).
    static Affine rotation(float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        return {cs, -sn, sn, cs, 0, 0};
    }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ other: applies `other` first.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // False when the map is degenerate (a zero scale), which nothing can hit.
    bool inverse(Affine& out) const {
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        const float id = 1.0f / det;
        out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }
};

}  // namespace platform::ui
