/*
 * Turns UTF-8 text into measured lines and draws them on one surface. `layOut` has `scripts` give
 * each byte a script, fills lines word by word and measures them as runs of one script. `measure`
 * returns the size of that result and `render` draws from it, so the two agree. Fonts come from
 * `font`, which may close all the others when it opens a new one, so a font pointer is used at
 * once and not held across another call.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform::render {

namespace {

// Fonts kept open at once (a screen in one script uses a dozen sizes, each
// with its Latin face for digits and names); window sizes come and go, so
// past this the set starts over.
constexpr std::size_t kMaxFonts = 64;

struct Decoded {
    char32_t codePoint;
    std::size_t length;  // bytes
};

// One UTF-8 sequence at `i`; a byte that starts none counts as itself.
Decoded decode(std::string_view s, std::size_t i) {
    // The length is at least 1, so loops that step by it end on broken text too. E0 A4 95 gives
    // 0x900 | 0x15 = U+0915, while E9 without its continuation bytes counts as U+00E9 with length
    // 1.
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
    if (b0 < 0x80) return {b0, 1};
    if ((b0 & 0xE0) == 0xC0 && cont(1)) return {((b0 & 0x1Fu) << 6) | bits(1), 2};
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        return {((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2), 3};
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        return {((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3), 4};
    }
    return {b0, 1};
}

const char* scriptTag(Script script) {
    switch (script) {
        case Script::Devanagari:
            return "Deva";
        case Script::Gujarati:
            return "Gujr";
        case Script::Gurmukhi:
            return "Guru";
        case Script::Latin:
            break;
    }
    return "Latn";
}

Script scriptOfKey(const ui::FontKey& key) {
    if (key.script == "Deva") return Script::Devanagari;
    if (key.script == "Gujr") return Script::Gujarati;
    if (key.script == "Guru") return Script::Gurmukhi;
    return Script::Latin;
}

// Draws white `run` over `target` at (x, y): alpha over alpha.
void composite(SDL_Surface* target, SDL_Surface* run, int x, int y) {
    // Both sides are white, so only alpha has to be combined. Pixels outside the target are
    // skipped, as a drawn run may reach past its measured box.
    SDL_Surface* src = SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return;
    SDL_LockSurface(src);
    SDL_LockSurface(target);
    for (int row = 0; row < src->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target->h) continue;
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                           row * src->pitch);
        auto* to =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
        for (int col = 0; col < src->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target->w) continue;
            const Uint32 a = from[col] >> 24;
            if (a == 0) continue;
            const Uint32 b = to[tx] >> 24;
            // Alphas of 128 and 128 give 128 + 128 - 64 = 192; the result stays within 255.
            const Uint32 out = a + b - a * b / 255;
            to[tx] = (out << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(target);
    SDL_UnlockSurface(src);
    SDL_FreeSurface(src);
}

}  // namespace

FontFiles FontFiles::system() {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::string noto = "/usr/share/fonts/truetype/noto/";
    // Filled by position, so the order must follow the members of FontFiles.
    return {dejavu + "DejaVuSans.ttf",
            dejavu + "DejaVuSans-Bold.ttf",
            noto + "NotoSansDevanagari-Regular.ttf",
            noto + "NotoSansDevanagari-Bold.ttf",
            noto + "NotoSansGujarati-Regular.ttf",
            noto + "NotoSansGujarati-Bold.ttf",
            noto + "NotoSansGurmukhi-Regular.ttf",
            noto + "NotoSansGurmukhi-Bold.ttf",
            dejavu + "DejaVuSansMono.ttf"};
}

const std::string& FontFiles::file(Script script, bool bold, bool mono) const {
    switch (script) {
        case Script::Devanagari:
            return bold ? devanagariBold : devanagari;
        case Script::Gujarati:
            return bold ? gujaratiBold : gujarati;
        case Script::Gurmukhi:
            return bold ? gurmukhiBold : gurmukhi;
        case Script::Latin:
            break;
    }
    // Mono is looked at before bold, so a bold mono key gets the one mono file.
    if (mono) return this->mono;
    return bold ? this->bold : regular;
}

// Leaves `script` untouched when it returns false, which lets `scripts` preset the fallback. The
// Indic ranges must be tested before the wide Latin one, which contains them.
bool TextLayout::scriptOf(char32_t c, Script& script) {
    // The dandas (U+0964, U+0965) and the Vedic and common marks are shared
    // by the Indic scripts: neutral, like digits and signs.
    if (c == 0x0964 || c == 0x0965) return false;
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) {
        script = Script::Devanagari;
        return true;
    }
    if (c >= 0x0A00 && c <= 0x0A7F) {
        script = Script::Gurmukhi;
        return true;
    }
    if (c >= 0x0A80 && c <= 0x0AFF) {
        script = Script::Gujarati;
        return true;
    }
    const bool asciiLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Latin-1 letters and everything past General Punctuation and the
    // currency signs that is not one of the scripts above: DejaVu's.
    const bool otherLetter =
        (c >= 0x00C0 && c <= 0x1FFF && c != 0x00D7 && c != 0x00F7) || (c >= 0x2100 && c != 0x25CC);
    // The rupee sign U+20B9 lies between the two ranges of `otherLetter`, so it stays neutral and
    // follows the letters before it.
    if (asciiLetter || otherLetter) {
        script = Script::Latin;
        return true;
    }
    return false;
}

TTF_Font* TextLayout::font(Face face, int size) {
    for (const OpenFont& f : fonts_) {
        if (f.face == face && f.size == size) return f.font;
    }
    // Closes every font, so pointers returned earlier are dead from here on; those still needed
    // are opened again on demand.
    if (fonts_.size() >= kMaxFonts) closeFonts();
    const std::string& file = files_.file(face.script, face.bold, face.mono);
    TTF_Font* opened = TTF_OpenFont(file.c_str(), size);
    if (!opened) {
        Log::warning("render: cannot open font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontScriptName(opened, scriptTag(face.script));
    TTF_SetFontDirection(opened, TTF_DIRECTION_LTR);
    fonts_.push_back({face, size, opened});
    return opened;
}

void TextLayout::closeFonts() {
    for (const OpenFont& f : fonts_) TTF_CloseFont(f.font);
    fonts_.clear();
}

std::vector<Script> TextLayout::scripts(std::string_view text, Script fallback,
                                        const ui::FontKey& key, int size) {
    // Two passes: the first finds the script of the letters, the second settles digits, signs and
    // spaces, which depend on the letters before them. The arrays are indexed by byte, with
    // `points` filled at the first byte of a sequence alone.
    std::vector<Script> out(text.size(), fallback);
    std::vector<bool> strong(text.size(), false);
    std::vector<char32_t> points(text.size(), 0);
    bool anyStrong = false;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode(text, i);
        Script s = fallback;
        const bool isStrong = scriptOf(d.codePoint, s);
        for (std::size_t k = 0; k < d.length; ++k) {
            out[i + k] = s;
            strong[i + k] = isStrong;
        }
        points[i] = d.codePoint;
        // When "12 " comes before U+0915, its three bytes become Devanagari here but stay marked
        // as not strong, so that the second pass still checks their glyphs.
        if (isStrong && !anyStrong) {
            // Digits and signs at the start take the script of the first letters.
            std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i), s);
            anyStrong = true;
        }
        i += d.length;
    }
    // The rest of the neutral ones: the script of the letters before them,
    // unless that font has no glyph for them (then DejaVu's).
    Script current = out.empty() ? fallback : out.front();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = decode(text, i).length;
        if (strong[i]) {
            current = out[i];
        } else {
            Script s = current;
            // A sign that the script's font lacks falls back to Latin without changing `current`,
            // so the next sign tries the letters' script again. Spaces and control characters skip
            // the check and take `current` as it is.
            if (s != Script::Latin && points[i] > ' ') {
                TTF_Font* f = font(faceOf(key, s), size);
                if (!f || !TTF_GlyphIsProvided32(f, points[i])) s = Script::Latin;
            }
            for (std::size_t k = 0; k < length; ++k) out[i + k] = s;
        }
        i += length;
    }
    return out;
}

TextLayout::Line TextLayout::measureLine(std::string_view text, const std::vector<Script>& scripts,
                                         std::size_t begin, std::size_t end, const ui::FontKey& key,
                                         int size) {
    // Neighbouring bytes of one script join into one run, so that it is shaped as a whole. An
    // empty range, such as a blank line, gives no runs and width 0.
    Line line;
    std::size_t i = begin;
    while (i < end) {
        std::size_t j = i;
        while (j < end && scripts[j] == scripts[i]) ++j;
        Run run{i, j, scripts[i], 0};
        if (TTF_Font* f = font(faceOf(key, run.script), size)) {
            const std::string piece(text.substr(i, j - i));
            int w = 0, h = 0;
            if (TTF_SizeUTF8(f, piece.c_str(), &w, &h) == 0) run.width = w;
        }
        line.width += run.width;
        line.runs.push_back(run);
        i = j;
    }
    return line;
}

TextLayout::Laid TextLayout::layOut(std::string_view text, const TextStyle& style) {
    Laid laid;
    if (text.empty() || style.pixelSize <= 0) return laid;
    const ui::FontKey key = ui::FontKey::parse(style.font);
    const int size = style.pixelSize;
    const std::vector<Script> of = scripts(text, scriptOfKey(key), key, size);

    std::size_t paragraph = 0;
    // The `<=` gives a text that ends in a line break its last, empty line: for "a\n" the second
    // round starts at 2, which is the size.
    while (paragraph <= text.size()) {
        std::size_t stop = text.find('\n', paragraph);
        if (stop == std::string_view::npos) stop = text.size();
        // Greedy filling: words are separated by spaces.
        std::size_t lineStart = paragraph;
        std::size_t lineEnd = paragraph;  // past the last word taken
        std::size_t i = paragraph;
        while (true) {
            while (i < stop && text[i] == ' ') ++i;
            std::size_t wordEnd = i;
            while (wordEnd < stop && text[wordEnd] != ' ') ++wordEnd;
            if (i >= stop) break;
            // The first word of a line is taken unmeasured, so that a word wider than the limit
            // does not leave an empty line before it.
            if (style.wrapWidth > 0 && lineEnd > lineStart) {
                // The whole line is measured anew, spaces included. With a wrap width of 100, "aa
                // bb" at 90 is kept; "aa bb cc" at 140 closes the line after bb and starts the
                // next at cc, leaving out the space between.
                const Line candidate = measureLine(text, of, lineStart, wordEnd, key, size);
                if (candidate.width > style.wrapWidth) {
                    laid.lines.push_back(measureLine(text, of, lineStart, lineEnd, key, size));
                    lineStart = i;
                }
            }
            lineEnd = wordEnd;
            i = wordEnd;
        }
        // Spaces at the end are left out, since `lineEnd` stops at the last word; those before the
        // first word of a paragraph remain.
        laid.lines.push_back(measureLine(text, of, lineStart, lineEnd, key, size));
        paragraph = stop + 1;
    }

    int ascent = 0, descent = 0, skip = 0;
    bool anyFont = false;
    // One slot for each value of Script, which serves as the index, so a new script needs a longer
    // vector.
    std::vector<bool> used(4, false);
    for (Script s : of) used[static_cast<std::size_t>(s)] = true;
    for (std::size_t s = 0; s < used.size(); ++s) {
        if (!used[s]) continue;
        TTF_Font* f = font(faceOf(key, static_cast<Script>(s)), size);
        if (!f) continue;
        anyFont = true;
        ascent = std::max(ascent, TTF_FontAscent(f));
        // SDL_ttf gives the descent as a negative number, below the baseline.
        descent = std::max(descent, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
    }
    if (!anyFont) return laid;
    for (const Line& line : laid.lines) laid.width = std::max(laid.width, line.width);
    // A text of only spaces or line breaks is 0 wide, and no texture can be made of that.
    laid.width = std::max(laid.width, 1);
    laid.ascent = ascent;
    laid.lineSkip = skip;
    // Three lines with skip 20, ascent 15 and descent 4 are 2 * 20 + 15 + 4 = 59 high. The loop
    // above has pushed at least one line, so the subtraction does not wrap.
    laid.height = static_cast<int>(laid.lines.size() - 1) * skip + ascent + descent;
    laid.ok = true;
    return laid;
}

TextSize TextLayout::measure(std::string_view text, const TextStyle& style) {
    const Laid laid = layOut(text, style);
    return laid.ok ? TextSize{laid.width, laid.height} : TextSize{};
}

SurfacePtr TextLayout::render(std::string_view text, const TextStyle& style) {
    const Laid laid = layOut(text, style);
    if (!laid.ok) return nullptr;
    SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, laid.width, laid.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target) return nullptr;
    // Transparent but white, so that linear filtering at the glyph edges does not mix in black.
    SDL_FillRect(target.get(), nullptr, 0x00FFFFFFu);
    const ui::FontKey key = ui::FontKey::parse(style.font);
    const SDL_Color white{255, 255, 255, 255};
    int top = 0;
    for (const Line& line : laid.lines) {
        int x = 0;
        if (style.align == ui::HorizontalAlign::Center) x = (laid.width - line.width) / 2;
        if (style.align == ui::HorizontalAlign::Right) x = laid.width - line.width;
        for (const Run& run : line.runs) {
            TTF_Font* f = font(faceOf(key, run.script), style.pixelSize);
            const std::string piece(text.substr(run.begin, run.end - run.begin));
            // Spaces draw nothing, but their width still moves `x` below.
            if (f && piece.find_first_not_of(' ') != std::string::npos) {
                SurfacePtr drawn(TTF_RenderUTF8_Blended(f, piece.c_str(), white));
                // A drawn run has its baseline at its own font's ascent: with a common ascent of
                // 20, a run of ascent 15 goes 5 pixels lower.
                if (drawn)
                    composite(target.get(), drawn.get(), x, top + laid.ascent - TTF_FontAscent(f));
            }
            x += run.width;
        }
        top += laid.lineSkip;
    }
    return target;
}

}  // namespace platform::render
