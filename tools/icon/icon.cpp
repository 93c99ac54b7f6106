// zq_icon: writes the window's icon, a PNG that rsvg-convert rendered from
// the icon's drawing at build time, as a C++ source of its RGBA pixels for
// host/window/icon.h, so that the window sets it without reading a file or
// loading libpng.
//
//   zq_icon zqcalc-64.png window_icon.cpp
#include <png.h>

#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zq_icon ICON.png OUT.cpp\n";
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, argv[1]) == 0) {
        std::cerr << "zq_icon: " << argv[1] << ": " << image.message << "\n";
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (image.width != image.height || png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        std::cerr << "zq_icon: " << argv[1] << ": " << (image.width != image.height ? "not square" : image.message)
                  << "\n";
        png_image_free(&image);
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Written by tools/icon from the icon's drawing; not to be edited.\n"
        << "#include \"host/window/icon.h\"\n\nnamespace host {\n\n"
        << "const int kWindowIconSize = " << image.width << ";\n"
        << "const std::uint8_t kWindowIcon[] = {";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<int>(pixels[i]) << ',';
    }
    out << "\n};\n\n}  // namespace host\n";
    out.close();
    if (!out) {
        std::cerr << "zq_icon: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
