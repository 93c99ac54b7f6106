// The window as users meet it: the built zqcalc on a private X server, keys
// and clicks from xdotool, pixels and the clipboard read back from the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include <png.h>

#include "host/tape.h"
#include "host/window/tape_panel.h"
#include "host/window/tape_roll.h"
#include "tests/support/png_reading.h"
#include "window_driver.h"

namespace window_test {
namespace {

class WindowRun : public WindowTest {
protected:
    static void SetUpTestSuite() { x_ = std::make_unique<PrivateX>(); }
    static void TearDownTestSuite() { x_.reset(); }
    PrivateX& x() override { return *x_; }

    static std::unique_ptr<PrivateX> x_;
};

std::unique_ptr<PrivateX> WindowRun::x_;

TEST_F(WindowRun, TypedKeysComputeAndTheStateIsPrintedAtExit) {
    const struct {
        std::vector<std::string> args;
        std::string typed;
    } cases[] = {
        {{"--print-state"}, "12+3="},
        {{"--print-state", "--keys", "12+3="}, ""},  // a key script types first
    };
    for (const auto& c : cases) {
        start(c.args);
        if (!c.typed.empty()) xdotool("type --delay 40 '" + c.typed + "'");
        EXPECT_NE(finish().find("{\"display\": \"15.\""), std::string::npos) << c.typed;
    }
}

TEST_F(WindowRun, AQuitRequestTypesEscSoTheRunEndsTheNormalWay) {
    // SIGINT and SIGTERM end the run as ESC does, with the status of a run
    // ended by that signal (128 + its number), the state line and the
    // screenshot written; also from a window long idle, asleep until an
    // event with nothing to wake it (the key click's sound over, its audio
    // device closed).
    const struct {
        int sig;
        std::chrono::milliseconds idle;
    } cases[] = {{SIGINT, 500ms}, {SIGTERM, 500ms}, {SIGTERM, 4s}};
    for (const auto& [sig, idle] : cases) {
        SCOPED_TRACE(strsignal(sig));
        std::filesystem::remove(dir_ / "shot.png");
        start({"--print-state", "--screenshot", (dir_ / "shot.png").string()});
        xdotool("type 7");
        std::this_thread::sleep_for(idle);
        const auto sent = std::chrono::steady_clock::now();
        kill(zqcalc_.pid(), sig);
        EXPECT_EQ(zqcalc_.wait(60s), 128 + sig) << slurp(dir_ / "err");
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s) << "after " << idle.count() << " ms idle";
        EXPECT_NE(slurp(dir_ / "out").find("{\"display\": \"7.\""), std::string::npos);
        EXPECT_TRUE(host::testing::read_png(dir_ / "shot.png").has_value());
    }
}

TEST_F(WindowRun, AnIdleCalculatorCostsUnderOnePercentOfACore) {
    start({});
    std::this_thread::sleep_for(2s);  // past start-up
    const long before = cpu_ticks(zqcalc_.pid());
    std::this_thread::sleep_for(5s);
    const long used = cpu_ticks(zqcalc_.pid()) - before;
    EXPECT_LT(static_cast<double>(used), 0.01 * 5 * static_cast<double>(sysconf(_SC_CLK_TCK)));
    finish();
}

TEST_F(WindowRun, ClickOnAButtonTypesItsKey) {
    // The middle of the "7" button at the default place is machine pixel (336, 216).
    const struct {
        std::vector<std::string> args;
        const char* geometry;
        int x, y;
    } cases[] = {
        {{"--scale", "1"}, "640x400", 336, 216},
        {{"--scale", "2"}, "1280x800", 672, 432},
        {{"--scale", "1", "--aspect"}, "640x480", 336, 259},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--print-state");
        const std::string window = start(args);
        EXPECT_NE(x_->run("xdotool getwindowgeometry " + window).out.find(c.geometry), std::string::npos);
        xdotool("mousemove --window " + window + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " click 1");
        EXPECT_NE(finish().find("{\"display\": \"7.\""), std::string::npos) << c.geometry;
    }
}

TEST_F(WindowRun, WindowShowsWhatTheHeadlessScreenshotShows) {
    Child headless({ZQ_BINARY, "--headless", "--keys", "12+3=", "--screenshot", (dir_ / "headless.png").string()},
                         {"PATH=/usr/bin:/bin"}, dir_ / "h.out", dir_ / "h.err");
    ASSERT_EQ(headless.wait(60s), 0) << slurp(dir_ / "h.err");
    const auto expected = host::testing::read_png(dir_ / "headless.png");
    ASSERT_TRUE(expected);

    const std::string window = start({"--scale", "1"});
    xdotool("mousemove 0 0");  // no button's tip under the pointer
    xdotool("type --delay 40 '12+3='");
    // The window shows the keys' effect a moment after they are typed.
    std::size_t differ = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::this_thread::sleep_for(250ms);
        x_->run("import -window " + window + " " + (dir_ / "window.png").string());
        const auto shown = host::testing::read_png(dir_ / "window.png");
        if (!shown) continue;
        differ = 0;
        for (std::size_t i = 0; i < shown->rgb.size(); ++i) differ += shown->rgb[i] != expected->rgb[i];
        if (differ == 0) break;
    }
    EXPECT_EQ(differ, 0u) << "bytes differ from the headless screenshot";
    finish();
}

