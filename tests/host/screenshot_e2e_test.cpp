// Screenshots of headless runs, checked at the default window's coordinates
// (lx 17, ly 6, 16 raster lines per row).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "host/composer.h"
#include "host/font.h"
#include "host/host_to_dos.h"
#include "host/session.h"
#include "tests/support/png_reading.h"
#include "run_binary.h"
#include "screen_fixture.h"

namespace host {
namespace {

using testing::at;
using testing::Rgb;

// Palette levels x 17 of the colours the frame and the calculator program.
constexpr Rgb kBackground{102, 102, 102}, kBody{102, 102, 85}, kShadow{0, 0, 0}, kPanel{170, 187, 0},
    kLight{187, 187, 187}, kDark{51, 51, 51}, kGlyph{34, 34, 34}, kAcFace{238, 17, 34}, kWhite{255, 255, 255};

class Screenshot : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders. Tests in one process share the path in turn, each removing it before the next
        // creates it.
        dir = std::filesystem::temp_directory_path() /
              ("zqs" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A non-empty `extra` goes after the fixed arguments, while `env` replaces the default list,
    // so a caller passing its own must repeat PATH. A failed run or unreadable picture is recorded
    // with EXPECT, since ASSERT cannot be used in a function that returns a value; an empty Image
    // may then come back.
    Image shot(const std::string& keys, std::vector<std::string> extra = {}, std::vector<std::string> env = {"PATH=/usr/bin:/bin"}) {
        // A new name for every run (s0.png, s1.png and so on) means a picture left by an earlier
        // run can't be read as this one's.
        const auto file = dir / ("s" + std::to_string(count_++) + ".png");
        std::vector<std::string> args{"--headless", "--keys", keys, "--screenshot", file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = testing::run_zqcalc(args, env);
        EXPECT_EQ(r.status, 0) << keys << "\n" << r.err;
        auto image = testing::read_png(file);
        EXPECT_TRUE(image.has_value()) << keys;
        return image.value_or(Image{});
    }
    // Both bounds are inclusive, so 320 to 335 is one 16-pixel digit cell. Only an exact colour
    // match counts.
    int ink_in(const Image& image, int x0, int x1, int y0, int y1, Rgb colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += at(image, x, y) == colour;
        return n;
    }

private:
    // Back at 0 for each test, because gtest builds a new fixture object every time.
    int count_ = 0;
};

TEST_F(Screenshot, DefaultWindowColoursAtTheirPlaces) {
    const Image image = shot("");
    struct Point {
        int x, y;
        Rgb colour;
        const char* what;
    } points[] = {
        {20, 20, kBackground, "background"},         {600, 380, kBackground, "background"},
        {132, 84, kBody, "body top left"},           {460, 332, kBody, "body bottom right"},
        {300, 330, kBody, "body under the buttons"}, {131, 83, kLight, "body corner"},
        {130, 200, kLight, "raised left edge"},      {462, 200, kDark, "raised right edge"},
        {461, 333, kDark, "body corner"},            {463, 85, kShadow, "shadow right, top"},
        {464, 336, kShadow, "shadow corner"},        {133, 336, kShadow, "shadow below, left"},
        {465, 200, kBackground, "right of shadow"},  {200, 337, kBackground, "below shadow"},
        {132, 336, kBackground, "left of shadow"},   {154, 96, kPanel, "panel"},
        {339, 136, kPanel, "panel"},                 {153, 95, kPanel, "panel corner"},
        {340, 137, kPanel, "panel corner"},          {153, 94, kDark, "panel top edge"},
        {152, 120, kDark, "panel left edge"},        {341, 120, kLight, "panel right edge"},
        {351, 95, kPanel, "memory box"},             {441, 112, kPanel, "memory box"},
        {351, 112, kPanel, "memory box"},            {350, 100, kDark, "memory box left edge"},
        {442, 100, kLight, "memory box right edge"},
    };
    // Many points sit in pairs on either side of an edge, such as x 152 (dark edge) and 153
    // (panel), so a shift of one pixel is caught.
    for (const auto& p : points) EXPECT_EQ(at(image, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(Screenshot, DigitInkInItsCell) {
    // The last display position is text column lx + 24 = 41: pixels 320-335.
    const Image eight = shot("8");
    const Image one = shot("1");
    // The ink is compared between two digits, not with exact counts, so the test asks for an 8
    // clearly heavier than a 1 without fixing the glyphs' shapes.
    const int ink8 = ink_in(eight, 320, 335, 96, 136, kGlyph);
    const int ink1 = ink_in(one, 320, 335, 96, 136, kGlyph);
    EXPECT_GT(ink1, 20);
    EXPECT_GT(ink8, ink1 + 40);
    EXPECT_EQ(ink_in(eight, 296, 319, 96, 136, kGlyph), 0);  // one digit only
    // Digits are right-aligned: a second one pushes the first a whole 16-pixel cell to the left,
    // into 304-319, which the single 8 left empty.
    EXPECT_GT(ink_in(shot("88"), 304, 319, 96, 136, kGlyph), 20);
}

TEST_F(Screenshot, LabelTextOnItsButton) {
    // AC is button 11: text cells (42, 12) and (43, 12), pixels 328-343 x 176-191, on a red face.
    const Image image = shot("");
    Font font;
    int white = 0;
    for (int line = 0; line < 16; ++line) {
        for (int i = 0; i < 16; ++i) {
            const Glyph& g = font.single(i < 8 ? 'A' : 'C');
            // Bit 7 is the leftmost pixel of a glyph row. For i = 9 the glyph is C and the shift
            // is 7 - 1 = 6, its second pixel.
            const bool on = (g.rows[static_cast<std::size_t>(line)] >> (7 - i % 8)) & 1;
            white += on;
            ASSERT_EQ(at(image, 328 + i, 176 + line), on ? kWhite : kAcFace) << i << "," << line;
        }
    }
    // Without this, blank glyphs from the font would match a plain red face and the test would
    // pass with no label drawn.
    EXPECT_GT(white, 20);
}

TEST_F(Screenshot, EscGivesTheScreenBackAsItWas) {
    // The text mixes full-width and half-width characters with a row of 80 that fills the screen's
    // width (80 x 8 = 640 pixels).
    const std::string text = "A>dir /w\n\n 計算機  ZQCALC   DEF\n" + std::string(80, '#') + "\n\xef\xbd\xb1\xef\xbd\xb2 half-width\n";
    const auto screen_file = dir / "screen.txt";
    std::ofstream(screen_file) << text;

    // The screen as the program finds it, composed without running it.
    Session before;
    before.prepare(dir, {});
    before.put_screen_text(screen_lines(text));
    Font font;
    Composer composer(font);
    const Image expected = composer.compose(screen_state(before.machine().video()));
    EXPECT_GT(ink_in(expected, 0, 639, 0, 15, kWhite), 50);  // the text is there

    // The third script ends one column right and one row down from where it began, so the places
    // the window passed over must be restored too. The last has no ESC and shows that the
    // comparison can fail.
    for (const char* keys : {"{ESC}", "12+3={ESC}", "{RIGHT}{RIGHT}{DOWN}{DOWN}{LEFT}{UP}{ESC}", "{LEFT}{UP}9"}) {
        const Image after = shot(keys, {"--screen", screen_file.string()});
        int differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) differ += !(at(after, x, y) == at(expected, x, y));
        if (std::string(keys).find("{ESC}") != std::string::npos) {
            EXPECT_EQ(differ, 0) << keys;
        } else {
            EXPECT_GT(differ, 1000) << keys << ": taken while the window is up";
        }
    }
}

TEST_F(Screenshot, SaverRedrawsTheWindowAfterItsIdleTime) {
    std::ofstream(dir / "ZQ.def") << "SAVER_TIME 1\r\n";
    const std::vector<std::string> env{"PATH=/usr/bin:/bin", "ZQDEF=" + dir.string()};
    // The picture right after the key is the reference: the shorter wait must leave it identical,
    // the longer one must not.
    const Image pressed = shot("2+", {}, env);
    const Image short_wait = shot("2+{WAIT 30}", {}, env);
    const Image long_wait = shot("2+{WAIT 120}", {}, env);
    EXPECT_EQ(pressed.rgb, short_wait.rgb);
    EXPECT_NE(pressed.rgb, long_wait.rgb);  // the redraw shows + released
}

// The README's picture is the program's own: made again by
//   build/zqcalc --headless --keys '1/3=' --screenshot docs/zqcalc.png
// whenever the calculator's picture changes.
TEST_F(Screenshot, TheDocsPictureIsTheProgramsPicture) {
    const auto docs = testing::read_png(std::filesystem::path(ZQ_SOURCE_DIR) / "docs/zqcalc.png");
    ASSERT_TRUE(docs.has_value());
    EXPECT_TRUE(shot("1/3=").rgb == docs->rgb)
        << "docs/zqcalc.png is out of date: build/zqcalc --headless --keys '1/3=' --screenshot docs/zqcalc.png";
}

// libpng is opened only to write the picture: when it cannot be, the run
// says so in the locale's language, writes no file and still ends with its
// state line. A folder on LD_LIBRARY_PATH puts something else in its place:
// an empty file, then zlib, a library without libpng's functions.
TEST_F(Screenshot, WithoutLibpngTheRunSaysWhyAndStillEnds) {
    Dl_info zlib{};
    // dladdr returns 0 on failure. On success dli_fname names the file of the zlib already loaded
    // in this test process, which later serves as the symlink's target.
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "zlibVersion"), &zlib), 0) << "zlib comes with libpng";
    const auto lib = dir / "lib";
    std::filesystem::create_directories(lib);
    const auto stand_in = lib / ("libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." + std::to_string(PNG_LIBPNG_VER_SONUM));
    const struct {
        bool empty_file;
        std::string language;
        const char* says;
    } cases[] = {
        {true, "LANGUAGE=en", ": libpng cannot be loaded: "},
        {true, "LANGUAGE=ja", "に書き込めません：libpng を読み込めません："},
        {false, "LANGUAGE=en", ": libpng cannot be loaded: png_create_write_struct not found in libpng"},
        {false, "LANGUAGE=ja", "に書き込めません：libpng を読み込めません：libpng に png_create_write_struct がありません"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(stand_in);
        // The braces make a temporary that creates the empty file and closes it at once;
        // parentheses would declare a new variable called stand_in.
        if (c.empty_file) std::ofstream{stand_in};
        else std::filesystem::create_symlink(zlib.dli_fname, stand_in);
        const auto file = dir / "none.png";
        const auto r = testing::run_zqcalc({"--headless", "--keys", "2+3=", "--screenshot", file.string(), "--print-state"},
                                           {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", c.language, "LD_LIBRARY_PATH=" + lib.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("zqcalc: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.language << "\n" << r.err;
        // The calculation's result is still printed although the status is 1.
        EXPECT_NE(r.out.find("\"display\": \"5.\""), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

}  // namespace
}  // namespace host
