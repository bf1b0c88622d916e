#pragma once
// Texts drawn into textures, laid out by TextLayout (each piece in the font
// of its script: DejaVu Sans for Latin, Noto Sans Devanagari, Gujarati and
// Gurmukhi with HarfBuzz's script set, so that conjuncts and vowel signs
// are shaped), wrapped at a width or only at its line breaks, lines
// aligned left, centred or right. A text is rendered white (the draw list
// tints it) at a pixel size.
//
// Looking up a text drawn before allocates nothing. Textures no longer asked
// for are freed once the cache grows past its limit (`endFrame`). `loads()`
// counts textures made. Main thread only; TTF_Init must have run.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/TextLayout.h"
#include "platform/render/Texture.h"

namespace platform::render {

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, FontFiles files);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` in white, nullptr for an empty text or when no font opens.
    const Texture* get(std::string_view text, const TextStyle& style);
    // Marks the end of a frame; frees textures not used in it once the
    // cache holds more than its limit.
    void endFrame();
    // Frees the textures the last frame did not use and closes the fonts
    // (opened again for the next text not held).
    void releaseUnused();
    void clear();

    std::uint64_t loads() const { return loads_; }
    std::size_t size() const { return texts_.size(); }
    // Fonts open now (one per script, weight and pixel size in use).
    std::size_t openFonts() const { return layout_.openFonts(); }

    // Whether any code point of the UTF-8 text is a Devanagari letter or sign.
    static bool needsDevanagari(std::string_view utf8);

  private:
    struct Entry {
        std::string text;
        std::string font;
        TextStyle style;  // style.font points into `font`
        Texture texture;
        std::uint64_t usedInFrame = 0;
    };

    static std::uint64_t keyOf(std::string_view text, const TextStyle& style);
    static bool matches(const Entry& e, std::string_view text, const TextStyle& style);

    SDL_Renderer* renderer_;
    TextLayout layout_;
    std::unordered_map<std::uint64_t, Entry> texts_;
    std::uint64_t frame_ = 1;
    std::uint64_t loads_ = 0;
};

}  // namespace platform::render