TEST_F(WindowRun, CtrlCCopiesTheDisplayAndCtrlVTypesTheClipboard) {
    start({"--print-state"});
    xdotool("type --delay 40 '12+3='");
    xdotool("key ctrl+c");
    std::string copied;
    for (int attempt = 0; attempt < 40 && copied != "15"; ++attempt) {
        copied = x_->run("timeout 10 xclip -o -selection clipboard").out;
        if (copied != "15") std::this_thread::sleep_for(250ms);
    }
    EXPECT_EQ(copied, "15");

    // Another program's clipboard, pasted: digits and operators become keys.
    ASSERT_EQ(x_->run("printf '2 \\303\\227 4 =' | xclip -selection clipboard").status, 0);
    xdotool("key ctrl+v");
    const std::string out = finish();
    EXPECT_NE(out.find("{\"display\": \"8.\""), std::string::npos) << out;
}

TEST_F(WindowRun, TheKeyClickSoundsAsASquareWave) {
    // The shared definition file switches the key click on; SDL's disk driver
    // records what would have been played.
    std::ofstream(dir_ / "ZQ.def") << "B+\r\n";
    start({}, {"ZQDEF=" + dir_.path().string(), "SDL_AUDIODRIVER=disk",
                                          "SDL_DISKAUDIOFILE=" + (dir_ / "audio.raw").string()});
    xdotool("type 1");
    std::this_thread::sleep_for(500ms);
    finish();

    const std::string raw = slurp(dir_ / "audio.raw");
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(first, samples.end()) << "nothing was played";
    const std::size_t at = static_cast<std::size_t>(first - samples.begin());
    constexpr std::size_t kHalfWave = 48000 / 2000 / 2;
    std::size_t length = 0;
    while (at + length < samples.size() && samples[at + length] != 0) ++length;
    EXPECT_GE(length, 400u);  // the click lasts about 10 ms
    for (std::size_t i = at + kHalfWave; i < at + length; ++i) {
        ASSERT_EQ(samples[i], -samples[i - kHalfWave]) << "not a 2 kHz square wave at sample " << i;
    }
}

TEST_F(WindowRun, TheTapePanelShowsBesideTheScreenAndCopiesWhole) {
    const std::string window = start({"--scale", "1"});
    xdotool("type --delay 40 '12+3='");
    xdotool("key F12");
    EXPECT_EQ(geometry_becomes(window, {0, 0, 640 + host::TapePanel::kWidth, 400}, false).w,
              640 + host::TapePanel::kWidth);
    // The panel's paper beside the screen, its newest lines at the top while they fit.
    x_->run("import -window " + window + " " + (dir_ / "tape.png").string());
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, (dir_ / "tape.png").c_str()));
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    const auto red = [&](int x, int y) { return rgb[(static_cast<std::size_t>(y) * png.width + x) * 3]; };
    EXPECT_EQ(red(640 + 2, 390), 0xF4);
    std::size_t ink = 0;
    for (int y = 8; y < 8 + 3 * 16; ++y)
        for (int x = 648; x < 640 + host::TapePanel::kWidth; ++x) ink += red(x, y) == 0x20;
    EXPECT_GT(ink, 30u) << "no text on the panel";

    xdotool("key ctrl+shift+c");
    // The run's dated line first (the roll keeps runs apart).
    const std::string tape = host::tape_line("12", "+") + "\n" + host::tape_line("3", "=") + "\n" +
                             host::tape_line("15", "\u2731") + "\n";
    const auto dated = [&](const std::string& text) {
        const std::string first = host::TapeRoll::separator(start_time_), next = host::TapeRoll::separator(start_time_ + 60);
        return text == first + "\n" + tape || text == next + "\n" + tape;
    };
    std::string copied;
    for (int attempt = 0; attempt < 40 && !dated(copied); ++attempt) {
        copied = clipboard();
        if (!dated(copied)) std::this_thread::sleep_for(250ms);
    }
    EXPECT_TRUE(dated(copied)) << copied;
    xdotool("key F12");
    EXPECT_EQ(geometry_becomes(window, {0, 0, 640, 400}, false).w, 640);
    finish();
}

