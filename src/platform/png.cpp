#include "platform/png.hpp"

#include "platform/files.hpp"
#include "platform/native_files.hpp"

#include <cstdio>
#include <memory>
#include <png.h>

namespace mv {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A failed write is reported by the caller in its own words; libpng's own lines would come first.
[[noreturn]] void QuietWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void QuietWriteWarning(png_structp, png_const_charp) {}

bool WritePng(const std::string& path, int width, int height, int colourType, int depth,
              const std::vector<png_color>* palette, const std::vector<uint8_t>& rows, size_t stride) {
    std::string temporary;
    File f(CreateTemporaryBeside(path, temporary), &std::fclose);
    if (!f) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietWriteError, QuietWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    volatile bool ok = false; // set after setjmp, so it must survive a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f.get());
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                     colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (palette) png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
        // Screens repeat rows and runs of few colours: the fastest level and one fixed filter keep them
        // small.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rows.data() + static_cast<size_t>(y) * stride));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        f.reset();
        std::remove(temporary.c_str());
        return false;
    }
    // Snapshots are many and cheap to make again: they are not worth a wait for the disk.
    return CommitTemporary(f.release(), temporary, path, SyncToDisk::No) == 0;
}

} // namespace

bool WritePngRgb(const std::string& path, int width, int height, const uint32_t* pixels) {
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height));
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        rows[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rows[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rows[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return WritePng(path, width, height, PNG_COLOR_TYPE_RGB, 8, nullptr, rows, stride);
}

bool WritePngRgba(const std::string& path, int width, int height, const uint32_t* pixels) {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height));
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        rows[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rows[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rows[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
        rows[4 * i + 3] = static_cast<uint8_t>(pixels[i] >> 24);
    }
    return WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8, nullptr, rows, stride);
}

bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const std::vector<uint32_t>& palette) {
    std::vector<png_color> colours;
    for (uint32_t c : palette)
        colours.push_back(
            {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    if (colours.empty()) colours.push_back({0, 0, 0});
    const size_t stride = static_cast<size_t>(width);
    std::vector<uint8_t> rows(indices, indices + stride * static_cast<size_t>(height));
    return WritePng(path, width, height, PNG_COLOR_TYPE_PALETTE, 8, &colours, rows, stride);
}

namespace {

// libpng's own messages, kept for the caller's one line instead of being printed.
struct PngMessages {
    std::string error, warning;
};

[[noreturn]] void KeepPngError(png_structp png, png_const_charp message) {
    static_cast<PngMessages*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void KeepPngWarning(png_structp png, png_const_charp message) {
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    if (messages->warning.empty()) messages->warning = message;
}

// libpng's default reader says only "Read Error" for a file that ends too soon.
void ReadPngBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* f = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(bytes, 1, count, f) != count)
        png_error(png, std::ferror(f) ? "the file cannot be read" : "the file ends early");
}

// The image's size and palette into out, and the transforms that make every row 8-bit indices or
// RGBA bytes.
void PrepareRead(png_structp png, png_infop info, PngImage& out) {
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    png_set_interlace_handling(png);
    out.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    if (out.indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; ++i)
            out.palette.push_back(0xFF000000u | (uint32_t{colours[i].red} << 16) |
                                  (uint32_t{colours[i].green} << 8) | colours[i].blue);
        if (depth < 8) png_set_packing(png);
        return;
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8 && colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// The decoded rows as out's indices and 0xAARRGGBB pixels; an index past the palette is an error.
std::string StorePixels(const std::vector<png_bytep>& rows, PngImage& out) {
    const auto width = static_cast<size_t>(out.width), height = static_cast<size_t>(out.height);
    out.pixels.resize(width * height);
    if (out.indexed) {
        out.indices.resize(width * height);
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x) {
                const uint8_t i = rows[y][x];
                if (i >= out.palette.size())
                    return "uses palette index " + std::to_string(i) + " at " + std::to_string(x) + ", " +
                           std::to_string(y) + ", but its palette has " + std::to_string(out.palette.size()) +
                           (out.palette.size() == 1 ? " colour" : " colours");
                out.indices[y * width + x] = i;
                out.pixels[y * width + x] = out.palette[i];
            }
        return {};
    }
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const png_bytep p = rows[y] + 4 * x;
            out.pixels[y * width + x] =
                (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    return {};
}

} // namespace

std::string ReadPng(const std::string& path, PngImage& out, int mostWidth, int mostHeight) {
    File f(OpenFile(path, "rb"), &std::fclose);
    if (!f) return "cannot be opened";
    PngMessages messages;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, &KeepPngError, &KeepPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    out = PngImage{};
    std::string error;
    // Outside the jump's reach, so that an error in the pixels still frees them.
    std::vector<uint8_t> data;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, f.get(), &ReadPngBytes);
        // Only the header is read before the size is known to be one the caller takes, so that a
        // small file declaring a huge image costs no memory and no time.
        png_read_info(png, info);
        const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        if (width > static_cast<png_uint_32>(mostWidth) || height > static_cast<png_uint_32>(mostHeight)) {
            error = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                    std::to_string(mostWidth) + " x " + std::to_string(mostHeight);
        } else {
            PrepareRead(png, info, out);
            png_read_update_info(png, info);
            const size_t stride = png_get_rowbytes(png, info);
            data.resize(stride * height);
            rows.resize(height);
            for (size_t y = 0; y < height; ++y) rows[y] = data.data() + y * stride;
            png_read_image(png, rows.data());
            // The chunks after the pixels are checked too; a file cut short or damaged there fails.
            png_read_end(png, nullptr);
            error = StorePixels(rows, out);
        }
    } else {
        error = "not a readable PNG (" + messages.error +
                (messages.warning.empty() ? "" : "; before it: " + messages.warning) + ")";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return error;
}

} // namespace mv
