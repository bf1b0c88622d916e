/*
 * Collects a frame's quads and fans in shared vertex and index arrays, cut into batches that each
 * own a run of the indices, and hands the batches to SDL in the order they were added. Each add
 * calls beginBatch, which continues the last batch or opens a new one, and then raises that
 * batch's index count and lowers its minimum alpha to match. Two lists are compared over all of
 * this data, so equal lists ask SDL for the same drawing.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::render {

namespace {

bool sameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

SDL_Vertex vertex(ui::Vec2 p, ui::Vec2 uv, SDL_Color color) {
    return SDL_Vertex{{p.x, p.y}, color, {uv.x, uv.y}};
}

ui::Vec2 lerp(ui::Vec2 a, ui::Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The point at (s, t) of the quad with corners `q` (top-left, top-right,
// bottom-right, bottom-left), each running from 0 to 1.
ui::Vec2 within(const ui::Vec2 (&q)[4], float s, float t) {
    // Interpolates along the top and bottom edges by s, then between those two points by t. The
    // bottom edge runs from q[3] to q[2] because the corners go round the quad.
    return lerp(lerp(q[0], q[1], s), lerp(q[3], q[2], s), t);
}

// An upright rectangle whose picture runs the same way: what SDL's software
// renderer blits instead of rasterising.
bool upright(const ui::Vec2 (&c)[4], const ui::Vec2 (&uv)[4]) {
    return c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x &&
           uv[0].y == uv[1].y && uv[1].x == uv[2].x && uv[2].y == uv[3].y && uv[3].x == uv[0].x;
}

}  // namespace

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clip_.reset();
}

void DrawList::beginBatch(SDL_Texture* texture) {
    if (!batches_.empty()) {
        const Batch& last = batches_.back();
        // Only the last batch may be continued, which keeps the drawing order: textures A, B, A
        // make three batches.
        if (last.texture == texture && sameClip(last.clip, clip_)) return;
    }
    // Starts with no indices and the highest alpha; the caller then adds its count and lowers the
    // minimum.
    batches_.push_back({texture, clip_, static_cast<int>(indices_.size()), 0, 255});
}

int DrawList::piecesPerSide(SDL_Texture* texture, const ui::Vec2 (&corners)[4],
                            const ui::Vec2 (&uv)[4]) {
    constexpr int kMostPieces = 16;
    if (!texture || upright(corners, uv)) return 1;
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return 1;
    // Each triangle of an n × n grid covers a 2n²-th of the quad.
    const double ax = corners[1].x - corners[0].x, ay = corners[1].y - corners[0].y;
    const double bx = corners[3].x - corners[0].x, by = corners[3].y - corners[0].y;
    const double area = std::fabs(ax * by - ay * bx);
    // One triangle is half the quad, so eight times its area is four times the quad's. A grid of n
    // a side divides that by n², hence the square root below. A 1020-pixel picture turned and
    // drawn 1200 by 1200 gives 4 · 1,440,000 · 1020 = 5,875,200,000, about 5.47 times the limit,
    // so n is 3.
    const double product = 4.0 * area * std::max(width, height);
    if (product <= kMaxTexelArea) return 1;
    return std::min(kMostPieces, static_cast<int>(std::ceil(std::sqrt(product / kMaxTexelArea))));
}

void DrawList::addQuad(SDL_Texture* texture, const ui::Vec2 (&corners)[4], const ui::Vec2 (&uv)[4],
                       SDL_Color color) {
    // Checked before beginBatch, so that an invisible quad neither leaves an empty batch nor pulls
    // minAlpha down to 0.
    if (color.a == 0) return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size());
    const int n = piecesPerSide(texture, corners, uv);
    if (n == 1) {
        for (int i = 0; i < 4; ++i) vertices_.push_back(vertex(corners[i], uv[i], color));
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    } else {
        // A grid of (n + 1)² points, each shared by the pieces around it, so
        // that neighbouring pieces meet without a gap.
        for (int j = 0; j <= n; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(n);
            for (int i = 0; i <= n; ++i) {
                const float s = static_cast<float>(i) / static_cast<float>(n);
                vertices_.push_back(vertex(within(corners, s, t), within(uv, s, t), color));
            }
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                // A row of the grid has n + 1 points. With n = 3, the piece at i = 1, j = 2 has tl
                // = base + 9 and bl = base + 13.
                const int tl = base + j * (n + 1) + i;
                const int bl = tl + n + 1;
                for (int k : {tl, tl + 1, bl + 1, tl, bl + 1, bl}) indices_.push_back(k);
            }
        }
    }
    batches_.back().indexCount += 6 * n * n;
    batches_.back().minAlpha = std::min(batches_.back().minAlpha, color.a);
}

void DrawList::addFan(SDL_Texture* texture, const ui::Vec2* points, const ui::Vec2* uv, int count,
                      SDL_Color color) {
    if (color.a == 0 || count < 3) return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) vertices_.push_back(vertex(points[i], uv[i], color));
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4, which are the 3 · (5 - 2) = 9 indices
    // counted below.
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
    batches_.back().indexCount += 3 * (count - 2);
    batches_.back().minAlpha = std::min(batches_.back().minAlpha, color.a);
}

void DrawList::submit(SDL_Renderer* renderer) const {
    std::optional<SDL_Rect> current;
    // Brings the renderer to the state that the empty `current` stands for, so that the loop need
    // set the clip only when it changes.
    SDL_RenderSetClipRect(renderer, nullptr);
    for (const Batch& b : batches_) {
        if (!sameClip(current, b.clip)) {
            current = b.clip;
            SDL_RenderSetClipRect(renderer, current ? &*current : nullptr);
        }
        if (b.texture) {
            // A picture without an alpha channel drawn fully opaque is a
            // copy; blending it anyway is many times slower in software.
            Uint32 format = 0;
            SDL_QueryTexture(b.texture, &format, nullptr, nullptr, nullptr);
            const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(format) && b.minAlpha == 255;
            // The blend mode stays with the texture, so it is set for each batch: the same texture
            // may be opaque in one and faded in another.
            SDL_SetTextureBlendMode(b.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        // Indices count from the start of the whole vertex array, so all vertices are passed and
        // only the index run moves.
        SDL_RenderGeometry(renderer, b.texture, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data() + b.firstIndex,
                           b.indexCount);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool operator==(const DrawList& a, const DrawList& b) {
    if (a.vertices_.size() != b.vertices_.size() || a.indices_ != b.indices_ ||
        a.batches_.size() != b.batches_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.batches_.size(); ++i) {
        const DrawList::Batch& x = a.batches_[i];
        const DrawList::Batch& y = b.batches_[i];
        if (x.texture != y.texture || !sameClip(x.clip, y.clip) || x.firstIndex != y.firstIndex ||
            x.indexCount != y.indexCount || x.minAlpha != y.minAlpha) {
            return false;
        }
    }
    // Two floats, four colour bytes and two floats make 20 bytes without padding, whose stray
    // values would make equal vertices look different.
    static_assert(sizeof(SDL_Vertex) == 20, "vertices are compared as bytes");
    // The sizes were found equal above, so memcmp stays inside both arrays.
    return a.vertices_.empty() || std::memcmp(a.vertices_.data(), b.vertices_.data(),
                                              a.vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace platform::render