// --tape FILE writes the tape in the window as in a headless run, beside
// the panel: each key's lines as it is taken, all of them when ESC or a
// stop signal ends the run.
TEST_F(WindowRun, TapeToAFileAsTheHeadlessRunWritesIt) {
    const std::string roll = host::tape_line("12", "+") + "\n" + host::tape_line("3", "=") + "\n" +
                             host::tape_line("15", "\u2731") + "\n";
    const auto file = dir_ / "tape.txt";
    for (const int sig : {0, SIGTERM}) {
        SCOPED_TRACE(sig == 0 ? "ESC" : "SIGTERM");
        std::ofstream(file) << "an older tape\n";
        start({"--tape", file.string(), "--keys", "12+3="});
        std::string written;
        for (int attempt = 0; attempt < 40 && written != roll; ++attempt) {
            written = slurp(file);
            if (written != roll) std::this_thread::sleep_for(100ms);
        }
        EXPECT_EQ(written, roll);
        if (sig == 0) {
            finish();
        } else {
            kill(zqcalc_.pid(), sig);
            EXPECT_EQ(zqcalc_.wait(60s), 128 + sig) << slurp(dir_ / "err");
        }
        EXPECT_EQ(slurp(file), roll);
    }
}

TEST_F(WindowRun, TheCompactWindowMovesAsTheCalculatorMoves) {
    // The calculator's window with its shadow is 339 x 259 machine pixels; a
    // cursor key moves it a text cell, 8 x 16 pixels, up to its own bounds.
    const struct {
        std::vector<std::string> args;
        const char* keys;
        int scale, dx, dy;
        const char* state;
    } cases[] = {
        {{"--compact", "--scale", "1"}, "Right Right Down", 1, 16, 16, "\"x\": 19, \"y\": 7"},
        {{"--compact", "--scale", "2"}, "Left Up", 2, -16, -32, "\"x\": 16, \"y\": 5"},
        {{"--compact", "--scale", "1", "/X=36", "/Y=9"}, "Right Down", 1, 0, 0, "\"x\": 36, \"y\": 9"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--print-state");
        const std::string window = start(args);
        Geometry g = geometry(window);
        EXPECT_EQ(g.w, 339 * c.scale);
        EXPECT_EQ(g.h, 259 * c.scale);
        xdotool("key --delay 100 " + std::string(c.keys));
        std::this_thread::sleep_for(300ms);
        const Geometry moved = geometry_becomes(window, {g.x + c.dx, g.y + c.dy, g.w, g.h});
        EXPECT_EQ(moved.x - g.x, c.dx) << c.keys;
        EXPECT_EQ(moved.y - g.y, c.dy) << c.keys;
        // F11 shows the whole screen again, the calculator where it was on the desktop.
        xdotool("key F11");
        EXPECT_EQ(geometry_becomes(window, {0, 0, 640 * c.scale, 400 * c.scale}, false).w, 640 * c.scale);
        EXPECT_NE(finish().find(c.state), std::string::npos) << c.keys;
    }
}

TEST_F(WindowRun, AResizedWindowScalesThePictureWhollyAndKeepsItsScale) {
    std::string window = start({"--print-state"});
    EXPECT_EQ(geometry(window).w, 640);  // half of a 1024-line screen holds one 400-line picture
    xdotool("windowsize " + window + " 1300 820");
    std::this_thread::sleep_for(500ms);
    // The picture at scale 2, centred: 10 pixels of background around it.
    xdotool("mousemove --window " + window + " " + std::to_string(10 + 336 * 2) + " " + std::to_string(10 + 216 * 2) +
            " click 1");
    EXPECT_NE(finish().find("{\"display\": \"7.\""), std::string::npos);
    EXPECT_EQ(slurp(dir_ / "zqcalc/window"), "scale 2\n");

    window = start({});
    EXPECT_EQ(geometry(window).w, 1280) << "the next run opens at the kept scale";
    finish();
}

TEST_F(WindowRun, ALongPasteIsCutReadsTheWindowAndStopsOnEscOrASignal) {
    std::string ones;
    for (int i = 0; i < 15000; ++i) ones += "1+";
    std::ofstream(dir_ / "clip.txt") << ones;
    ASSERT_EQ(x_->run("xclip -selection clipboard < " + (dir_ / "clip.txt").string()).status, 0);

    start({"--print-state"});
    xdotool("key ctrl+v Escape");  // ESC cancels the rest of the paste, and only that
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(zqcalc_.wait(0ms)) << "ESC during a paste ended the calculator";
    EXPECT_NE(slurp(dir_ / "err").find("only the first 10000"), std::string::npos) << slurp(dir_ / "err");

    xdotool("key ctrl+v");
    std::this_thread::sleep_for(200ms);
    const auto sent = std::chrono::steady_clock::now();
    zqcalc_.terminate();
    EXPECT_EQ(zqcalc_.wait(10s), 128 + SIGTERM) << "the status of a run a signal ended";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s) << "SIGTERM during a paste";
    EXPECT_NE(slurp(dir_ / "out").find("{\"display\": "), std::string::npos);
}

