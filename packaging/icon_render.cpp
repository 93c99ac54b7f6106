// Cuts the calculator's window out of a screenshot of the program and writes
// it as square icons: zqcalc_icon SCREENSHOT OUTDIR SIZE... writes
// OUTDIR/SIZExSIZE/zqcalc.png for each size. The window is every pixel that
// differs from the background (the colour of the top-left corner); from 32
// pixels up it is centred on a transparent square and scaled down by area
// averaging. Scaled to 16 or 24 pixels the keys and the display run together
// into a smudge, so those sizes are drawn instead, pixel by pixel: the
// display panel and the keypad's shapes in the colours the screenshot shows
// (the body, the green display, the formula keys, the blue memory keys, the
// red AC and Re, the grey and the dark keys), so they stay this calculator's.
#include <png.h>

#include <algorithm>
#include <array>
#include <map>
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

// The window: the bounding box of the pixels that are not the background.
Image window_of(const Image& shot) {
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
    Image w{right - left + 1, bottom - top + 1, {}};
    w.rgba.resize(static_cast<std::size_t>(w.width) * w.height * 4);
    for (int y = 0; y < w.height; ++y) std::copy_n(shot.at(left, top + y), 4 * w.width, w.at(0, y));
    return w;
}

// The window centred on a transparent square.
Image on_square(const Image& w) {
    const int side = std::max(w.width, w.height);
    Image square{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 0)};
    const int dx = (side - w.width) / 2, dy = (side - w.height) / 2;
    for (int y = 0; y < w.height; ++y) std::copy_n(w.at(0, y), 4 * w.width, square.at(dx, dy + y));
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

// The small drawings, one character a pixel, after the window's layout: the
// displays over the formula keys, the memory and cursor keys, the keypad
// with AC at its top left and Re at its bottom right. 'o' the shadow's
// outline, 'b' the body, 'p' the dark panel round the displays, 'd' the
// display, 'k' a digit on it, 'l' the logo, 'f' a formula key, 'm' a memory
// key, 'r' AC and Re, 'g' a digit key, 'x' an operator or cursor key.
constexpr const char* kSmall16[] = {
    "oooooooooooooooo",
    "obbbbbbbbbbbbbbo",
    "obppppppppppppbo",
    "obpddddddpdddpbo",
    "obpddddkdppllpbo",
    "obppppppppppppbo",
    "obbbbbbbbbbbbbbo",
    "obfbmmbrbxbxbxbo",
    "obbbbbbbbbbbbbbo",
    "obfbmmbgbgbgbxbo",
    "obbbbbbbbbbbbbbo",
    "obfbxxbgbgbgbxbo",
    "obbbbbbbbbbbbbbo",
    "obfbxxbgbbbgbrbo",
    "obbbbbbbbbbbbbbo",
    "oooooooooooooooo",
};
constexpr const char* kSmall24[] = {
    "oooooooooooooooooooooooo",
    "obbbbbbbbbbbbbbbbbbbbbbo",
    "obppppppppppppppppppppbo",
    "obpddddddddddddpdddddpbo",
    "obpdddddddddkkdpdddddpbo",
    "obpdddddddddkkdpplllppbo",
    "obpddddddddddddpppppppbo",
    "obppppppppppppppppppppbo",
    "obbbbbbbbbbbbbbbbbbbbbbo",
    "obffbmmbmmbrrbxxbxxbxxbo",
    "obffbmmbmmbrrbxxbxxbxxbo",
    "obbbbbbbbbbbbbbbbbbbbbbo",
    "obffbmmbmmbggbggbggbxxbo",
    "obffbmmbmmbggbggbggbxxbo",
    "obbbbbbbbbbbbbbbbbbbbbbo",
    "obffbxxxxxbggbggbggbxxbo",
    "obffbxxxxxbggbggbggbxxbo",
    "obbbbbbbbbbbbbbbbbbbbbbo",
    "obffbxxbxxbggbggbggbxxbo",
    "obffbxxbxxbggbggbggbxxbo",
    "obbbbbbbbbbbbbbbbbbbbbbo",
    "obffbxxxxxbggbbbbggbrrbo",
    "obffbxxxxxbggbbbbggbrrbo",
    "oooooooooooooooooooooooo",
};

