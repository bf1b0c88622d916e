#pragma once
// One frame's drawing as data: triangles in output pixels, grouped in
// batches of one texture (or none, for plain colour) and one clip rectangle.
//
// The painter fills a DrawList each frame; the front end compares it with
// the list it drew last and draws only when they differ, so an idle screen
// costs a walk of the tree and a comparison. The vectors keep their
// capacity across `clear()`, so building an unchanged frame allocates
// nothing. Main thread only.
//
// SDL's software renderer blits a quad that is an upright rectangle, but
// rasterises any other (a turned board) as triangles, working out texel
// positions in 32-bit integers: a texture coordinate times eight times the
// triangle's area in pixels. Past 2^31 the texture is read from wherever the
// overflow points, which draws streaks of other memory (a 1020-pixel picture
// turned and drawn more than about 725 pixels wide). A textured quad that is
// not upright is therefore added as a grid of pieces small enough for that
// product, whatever renderer draws it.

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

    // The largest texture coordinate times eight times a triangle's area
    // in pixels that a textured piece of a quad that is not upright may
    // reach: half of SDL's 32-bit limit, for its sums of such products.
    static constexpr double kMaxTexelArea = 1u << 30;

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
    // Pieces a side for a textured quad so that none passes kMaxTexelArea.
    static int piecesPerSide(SDL_Texture* texture, const ui::Vec2 (&corners)[4],
                             const ui::Vec2 (&uv)[4]);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::optional<SDL_Rect> clip_;
};

}  // namespace platform::render
