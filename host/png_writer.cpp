#include "host/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/file_replace.h"

namespace host {

namespace fs = std::filesystem;

namespace {

struct Encoding {
    std::string bytes;
    char error[256] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* e = static_cast<Encoding*>(png_get_error_ptr(png));
    std::snprintf(e->error, sizeof e->error, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    static_cast<Encoding*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

void on_flush(png_structp) {}

// The picture as PNG bytes, in memory: the file is then written in one go,
// every write of it checked. Everything libpng may jump out of lives here,
// with nothing to unwind.
bool encode(png_bytep* rows, Encoding& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
    if (png == nullptr) {
        std::snprintf(out.error, sizeof out.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (out.error[0] == '\0') std::snprintf(out.error, sizeof out.error, "out of memory");
        return false;
    }
    png_set_write_fn(png, &out, on_write, on_flush);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Replaced whole (host/file_replace.h).
void write_png(const fs::path& file, const Image& image) {
    const auto fail = [&](const std::string& why) { throw std::runtime_error("cannot write " + file.string() + ": " + why); };
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    Encoding png;
    if (!encode(rows.data(), png)) fail(png.error);

    if (const int why = replace_file(file, png.bytes); why != 0) fail(std::strerror(why));
}

}  // namespace host
