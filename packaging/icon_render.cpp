// Cuts the calculator's window out of a screenshot of the program and writes
// it as square icons: zqcalc_icon SCREENSHOT OUTDIR SIZE... writes
// OUTDIR/SIZExSIZE/zqcalc.png for each size. The window is every pixel that
// differs from the background (the colour of the top-left corner); it is
// centred on a transparent square and scaled down by area averaging, so that
// at 16 pixels the bevelled body, the green display and the coloured keys
// still read as a calculator.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct File {
    explicit File(const std::filesystem::path& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {
        if (f == nullptr) throw std::runtime_error("cannot open " + path.string());
    }
    ~File() { std::fclose(f); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* f;
};

// An 8-bit RGBA picture.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Image read_png(const std::filesystem::path& path) {
    File file(path, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Image image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("cannot read " + path.string());
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) rows.push_back(image.at(0, y));
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

void write_png(const std::filesystem::path& path, const Image& image) {
    File file(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path.string());
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.at(0, y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// The window: the bounding box of the pixels that are not the background,
// centred on a transparent square.
Image cut_window(const Image& shot) {
    const std::uint8_t* bg = shot.at(0, 0);
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (std::equal(bg, bg + 3, shot.at(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) throw std::runtime_error("the screenshot shows no window");
    const int w = right - left + 1, h = bottom - top + 1, side = std::max(w, h);
    Image square{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 0)};
    const int dx = (side - w) / 2, dy = (side - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy_n(shot.at(left + x, top + y), 4, square.at(dx + x, dy + y));
    return square;
}

// Area-averaged downscale: each target pixel is the mean of the source area
// it covers, colours weighted by their opacity.
Image scale(const Image& src, int size) {
    Image out{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    const double step = static_cast<double>(src.width) / size;
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            const double x0 = tx * step, x1 = x0 + step, y0 = ty * step, y1 = y0 + step;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = static_cast<int>(y0); sy < std::min(static_cast<double>(src.height), y1); ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < std::min(static_cast<double>(src.width), x1); ++sx) {
                    const double wgt = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const std::uint8_t* p = src.at(sx, sy);
                    const double a = wgt * p[3];
                    for (int c = 0; c < 3; ++c) sum[c] += a * p[c];
                    sum[3] += a;
                    area += wgt;
                }
            }
            std::uint8_t* q = out.at(tx, ty);
            if (sum[3] > 0)
                for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(sum[c] / sum[3] + 0.5);
            q[3] = static_cast<std::uint8_t>(sum[3] / area + 0.5);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: zqcalc_icon SCREENSHOT OUTDIR SIZE...\n";
        return 2;
    }
    try {
        const Image window = cut_window(read_png(argv[1]));
        for (int i = 3; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            if (size < 1 || size > window.width) throw std::runtime_error(std::string("bad size ") + argv[i]);
            const auto dir = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
            std::filesystem::create_directories(dir);
            write_png(dir / "zqcalc.png", scale(window, size));
        }
    } catch (const std::exception& e) {
        std::cerr << "zqcalc_icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
