// Writes a composed screen as a 640 x 400 RGB PNG, one pixel per machine pixel,
// through a temporary file beside it renamed over it when complete.
#pragma once

#include <filesystem>

#include "host/composer.h"

namespace host {

// Throws std::runtime_error with the reason when the file cannot be written.
void write_png(const std::filesystem::path& file, const Image& image);

}  // namespace host
