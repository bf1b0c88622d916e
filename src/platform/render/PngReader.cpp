/*
 * Reads a PNG row by row straight into a block reducer, so the full-size picture is never held
 * here as decoded rows. readPng opens the file, checks the signature and sets up libpng; readRows
 * then reads the header, asks the caller's function for a reduction level and feeds the rows. Both
 * work on one Decoder, which owns the file and libpng's state and frees them on every way out.
 * libpng's errors come back through a long jump to readRows.
 */
#include "platform/render/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/render/Downscale.h"

namespace platform::render {

namespace {

// What the row reading works on. It lives on the heap, so that what it
// changed before libpng gave up (by a long jump back into `readRows`) is
// still there afterwards, and its destructor frees libpng's state.
struct Decoder {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Borrowed from readPng's caller, so it is valid only during that call.
    const std::function<int(int, int)>* levelFor = nullptr;
    std::unique_ptr<BlockReducer> reducer;
    std::vector<png_byte> row;
    int width = 0;
    int height = 0;
    int level = 0;
    bool interlaced = false;
    char error[200] = {};

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// libpng does not allow its error handler to return. The message is copied into the decoder, cut
// to fit, because the jump leaves the frames that raised it.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* decoder = static_cast<Decoder*>(png_get_error_ptr(png));
    std::snprintf(decoder->error, sizeof decoder->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Reads the header and every row into the decoder's reducer; false when
// libpng gave up or the file is interlaced. No object with a destructor
// lives on this function's stack: libpng leaves it by a long jump.
bool readRows(Decoder& d) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_init_io(d.png, d.file);
    // readPng has already consumed the 8 signature bytes, so libpng must not look for them again.
    png_set_sig_bytes(d.png, 8);
    png_set_user_limits(d.png, kMaxPngSide, kMaxPngSide);
    png_read_info(d.png, d.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(d.png, d.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // Checked from the header alone, before the reducer or the row buffer is allocated.
    if (static_cast<long>(width) * static_cast<long>(height) > kMaxPngPixels) {
        std::snprintf(d.error, sizeof d.error, "%ux%u pixels is more than a picture may have",
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    // An interlaced picture arrives in several passes, while the loop below reads each row just
    // once.
    if (interlace != PNG_INTERLACE_NONE) {
        d.interlaced = true;
        return false;
    }
    // These conversions bring every colour type to 8-bit RGB or RGBA: a 1-bit grey picture becomes
    // 8-bit grey, then 3 channels, or 4 if it has a tRNS chunk.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d.png);
    if (depth == 16) png_set_strip_16(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(d.png);
    // Applies the conversions to info; without it the channel count and row size below would still
    // describe the rows as stored. An RGB row 100 pixels wide then takes 300 bytes.
    png_read_update_info(d.png, d.info);
    const int channels = png_get_channels(d.png, d.info);
    if (channels != 3 && channels != 4) {
        std::snprintf(d.error, sizeof d.error, "%d channels after expansion", channels);
        return false;
    }
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    d.level = (*d.levelFor)(d.width, d.height);
    d.reducer = std::make_unique<BlockReducer>(d.width, d.height, d.level, channels == 3);
    if (!d.reducer->ok()) {
        std::snprintf(d.error, sizeof d.error, "no memory for %dx%d", d.width, d.height);
        return false;
    }
    d.row.resize(png_get_rowbytes(d.png, d.info));
    for (int y = 0; y < d.height; ++y) {
        png_read_row(d.png, d.row.data(), nullptr);
        d.reducer->addRow(d.row.data(), channels);
    }
    return true;
}

}  // namespace

PngRead readPng(const std::string& path, const std::function<int(int, int)>& levelFor) {
    PngRead out;
    auto d = std::make_unique<Decoder>();
    d->levelFor = &levelFor;
    d->file = std::fopen(path.c_str(), "rb");
    if (!d->file) {
        out.error = "cannot open the file";
        return out;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, d->file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        // A file shorter than 8 bytes lands here too. It is reported as not handled, with no error
        // text, which keeps it apart from a PNG that fails to decode.
        out.status = PngRead::Status::NotHandled;
        return out;
    }
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d.get(), onError, onWarning);
    if (d->png) d->info = png_create_info_struct(d->png);
    if (!d->png || !d->info) {
        out.error = "no memory for the decoder";
        return out;
    }
    if (!readRows(*d)) {
        if (d->interlaced) {
            out.status = PngRead::Status::NotHandled;
        } else {
            out.error = d->error[0] ? d->error : "the file does not decode";
        }
        return out;
    }
    out.surface = d->reducer->finish();
    if (!out.surface) {
        out.error = "the picture ended early";
        return out;
    }
    out.status = PngRead::Status::Done;
    // The size is the one in the file's header, not that of the reduced surface; level tells how
    // the two relate.
    out.width = d->width;
    out.height = d->height;
    out.level = d->level;
    return out;
}

}  // namespace platform::render
