#pragma once
// Lays texts out and draws them with SDL_ttf, each piece in the font of its
// script: DejaVu Sans for Latin (and every script without a font of its
// own; DejaVu Sans Mono under the font key "mono"), Noto Sans Devanagari,
// Gujarati and Gurmukhi for those scripts, each
// opened with HarfBuzz's script set ("Deva", "Gujr", "Guru", "Latn") so
// that conjuncts and vowel signs are shaped.
//
// A text is split into lines at "\n" and, when a wrap width is given, at
// spaces (a word wider than the width keeps a line of its own). Each line
// is split into runs of one script: digits, signs and spaces take the
// script of the letters before them (of the first letters for those at the
// start, of the font key's script when the text has no letters), unless
// that script's font lacks them. Lines are placed one line skip apart with
// one baseline across their runs, aligned left, centred or right within
// the widest line. `measure` gives the size `render` would draw, so a
// layout check can ask whether a text fits its box without a renderer.
//
// Fonts are opened per script, weight and pixel size on first use and kept
// until `closeFonts`. Main thread only (or one thread per instance); TTF_Init
// must have run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_ttf.h>

#include "platform/render/Texture.h"
#include "platform/ui/FontKey.h"
#include "platform/ui/Label.h"

namespace platform::render {

enum class Script { Latin, Devanagari, Gujarati, Gurmukhi };

struct FontFiles {
    std::string regular;
    std::string bold;
    std::string devanagari;
    std::string devanagariBold;
    std::string gujarati;
    std::string gujaratiBold;
    std::string gurmukhi;
    std::string gurmukhiBold;
    std::string mono;

    // DejaVu Sans (and Mono) and Noto Sans Devanagari, Gujarati and
    // Gurmukhi from the Debian font packages.
    static FontFiles system();
    // The monospaced face stands for Latin only.
    const std::string& file(Script script, bool bold, bool mono = false) const;
};

struct TextStyle {
    std::string_view font;  // the label's font key (platform/ui/FontKey.h)
    int pixelSize = 16;
    int wrapWidth = 0;  // pixels; 0 breaks only at "\n"
    ui::HorizontalAlign align = ui::HorizontalAlign::Center;
};

struct TextSize {
    int width = 0;
    int height = 0;
};

class TextLayout {
  public:
    explicit TextLayout(FontFiles files) : files_(std::move(files)) {}
    ~TextLayout() { closeFonts(); }
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The size `render` would give; {0, 0} for an empty text or when no font opens.
    TextSize measure(std::string_view text, const TextStyle& style);
    // The text in white on a transparent ARGB surface; null for an empty
    // text or when no font opens.
    SurfacePtr render(std::string_view text, const TextStyle& style);

    void closeFonts();
    std::size_t openFonts() const { return fonts_.size(); }

    // The script of a letter, or none for digits, signs, spaces and marks
    // that belong to no one script.
    static bool scriptOf(char32_t codePoint, Script& script);

  private:
    struct Run {
        std::size_t begin = 0;  // byte offsets into the text
        std::size_t end = 0;
        Script script = Script::Latin;
        int width = 0;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    struct Laid {
        std::vector<Line> lines;
        int width = 0;
        int height = 0;
        int ascent = 0;
        int lineSkip = 0;
        bool ok = false;
    };
    // One face of the font files: a script, bold or not, monospaced or not.
    struct Face {
        Script script = Script::Latin;
        bool bold = false;
        bool mono = false;
        bool operator==(const Face&) const = default;
    };
    struct OpenFont {
        Face face;
        int size;
        TTF_Font* font;
    };

    Laid layOut(std::string_view text, const TextStyle& style);
    // The face `style` asks for in `script`.
    static Face faceOf(const ui::FontKey& key, Script script) {
        return {script, key.bold, key.mono && script == Script::Latin};
    }
    TTF_Font* font(Face face, int size);
    // The script of each byte of `text` (continuation bytes take their letter's).
    std::vector<Script> scripts(std::string_view text, Script fallback, const ui::FontKey& key,
                                int size);
    Line measureLine(std::string_view text, const std::vector<Script>& scripts, std::size_t begin,
                     std::size_t end, const ui::FontKey& key, int size);

    FontFiles files_;
    std::vector<OpenFont> fonts_;
};

}  // namespace platform::render