template <std::size_t N>
constexpr bool is_square(const char* const (&rows)[N]) {
    for (const char* row : rows) {
        std::size_t n = 0;
        while (row[n] != 0) ++n;
        if (n != N) return false;
    }
    return true;
}
static_assert(is_square(kSmall16) && is_square(kSmall24));

// The colour most pixels of a part of the window have (labels and bevels
// are fewer), or their mean (a formula key: its grey face with the yellow
// label, as it reads from afar).
std::array<std::uint8_t, 4> colour_of(const Image& window, int x, int y, int w, int h, bool mean = false) {
    std::map<std::uint32_t, int> counts;
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int py = y; py < y + h && py < window.height; ++py) {
        for (int px = x; px < x + w && px < window.width; ++px) {
            const std::uint8_t* p = window.at(px, py);
            ++counts[static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2])];
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    }
    if (n == 0) throw std::runtime_error("the window is smaller than a calculator's");
    if (mean) {
        return {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                static_cast<std::uint8_t>(sum[2] / n), 0xFF};
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return {static_cast<std::uint8_t>(most->first >> 16), static_cast<std::uint8_t>(most->first >> 8),
            static_cast<std::uint8_t>(most->first), 0xFF};
}

// A small drawing in the colours of `window`, the calculator's window as cut
// from the screenshot (its body's corner at the cut's, 335 x 255 pixels).
template <std::size_t N>
Image drawn(const Image& window, const char* const (&rows)[N]) {
    // Where each part lies in the window, as the calculator draws it.
    const std::map<char, std::array<std::uint8_t, 4>> colours = {
        {'o', colour_of(window, window.width - 2, 20, 2, window.height - 40)},
        {'b', colour_of(window, 2, 100, 10, 100)},
        {'p', colour_of(window, 280, 62, 40, 10)},
        {'d', colour_of(window, 30, 15, 120, 25)},
        {'k', colour_of(window, 280, 62, 40, 10)},  // the digits' ink, as dark as the panel
        {'l', colour_of(window, 243, 44, 5, 5)},
        {'f', colour_of(window, 22, 94, 32, 16, true)},
        {'m', colour_of(window, 140, 96, 16, 12)},
        {'r', colour_of(window, 200, 96, 14, 12)},
        {'g', colour_of(window, 200, 128, 14, 12)},
        {'x', colour_of(window, 160, 150, 20, 16)},
    };
    Image out{static_cast<int>(N), static_cast<int>(N),
              std::vector<std::uint8_t>(N * N * 4, 0)};
    for (std::size_t y = 0; y < N; ++y) {
        for (std::size_t x = 0; x < N; ++x) {
            const auto& c = colours.at(rows[y][x]);
            std::copy(c.begin(), c.end(), out.at(static_cast<int>(x), static_cast<int>(y)));
        }
    }
    return out;
}

Image icon(const Image& window, int size) {
    if (size == 16) return drawn(window, kSmall16);
    if (size == 24) return drawn(window, kSmall24);
    return scale(on_square(window), size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: zqcalc_icon SCREENSHOT OUTDIR SIZE...\n";
        return 2;
    }
    try {
        const Image window = window_of(read_png(argv[1]));
        for (int i = 3; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            if (size < 1 || size > window.width) throw std::runtime_error(std::string("bad size ") + argv[i]);
            const auto dir = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
            std::filesystem::create_directories(dir);
            write_png(dir / "zqcalc.png", icon(window, size));
        }
    } catch (const std::exception& e) {
        std::cerr << "zqcalc_icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
