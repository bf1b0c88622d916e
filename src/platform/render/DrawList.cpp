#include "platform/render/DrawList.h"

#include <algorithm>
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
        if (last.texture == texture && sameClip(last.clip, clip_)) return;
    }
    batches_.push_back({texture, clip_, static_cast<int>(indices_.size()), 0, 255});
}

void DrawList::addQuad(SDL_Texture* texture, const ui::Vec2 (&corners)[4], const ui::Vec2 (&uv)[4],
                       SDL_Color color) {
    if (color.a == 0) return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back(vertex(corners[i], uv[i], color));
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
    batches_.back().minAlpha = std::min(batches_.back().minAlpha, color.a);
}

void DrawList::addFan(SDL_Texture* texture, const ui::Vec2* points, const ui::Vec2* uv, int count,
                      SDL_Color color) {
    if (color.a == 0 || count < 3) return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) vertices_.push_back(vertex(points[i], uv[i], color));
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
            SDL_SetTextureBlendMode(b.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        } else {
            // Plain colour blends by the renderer's draw mode: set here, so a
            // translucent polygon (a rounded box) blends on any renderer.
            SDL_SetRenderDrawBlendMode(
                renderer, b.minAlpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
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
    static_assert(sizeof(SDL_Vertex) == 20, "vertices are compared as bytes");
    return a.vertices_.empty() || std::memcmp(a.vertices_.data(), b.vertices_.data(),
                                              a.vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace platform::render
