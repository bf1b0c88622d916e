#pragma once
// One frame's drawing as data: triangles in output pixels, grouped in
// batches of one texture (or none, for plain colour) and one clip rectangle.
//
// The painter fills a DrawList each frame; the front end compares it with
// the list it drew last and draws only when they differ, so an idle screen
// costs a walk of the tree and a comparison. The vectors keep their
// capacity across `clear()`, so building an unchanged frame allocates
// nothing. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/ui/Geometry.h"

namespace platform::render {

class DrawList {
  public:
    struct Batch {
        SDL_Texture* texture = nullptr;
        std::optional<SDL_Rect> clip;
        int firstIndex = 0;
        int indexCount = 0;
        Uint8 minAlpha = 255;  // of the batch's vertex colours
    };

    void clear();
    // Clip rectangle (output pixels) for what is added next; nullopt for none.
    void setClip(std::optional<SDL_Rect> clip) { clip_ = clip; }
    const std::optional<SDL_Rect>& clip() const { return clip_; }

    // A quadrilateral with corners in order top-left, top-right,
    // bottom-right, bottom-left and their texture coordinates.
    void addQuad(SDL_Texture* texture, const ui::Vec2 (&corners)[4], const ui::Vec2 (&uv)[4],
                 SDL_Color color);
    // A convex polygon drawn as a fan around its first point.
    void addFan(SDL_Texture* texture, const ui::Vec2* points, const ui::Vec2* uv, int count,
                SDL_Color color);

    // Draws every batch (the caller clears the target first).
    void submit(SDL_Renderer* renderer) const;

    bool empty() const { return indices_.empty(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    const std::vector<Batch>& batches() const { return batches_; }

    friend bool operator==(const DrawList& a, const DrawList& b);

  private:
    void beginBatch(SDL_Texture* texture);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::optional<SDL_Rect> clip_;
};

}  // namespace platform::render
