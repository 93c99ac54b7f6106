#include <gtest/gtest.h>

#include <fstream>

#include "host/window/window.h"
#include "host/window/window_state.h"
#include "x_session.h"

namespace host {
namespace {

TEST(WindowScale, LargestWholeScaleThatFitsAndTheDefaultAtHalfTheScreen) {
    const struct {
        int w, h, pw, ph, fitting, first;
    } cases[] = {
        {1920, 1080, 640, 400, 2, 1}, {1280, 1024, 640, 400, 2, 1}, {3840, 2160, 640, 400, 5, 2},
        {2560, 1440, 640, 480, 2, 1}, {800, 600, 640, 400, 1, 1},   {320, 200, 640, 400, 1, 1},
        {7680, 4320, 640, 400, 10, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowFrontend::fitting_scale(c.w, c.h, c.pw, c.ph), c.fitting) << c.w << "x" << c.h;
        EXPECT_EQ(WindowFrontend::default_scale(c.w, c.h, c.pw, c.ph), c.first) << c.w << "x" << c.h;
    }
}

TEST(WindowLayout, WholeScaleCentredWithThePanelBeside) {
    const int panel = TapePanel::kWidth;
    const struct {
        int w, h, pw, ph;
        bool aspect, tape;
        int scale;
        SDL_Rect picture, beside;
    } cases[] = {
        {640, 400, 640, 400, false, false, 1, {0, 0, 640, 400}, {}},
        {1300, 820, 640, 400, false, false, 2, {10, 10, 1280, 800}, {}},
        {1279, 900, 640, 400, false, false, 1, {319, 250, 640, 400}, {}},     // one short of 2: centred at 1
        {600, 380, 640, 400, false, false, 1, {-20, -10, 640, 400}, {}},      // never below 1
        {1280, 960, 640, 400, true, false, 2, {0, 0, 1280, 960}, {}},
        {678, 518, 339, 259, false, false, 2, {0, 0, 678, 518}, {}},          // compact
        {640 + panel, 400, 640, 400, false, true, 1, {0, 0, 640, 400}, {640, 0, panel, 400}},
        {2 * (339 + panel), 518, 339, 259, false, true, 2, {0, 0, 678, 518}, {678, 0, 2 * panel, 518}},
    };
    for (const auto& c : cases) {
        const WindowLayout l = WindowFrontend::layout(c.w, c.h, c.pw, c.ph, c.aspect, c.tape);
        const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        EXPECT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_TRUE(same(l.picture, c.picture)) << c.w << "x" << c.h << ": " << l.picture.x << "," << l.picture.y
                                                << " " << l.picture.w << "x" << l.picture.h;
        EXPECT_TRUE(same(l.panel, c.beside)) << c.w << "x" << c.h;
    }
}

TEST(WindowState, TheScaleIsKeptAndABadFileIsNoFault) {
    window_test::TempDir dir;
    const auto file = dir / "zqcalc/window";
    EXPECT_EQ(load_window_scale(file), std::nullopt);  // a first run
    save_window_scale(file, 3);
    EXPECT_EQ(load_window_scale(file), 3);
    for (const char* text : {"scale 0\n", "scale 17\n", "size 2\n", "scale x\n", ""}) {
        std::ofstream(file) << text;
        EXPECT_EQ(load_window_scale(file), std::nullopt) << text;
    }
    EXPECT_EQ(load_window_scale({}), std::nullopt);
}

}  // namespace
}  // namespace host
