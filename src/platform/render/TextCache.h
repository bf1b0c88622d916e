#pragma once
// Texts drawn by SDL_ttf into textures, with the fonts they need.
//
// A text is rendered white (the draw list tints it) at a pixel size, wrapped
// at a width or only at its line breaks, lines aligned left, centred or
// right. Texts with Devanagari letters use the Devanagari font with
// HarfBuzz's script set to "Deva", so that conjuncts and vowel signs are
// shaped; every other text uses DejaVu Sans, or DejaVu Sans Mono for the
// font key "mono" (every character as wide as the next: texts laid out in
// columns, the log). Fonts are opened per pixel size on first use.
//
// Looking up a text drawn before allocates nothing. Textures no longer asked
// for are freed once the cache grows past its limit (`endFrame`). `loads()`
// counts textures made. Main thread only; TTF_Init must have run.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_ttf.h>

#include "platform/render/Texture.h"
#include "platform/ui/Label.h"

namespace platform::render {

struct FontFiles {
    std::string regular;
    std::string bold;
    std::string devanagari;
    std::string devanagariBold;
    std::string mono;

    // DejaVu Sans (and Mono) and Noto Sans Devanagari from the Debian font
    // packages.
    static FontFiles system();
};

struct TextStyle {
    std::string_view font;  // the label's font key: "" regular, "bold" bold, "mono" monospaced
    int pixelSize = 16;
    int wrapWidth = 0;  // pixels; 0 breaks only at "\n"
    ui::HorizontalAlign align = ui::HorizontalAlign::Center;
};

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
    struct OpenFont {
        const std::string* file;
        int size;
        TTF_Font* font;
    };

    TTF_Font* font(const std::string& file, int size, bool devanagari);
    void closeFonts();
    static std::uint64_t keyOf(std::string_view text, const TextStyle& style);
    static bool matches(const Entry& e, std::string_view text, const TextStyle& style);

    SDL_Renderer* renderer_;
    FontFiles files_;
    std::vector<OpenFont> fonts_;
    std::unordered_map<std::uint64_t, Entry> texts_;
    std::uint64_t frame_ = 1;
    std::uint64_t loads_ = 0;
};

}  // namespace platform::render
