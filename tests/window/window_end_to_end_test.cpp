// The window as users meet it: the built zqcalc on a private X server, keys
// and clicks from xdotool, pixels and the clipboard read back from the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "tests/support/png_reading.h"
#include "x_session.h"

namespace window_test {
namespace {

class WindowRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { x_ = std::make_unique<PrivateX>(); }
    static void TearDownTestSuite() { x_.reset(); }

    // Starts zqcalc in a window and waits until it is shown; returns its X id.
    std::string start(const std::vector<std::string>& args, const std::vector<std::string>& more_env = {}) {
        std::vector<std::string> argv{ZQ_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = x_->env();
        env.insert(env.end(), more_env.begin(), more_env.end());
        zqcalc_ = Child(argv, env, dir_ / "out", dir_ / "err");
        const auto found = x_->run("timeout 60 xdotool search --sync --onlyvisible --name '^zqcalc$'");
        std::string id = found.out.substr(0, found.out.find('\n'));
        EXPECT_FALSE(id.empty()) << "no window; zqcalc said: " << slurp(dir_ / "err");
        x_->run("xdotool windowfocus --sync " + id);
        return id;
    }

    void xdotool(const std::string& args) { ASSERT_EQ(x_->run("xdotool " + args).status, 0) << args; }

    // Types ESC and waits for the run to end; returns what it printed.
    std::string finish() {
        xdotool("key Escape");
        const auto status = zqcalc_.wait(60s);
        EXPECT_EQ(status, 0) << slurp(dir_ / "err");
        return slurp(dir_ / "out");
    }

    static std::unique_ptr<PrivateX> x_;
    TempDir dir_;
    Child zqcalc_;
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
    // screenshot written.
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        std::filesystem::remove(dir_ / "shot.png");
        start({"--print-state", "--screenshot", (dir_ / "shot.png").string()});
        xdotool("type 7");
        std::this_thread::sleep_for(500ms);
        kill(zqcalc_.pid(), sig);
        EXPECT_EQ(zqcalc_.wait(60s), 128 + sig) << slurp(dir_ / "err");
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

TEST(WindowWithoutDisplay, SaysToRunHeadlessAndEndsWithStatus2) {
    const struct {
        std::vector<std::string> env;
    } cases[] = {
        {{"PATH=/usr/bin:/bin", kNoLeakCheck}},
        {{"PATH=/usr/bin:/bin", kNoLeakCheck, "DISPLAY=:64999"}},  // no server there
    };
    for (const auto& c : cases) {
        TempDir dir;
        Child run({ZQ_BINARY, "--print-state"}, c.env, dir / "out", dir / "err");
        EXPECT_EQ(run.wait(60s), 2);
        const std::string err = slurp(dir / "err");
        EXPECT_NE(err.find("zqcalc --headless --keys"), std::string::npos) << err;
        EXPECT_EQ(slurp(dir / "out"), "");
    }
}

}  // namespace
}  // namespace window_test