// A clipboard the window cannot take says so: too large to hand over
// whole, or nothing to read at all; the calculator goes on.
TEST_F(WindowRun, APasteThatCannotBeReadSaysSo) {
    std::ofstream(dir_ / "big.txt") << std::string(4 << 20, '1');
    const struct {
        const char* what;
        std::string clipboard;  // a shell command giving the clipboard its text
        std::string message;
    } cases[] = {
        {"4 MB", "xclip -selection clipboard < " + (dir_ / "big.txt").string(), "zqcalc: the clipboard "},
        {"an owner that gives nothing", "printf '' | xclip -selection clipboard -t image/png", "zqcalc: the clipboard "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(x_->run(c.clipboard).status, 0);
        start({"--print-state"});
        xdotool("key ctrl+v");
        std::string err;
        for (int attempt = 0; attempt < 50 && err.find(c.message) == std::string::npos; ++attempt) {
            std::this_thread::sleep_for(100ms);
            err = slurp(dir_ / "err");
        }
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        xdotool("type 7");
        EXPECT_NE(finish().find("\"display\": \"7.\""), std::string::npos);
    }
}

// ESC during the script's wait ends it at once (a key typed during the
// wait then comes); a second ESC ends the run.
TEST_F(WindowRun, EscEndsTheScriptsWait) {
    start({"--keys", "1{WAIT 999999999}2", "--print-state"});
    std::this_thread::sleep_for(300ms);
    xdotool("key 3 Escape");
    EXPECT_NE(finish().find("\"display\": \"13.\""), std::string::npos) << slurp(dir_ / "err");
}

TEST(WindowWithoutDisplay, WithOnlyAWaylandCompositorTheWindowOpensOrSaysSo) {
    if (std::system("command -v weston >/dev/null") != 0) GTEST_SKIP() << "no weston";
    TempDir runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    Child compositor({"weston", "--backend=headless-backend.so", "--socket=zq-wayland", "--idle-time=0"},
                     {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.path().string()}, runtime / "weston.out",
                     runtime / "weston.err");
    for (int i = 0; i < 100 && !fs::exists(runtime / "zq-wayland"); ++i) std::this_thread::sleep_for(50ms);
    if (!fs::exists(runtime / "zq-wayland")) GTEST_SKIP() << "weston did not start: " << slurp(runtime / "weston.err");

    TempDir dir;
    Child run({ZQ_BINARY, "--print-state"},
              {"PATH=/usr/bin:/bin", kNoLeakCheck, "XDG_RUNTIME_DIR=" + runtime.path().string(),
               "WAYLAND_DISPLAY=zq-wayland", "SDL_AUDIODRIVER=dummy", "HOME=" + dir.path().string()},
              dir / "out", dir / "err");
    const auto ended = run.wait(5s);
    if (ended) {
        EXPECT_EQ(*ended, 2) << slurp(dir / "err");
        EXPECT_NE(slurp(dir / "err").find("zqcalc --headless --keys"), std::string::npos) << slurp(dir / "err");
    } else {
        run.terminate();  // the window opened: it ends as on a close
        EXPECT_EQ(run.wait(10s), 0) << slurp(dir / "err");
    }
    compositor.terminate();
    compositor.wait(5s);
}

TEST(WindowWithoutDisplay, SaysToRunHeadlessAndEndsWithStatus2) {
    TempDir runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    const struct {
        std::vector<std::string> env;
        const char* names;  // the variables the message names, as set
    } cases[] = {
        {{"PATH=/usr/bin:/bin", kNoLeakCheck}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{"PATH=/usr/bin:/bin", kNoLeakCheck, "DISPLAY=:64999"}, "at DISPLAY=:64999)"},  // no server there
        // Only Wayland's variable, no compositor there: named, not an empty DISPLAY.
        {{"PATH=/usr/bin:/bin", kNoLeakCheck, "XDG_RUNTIME_DIR=" + runtime.path().string(), "WAYLAND_DISPLAY=zq-none"},
         "at WAYLAND_DISPLAY=zq-none)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Child run({ZQ_BINARY, "--print-state"}, c.env, dir / "out", dir / "err");
        EXPECT_EQ(run.wait(60s), 2);
        const std::string err = slurp(dir / "err");
        EXPECT_NE(err.find("zqcalc --headless --keys"), std::string::npos) << err;
        EXPECT_NE(err.find(c.names), std::string::npos) << err;
        EXPECT_EQ(err.find("DISPLAY=)"), std::string::npos) << err;
        EXPECT_EQ(slurp(dir / "out"), "");
    }
}

TEST_F(WindowRun, TheRateAndTheMemoryStayFromOneRunToTheNextHeadlessRunsNeverSeeThem) {
    // The user's shared file sets the rate when nothing is kept; a kept rate
    // wins over it; AC still clears the memory.
    fs::create_directories(dir_ / "config" / "zqcalc");
    std::ofstream(dir_ / "config" / "zqcalc" / "ZQ.def") << "zqcalc_TAX_RATE 8\r\n";
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (dir_ / "config").string()};
    const fs::path kept = dir_ / "zqcalc" / "values";
    const struct {
        const char* keys;
        const char* tax;
        const char* memory;
    } runs[] = {
        {"", "8", "0."}, {"10{F4}5{ROLLUP}", "10", "5."}, {"", "10", "5."}, {"2{HOME}", "10", "0."}, {"", "10", "0."},
    };
    for (const auto& r : runs) {
        start({"--print-state", "--keys", r.keys}, env);
        const std::string out = finish();
        EXPECT_NE(out.find(std::string("\"memory\": \"") + r.memory + "\", \"tax\": " + r.tax + ","), std::string::npos)
            << r.keys << ": " << out;
    }
    EXPECT_EQ(slurp(kept), "tax 10\nmemory 0.\n");

    const std::string headless = "XDG_STATE_HOME=" + dir_.path().string() + " XDG_CONFIG_HOME=" +
                                 (dir_ / "config").string() + " ZQCALC_KEPT_TAX=20 " + ZQ_BINARY +
                                 " --headless --keys '7{ROLLUP}' --print-state";
    const auto run = x().run(headless);
    EXPECT_NE(run.out.find("\"memory\": \"7.\", \"tax\": 8,"), std::string::npos) << run.out;
    EXPECT_EQ(slurp(kept), "tax 10\nmemory 0.\n");

    // A damaged file is named and passed over, and written anew at the end.
    for (const char* damaged : {"tax ten\nmemory 0.\n", "tax 10\nmemory 5x\n", "tax 10\n"}) {
        std::ofstream(kept) << damaged;
        start({"--print-state"}, env);
        const std::string out = finish();
        EXPECT_NE(out.find("\"memory\": \"0.\", \"tax\": 8,"), std::string::npos) << damaged << out;
        EXPECT_NE(slurp(dir_ / "err").find("damaged"), std::string::npos) << damaged;
        EXPECT_EQ(slurp(kept), "tax 8\nmemory 0.\n");
    }
}

}  // namespace
}  // namespace window_test
