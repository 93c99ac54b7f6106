// Reads a 640 x 400 RGB PNG back with libpng, for checking screenshots.
#pragma once

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "host/composer.h"

namespace host::testing {

// Decodes the file with libpng's simplified API, giving nullopt on a read error or any size but
// kWidth x kHeight. The size is checked first because the buffer handed to libpng carries no
// length.
inline std::optional<Image> read_png(const std::filesystem::path& file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return std::nullopt;
    if (png.width != kWidth || png.height != kHeight) {
        // Freed by hand only here: libpng releases the image itself when a read step fails or
        // completes.
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    Image image;
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
    return image;
}

}  // namespace host::testing
