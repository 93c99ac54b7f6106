/*
 * Writes images with write_png and checks the result from outside: one test reads the file back
 * with read_png and compares the bytes, the other expects a std::runtime_error whose text contains
 * the path.
 */
#include "host/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/png_reading.h"

namespace host {
namespace {

TEST(Png, RoundTrip) {
    Image image;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            auto* p = const_cast<std::uint8_t*>(image.pixel(x, y));
            // The cast keeps the low eight bits: x = 300 is stored as 44.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y);
        }
    const auto file = std::filesystem::temp_directory_path() / "zqcalc_png_round_trip.png";
    write_png(file, image);
    const auto back = testing::read_png(file);
    // Removed before the assertions, since a failing ASSERT_TRUE returns at once and would leave
    // the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgb, image.rgb);
}

TEST(Png, UnwritableFileIsReported) {
    try {
        write_png("/nonexistent-dir/x.png", Image{});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/x.png"), std::string::npos);
    }
}

}  // namespace
}  // namespace host
