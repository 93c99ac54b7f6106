// A hand-made video state for the composer: text cleared to blanks in white,
// graphics planes clear, 25 rows of 16 raster lines, digital palette 0-7.
#pragma once

#include <array>
#include <cstdint>

#include "host/composer.h"
#include "tests/support/planes.h"

namespace host::testing {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return Rgb{p[0], p[1], p[2]};
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The pointers in state lead into this object's own arrays, so later put and pixel calls show up
// in it without another step. A copy would still point at the arrays of the original; build the
// screen where it is used.
struct FakeScreen {
    std::array<std::uint8_t, 0x2000> text{};
    std::array<std::uint8_t, 0x2000> attributes{};
    std::array<std::array<std::uint8_t, pc98::kPlaneBytes>, 4> planes{};
    ScreenState state;

    FakeScreen() {
        // 0x1000 cells of two bytes fill the whole 0x2000 byte arrays, not just the 2000 cells of
        // 80 x 25.
        for (int cell = 0; cell < 0x1000; ++cell) put_cell(cell, 0x0020, 0xE1);
        state.text = text.data();
        state.attributes = attributes.data();
        for (int p = 0; p < 4; ++p) state.planes[static_cast<std::size_t>(p)] = planes[static_cast<std::size_t>(p)].data();
        state.graphics_on = true;
        for (int i = 0; i < 8; ++i) state.digital_palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }

    // Low byte first, the attribute at the even byte only. Column 1 of row 1 is cell 81: word
    // 0x3021 puts 0x21 at byte 162 and 0x30 at 163, the attribute at 162.
    void put_cell(int cell, std::uint16_t word, std::uint8_t attr) {
        text[static_cast<std::size_t>(cell * 2)] = static_cast<std::uint8_t>(word);
        text[static_cast<std::size_t>(cell * 2 + 1)] = static_cast<std::uint8_t>(word >> 8);
        attributes[static_cast<std::size_t>(cell * 2)] = attr;
    }
    // Column and row counted from 0.
    void put(int col, int row, std::uint16_t word, std::uint8_t attr) { put_cell(row * 80 + col, word, attr); }

    void pixel(int x, int y, int colour) { zq_test::set_pixel(planes, x, y, colour); }
    // Overwrites every pixel of the 640 x 400 screen, so it goes before single pixel calls.
    void fill(int colour) {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) pixel(x, y, colour);
    }
};

}  // namespace host::testing
