#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "host/window/window.h"
#include "host/window/window_state.h"
#include "host/window/window_view.h"
#include "x_session.h"

namespace host {
namespace {

TEST(WindowScale, LargestWholeScaleThatFitsAndTheFirstRunsOnTheWorkArea) {
    // The calculator is 259 pixels high a scale; the full view 640 x 400, the
    // compact one 339 x 259. A first run's scale fits with the frame's sides,
    // the calculator at most 0.71 and the view at most 0.9 of the work area's
    // height.
    const struct {
        int w, h, pw, ph, fitting, first;
    } cases[] = {
        {1920, 1080, 640, 400, 2, 2}, {1920, 1040, 640, 400, 2, 2}, {1366, 768, 640, 400, 1, 1},
        {1280, 1024, 640, 400, 2, 1},  // 1280 wide leaves no room for the frame's sides
        {3840, 2160, 640, 400, 5, 4},  // 5 would be 2000 of 2112 lines
        {2560, 1440, 640, 480, 2, 2}, {800, 600, 640, 400, 1, 1}, {320, 200, 640, 400, 1, 1},
        {1920, 1080, 1080, 400, 1, 1},
        {1366, 768, 339, 259, 2, 2},    // 518 of 768 lines
        {1366, 730, 339, 259, 2, 2},    // with a panel of 38 lines, still at most 0.71
        {1366, 728, 339, 259, 2, 1},    // with one of 40, 518 is more than 0.71
        {1920, 1080, 339, 259, 3, 2},   // 777 of 1080 is more than 0.71
        {3840, 2160, 339, 259, 8, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewScales::fitting(c.w, c.h, c.pw, c.ph), c.fitting) << c.w << "x" << c.h << " " << c.pw;
        EXPECT_EQ(ViewScales::first(c.w, c.h, c.pw, c.ph, 259), c.first) << c.w << "x" << c.h << " " << c.pw;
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
        const WindowLayout l = WindowView::layout({c.w, c.h}, c.pw, c.ph, c.aspect, c.tape);
        const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        EXPECT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_TRUE(same(l.picture, c.picture)) << c.w << "x" << c.h << ": " << l.picture.x << "," << l.picture.y
                                                << " " << l.picture.w << "x" << l.picture.h;
        EXPECT_TRUE(same(l.panel, c.beside)) << c.w << "x" << c.h;
    }
}

TEST(WindowState, EachViewKeepsItsScaleAndABadFileIsNoFault) {
    window_test::TempDir dir;
    const auto file = dir / "zqcalc/window";
    EXPECT_EQ(load_window_scales(file), KeptScales{});  // a first run
    save_window_scales(file, {2, 3});
    EXPECT_EQ(window_test::slurp(file), "scale 2\ncompact 3\n");
    EXPECT_EQ(load_window_scales(file), (KeptScales{2, 3}));
    const struct {
        const char* text;
        KeptScales kept;
    } cases[] = {
        {"scale 2\n", {2, {}}},  // an earlier run's file: the full view's
        {"compact 4\n", {{}, 4}},
        {"scale 0\ncompact 17\n", {}},
        {"size 2\n", {}},
        {"scale x\n", {}},
        {"scale 3", {3, {}}},
        {"scale\ncompact 3\n", {{}, 3}},  // a damaged line costs only itself
        {"scale 2 2\ncompact 3\n", {{}, 3}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        EXPECT_EQ(load_window_scales(file), c.kept) << c.text;
    }
    EXPECT_EQ(load_window_scales({}), KeptScales{});
}

TEST(WindowState, AFileThatIsNoRegularFileIsIgnoredWithOneWarningAndNeverBlocks) {
    // A FIFO with no writer would block a plain open; a device would be read
    // for ever; a long file is read only as far as a few lines go.
    window_test::TempDir dir;
    const auto fifo = dir / "fifo", link = dir / "zero", long_file = dir / "long";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", link);
    std::ofstream(long_file) << "compact 2\n" << std::string(1 << 20, ' ') << "\nscale 5\n";
    for (const auto& file : {fifo, link}) {
        StringOut warn;
        EXPECT_EQ(load_window_scales(file, &warn), KeptScales{}) << file;
        EXPECT_EQ(warn.text(), "zqcalc: " + file.string() + " is not a regular file; it is ignored\n");
        save_window_scales(file, {2, 2});  // not written over either
    }
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(load_window_scales(long_file), (KeptScales{{}, 2}));
    EXPECT_EQ(read_kept_file(long_file, 8, true, nullptr), "scale 5\n");
}

TEST(ViewScales, EachViewLimitedByItsOwnSizeAndTheFirstByTheDesktop) {
    const struct {
        KeptScales kept;
        bool compact;
        int given, factor, area_w, area_h;
        int shown;
        const char* what;
    } cases[] = {
        {{{}, 3}, true, 0, 1, 1920, 1080, 3, "a kept compact 3 fits 1080 lines"},
        {{{}, 3}, true, 0, 1, 1366, 768, 2, "on 768 lines 2 is the most that fits"},
        {{1, {}}, true, 0, 1, 1920, 1080, 2, "the full view's scale is not the compact one's"},
        {{}, true, 0, 1, 1920, 1080, 2, "first run compact on 1080p: 678 x 518"},
        {{}, false, 0, 1, 1920, 1080, 2, "first run full on 1080p: 1280 x 800"},
        {{}, false, 0, 1, 1366, 768, 1, "first run full on 768 lines"},
        {{}, false, 0, 2, 1280, 1024, 2, "the desktop's factor 2"},
        {{}, false, 0, 4, 1920, 1080, 2, "but no more than fits"},
        {{2, {}}, false, 5, 1, 1280, 1024, 2, "--scale lowered to what fits"},
        {{2, 2}, true, 3, 1, 1280, 1024, 3, "--scale as asked where it fits"},
    };
    for (const auto& c : cases) {
        const ViewScales scales(c.kept, c.given, [&] { return c.factor; });
        const int w = c.compact ? 339 : 640, h = c.compact ? 259 : 400;
        EXPECT_EQ(scales.shown(c.compact, c.area_w, c.area_h, w, h, 259), c.shown) << c.what;
    }
    // A choice is kept as chosen, never cut down to this screen's limit.
    int asked = 0;
    ViewScales scales({{}, 3}, 0, [&] { return ++asked; });
    EXPECT_EQ(scales.shown(true, 1366, 768, 339, 259, 259), 2);
    EXPECT_EQ(scales.kept(), (KeptScales{{}, 3}));
    scales.choose(false, 2);
    EXPECT_EQ(scales.kept(), (KeptScales{2, 3}));
    scales.forget(true);
    EXPECT_EQ(scales.kept(), (KeptScales{2, {}}));
    EXPECT_EQ(asked, 0) << "the desktop asked though every view had its scale";
    EXPECT_EQ(ViewScales({}, 0, [&] { return ++asked; }).shown(false, 3840, 2160, 640, 400, 259), 4);
    EXPECT_EQ(asked, 1);
}

// The view as the window's keys and the desktop change it, with no display.
TEST(WindowView, SizesZoomAndViewsOnAWorkArea) {
    const ScreenRect calculator{120, 64, 339, 259};
    const auto view = [&](KeptScales kept, int given, bool compact, SDL_Point area) {
        return WindowView(ViewScales(kept, given, [] { return 1; }), compact, false, area, calculator);
    };
    const auto point = [](SDL_Point p) { return std::pair(p.x, p.y); };
    using P = std::pair<int, int>;

    // First runs: each view at the largest scale that fits with its frame,
    // the calculator at most 0.71 and the window at most 0.9 of the work
    // area's height.
    const struct {
        bool compact;
        SDL_Point area;
        int scale;
        P size;
    } first[] = {
        {false, {1366, 768}, 1, {640, 400}},  {false, {1920, 1080}, 2, {1280, 800}},
        {true, {1366, 768}, 2, {678, 518}},   {true, {1920, 1080}, 2, {678, 518}},
        {false, {3840, 2160}, 4, {2560, 1600}}, {true, {3840, 2160}, 5, {1695, 1295}},
    };
    for (const auto& c : first) {
        WindowView v = view({}, 0, c.compact, c.area);
        EXPECT_EQ(v.scale(), c.scale) << c.compact << " " << c.area.x;
        EXPECT_EQ(point(v.size()), c.size) << c.compact << " " << c.area.x;
        EXPECT_EQ(v.take_lowered(), std::nullopt);
    }

    // --scale 3 on 1080 lines: lowered to 2, said once, in either view.
    WindowView v = view({}, 3, false, {1920, 1080});
    EXPECT_EQ(point(v.size()), P(1280, 800));
    EXPECT_EQ(v.take_lowered(), 3);
    EXPECT_EQ(point(*v.toggle_compact().size), P(1017, 777));  // compact 3 fits
    EXPECT_EQ(point(*v.toggle_compact().size), P(1280, 800));
    EXPECT_EQ(v.take_lowered(), std::nullopt);

    // Zoom: one step at a time, never past the work area nor below 1; Ctrl+0
    // the first run's scale. Each kept for its view.
    v = view({}, 0, true, {1920, 1080});
    const struct {
        int step;
        int scale;
    } zooms[] = {{1, 3}, {1, 3}, {-1, 2}, {-1, 1}, {-1, 1}, {1, 2}, {1, 3}};  // 4 would be 1036 high
    for (const auto& z : zooms) {
        const WindowChange c = v.zoom(z.step);
        EXPECT_EQ(v.scale(), z.scale);
        EXPECT_EQ(point(*c.size), P(339 * z.scale, 259 * z.scale));
        EXPECT_EQ(point(c.least), P(339, 259));
    }
    EXPECT_EQ(v.kept(), (KeptScales{{}, 3}));
    EXPECT_EQ(point(*v.zoom(0).size), P(678, 518));
    EXPECT_EQ(v.kept(), (KeptScales{}));
    v.toggle_compact();
    v.zoom(-1);
    EXPECT_EQ(v.kept(), (KeptScales{1, {}}));

    // The compact window moves so that the calculator stays where it was on
    // the desktop: by its place on the screen at the full view's scale.
    v = view({}, 0, false, {1920, 1080});
    WindowChange c = v.toggle_compact();
    EXPECT_EQ(point(c.move_by), P(240, 128));
    EXPECT_EQ(point(*c.size), P(678, 518));
    EXPECT_EQ(point(v.toggle_compact().move_by), P(-240, -128));

    // Full screen and back: the size the window had; the panel widens it.
    c = v.toggle_fullscreen({1300, 850});
    EXPECT_EQ(c.fullscreen, true);
    EXPECT_FALSE(c.size);
    EXPECT_FALSE(v.zoom(-1).size) << "no size in full screen";
    c = v.toggle_fullscreen({1920, 1080});
    EXPECT_EQ(c.fullscreen, false);
    EXPECT_EQ(point(*c.size), P(640, 400)) << "zoomed while in full screen";
    v.zoom(1);
    EXPECT_EQ(point(*v.toggle_panel().size), P(2 * (640 + TapePanel::kWidth), 800));

    // A resize by the user is the view's scale; the layout centres it.
    v.resized({1500, 900});
    EXPECT_EQ(v.scale(), 1);
    EXPECT_EQ(v.kept(), (KeptScales{1, {}}));
}

TEST(WindowView, TheCompactWindowFollowsTheCalculator) {
    WindowView v(ViewScales({}, 2, [] { return 1; }), true, false, {1920, 1080}, {0, 0, 339, 259});
    const struct {
        ScreenRect at;
        std::optional<std::pair<int, int>> by;
    } steps[] = {
        {{120, 64, 339, 259}, std::nullopt},  // the first picture: where the window opened
        {{128, 64, 339, 259}, std::pair(16, 0)},
        {{128, 48, 339, 259}, std::pair(0, -32)},
        {{128, 48, 339, 259}, std::nullopt},
    };
    for (const auto& s : steps) {
        const auto by = v.follow(s.at);
        EXPECT_EQ(by ? std::optional(std::pair(by->x, by->y)) : std::nullopt, s.by) << s.at.x << "," << s.at.y;
        EXPECT_EQ(v.source().x, s.at.x);
    }
    v.toggle_fullscreen({678, 518});
    EXPECT_EQ(v.follow({136, 48, 339, 259}), std::nullopt) << "full screen: the view follows, the window stays";
    EXPECT_EQ(v.source().x, 136);
}

TEST(DesktopFactor, FromGdkScaleOrXftDpi) {
    EXPECT_EQ(desktop_factor(nullptr, std::nullopt), 1);
    EXPECT_EQ(desktop_factor("2", std::nullopt), 2);
    EXPECT_EQ(desktop_factor("2", 96.0), 2);
    EXPECT_EQ(desktop_factor("x", 192.0), 2);
    EXPECT_EQ(desktop_factor(nullptr, 144.0), 2);  // 1.5 rounds up
    EXPECT_EQ(desktop_factor(nullptr, 120.0), 1);
    EXPECT_EQ(desktop_factor(nullptr, -5.0), 1);
    EXPECT_EQ(xft_dpi_of("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
    EXPECT_EQ(xft_dpi_of("Xft.dpi: 96.5"), 96.5);
    EXPECT_EQ(xft_dpi_of("Xcursor.size: 24\n"), std::nullopt);
    EXPECT_EQ(xft_dpi_of("Xft.dpi: none\n"), std::nullopt);
}

}  // namespace
}  // namespace host
