// The window on a desktop: a private X server of a given size with a window
// manager, as a daily user meets it: the tape roll that scrolls and stays,
// each view's scale, the compact window kept on the screen, the help over
// the picture, and the files kept between runs when they are not what they
// should be.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/font.h"
#include "host/tape.h"
#include "host/window/tape_panel.h"
#include "vanishing_reader.h"
#include "window_driver.h"

namespace window_test {
namespace {

class WindowOnADesktop : public WindowTest {
protected:
    // A desktop of `screen` ("1920x1080") with a window manager.
    void use_screen(const std::string& screen, const std::vector<std::string>& server_options = {}) {
        zqcalc_ = Child();
        x_ = std::make_unique<PrivateX>(screen, true, server_options);
    }
    PrivateX& x() override {
        if (!x_) use_screen("1280x1024");
        return *x_;
    }

    fs::path state() const { return dir_ / "zqcalc"; }

    // Polls the window until `ok` holds for its picture (it changes a moment
    // after the key); the last picture taken.
    template <typename Ok>
    Picture picture_when(const std::string& window, Ok ok) {
        Picture p;
        for (int attempt = 0; attempt < 40; ++attempt) {
            p = screenshot(window);
            if (!p.rgb.empty() && ok(p)) break;
            std::this_thread::sleep_for(100ms);
        }
        return p;
    }

    // The panel as the window should draw it: the kept roll `back` lines
    // back from its newest, at scale 1 beside the full screen.
    std::vector<std::uint8_t> expected_panel(int back) {
        fs::copy_file(dir_ / "zqcalc/tape", dir_ / "roll", fs::copy_options::overwrite_existing);
        host::TapePanel panel(dir_ / "roll");
        std::vector<std::uint8_t> rgb;
        panel.draw(font_, 400, rgb);  // learns how many lines fit
        panel.scroll(back);
        panel.draw(font_, 400, rgb);
        return rgb;
    }
    static std::vector<std::uint8_t> panel_of(const Picture& p) { return p.part(640, 0, host::TapePanel::kWidth, 400); }

    std::unique_ptr<PrivateX> x_;
    host::Font font_{fs::path(ZQ_BINARY).parent_path() / "zqcalc.cg"};
};

TEST_F(WindowOnADesktop, TheTapePanelScrollsBackThroughTheRollAndReturnsWhenAKeyIsTaken) {
    const std::string window = start({"--scale", "1"});
    std::string keys;
    for (int i = 0; i < 40; ++i) keys += "1+";
    xdotool("type --delay 30 '" + keys + "='");  // a line each, and the run's dated one: more than fit
    xdotool("key F12");
    geometry_becomes(window, {0, 0, 640 + host::TapePanel::kWidth, 400}, false);
    const auto newest = [&](const Picture& p) { return panel_of(p) == expected_panel(0); };
    EXPECT_TRUE(newest(picture_when(window, newest))) << "the newest lines at the bottom";
    // How far back the oldest line is: the roll less the 24 lines that fit.
    const std::string roll = slurp(state() / "tape");
    const int oldest = static_cast<int>(std::count(roll.begin(), roll.end(), '\n')) - 24;
    ASSERT_GE(oldest, 12) << roll;
    const int page_on = std::max(oldest - 23, 0), page_back = std::min(page_on + 23, oldest);  // a page: 23 lines

    const struct {
        const char* what;
        std::string actions;
        int back;
    } steps[] = {
        {"the wheel, 3 notches away", "mousemove --window " + window + " 740 200 click --repeat 3 4", 9},
        {"a key the calculator takes", "type 5", 0},
        {"a drag of 5 lines down", "mousemove --window " + window + " 740 100 mousedown 1 mousemove --window " +
                                       window + " 740 190 mouseup 1", 5},
        {"the wheel toward the user", "click 5", 2},
        {"Shift+Home", "key shift+Home", oldest},
        {"Shift+Page Down", "key shift+Next", page_on},
        {"Shift+Page Up", "key shift+Prior", page_back},
        {"Shift+End", "key shift+End", 0},
    };
    for (const auto& s : steps) {
        xdotool(s.actions);
        const auto shows = [&](const Picture& p) { return panel_of(p) == expected_panel(s.back); };
        EXPECT_TRUE(shows(picture_when(window, shows))) << s.what << ": not " << s.back << " lines back";
    }
    finish();
}

TEST_F(WindowOnADesktop, TheRollSurvivesEscAndANewRunAndIsCutClean) {
    start({});
    xdotool("type --delay 40 '12+3='");
    finish();  // ESC ends the calculator, the roll stays
    const std::string first = slurp(state() / "tape");
    EXPECT_EQ(first.substr(0, 4), "=== ");
    EXPECT_NE(first.find(host::tape_line("15", "\u2731") + "\n"), std::string::npos) << first;

    const std::string window = start({"--scale", "1"});
    xdotool("type --delay 40 '2*3='");
    xdotool("key F12");
    std::string roll;
    for (int attempt = 0; attempt < 40 && roll.find(host::tape_line("6", "\u2731")) == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(100ms);
        roll = slurp(state() / "tape");
    }
    // The first run's lines, the second's dated line and its lines.
    EXPECT_EQ(roll.substr(0, first.size()), first);
    EXPECT_EQ(roll.substr(first.size(), 4), "=== ");
    xdotool("key ctrl+shift+c");
    std::string copied;
    for (int attempt = 0; attempt < 40 && copied != roll; ++attempt) {
        copied = clipboard();
        if (copied != roll) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(copied, roll);

    // Cut: on the clipboard, gone from the panel and the file.
    ASSERT_EQ(x().run("printf other | xclip -selection clipboard").status, 0);
    xdotool("key ctrl+shift+x");
    for (int attempt = 0; attempt < 40 && fs::file_size(state() / "tape") != 0; ++attempt) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(fs::file_size(state() / "tape"), 0u);
    EXPECT_EQ(clipboard(), roll);
    const auto blank = [&](const Picture& p) { return panel_of(p) == expected_panel(0); };  // as the file
    EXPECT_TRUE(blank(picture_when(window, blank)));

    // The cut undone while the window runs: the roll back in the file; cut again.
    xdotool("key ctrl+shift+z");
    for (int attempt = 0; attempt < 40 && slurp(state() / "tape") != roll; ++attempt) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(slurp(state() / "tape"), roll);
    EXPECT_TRUE(blank(picture_when(window, blank)));  // the panel as the file: the roll again
    xdotool("key ctrl+shift+x");
    for (int attempt = 0; attempt < 40 && fs::file_size(state() / "tape") != 0; ++attempt) {
        std::this_thread::sleep_for(100ms);
    }
    finish();
    EXPECT_EQ(slurp(state() / "tape"), "");
}

// Two windows on one kept roll a few lines short of its trim, the second
// opened beside the first: A's chain
// begun before B's and ended after it, B's trimming the roll, then B's cut,
// then A's next chain. Each chain stays whole, the trim keeps A's lines, and
// A's lines after the cut go into the roll that replaced the old one.
TEST_F(WindowOnADesktop, TwoWindowsKeepOneRollMixingAndLosingNothing) {
    const std::size_t trim_at = host::TapeRoll::kMaxLines + host::TapeRoll::kMaxLines / 10;
    fs::create_directories(state());
    {
        std::ofstream out(state() / "tape");
        for (std::size_t i = 0; i + 3 < trim_at; ++i) out << "old " << i << "\n";
    }
    const std::string a = start({});
    std::vector<std::string> env = x().env();
    env.push_back("XDG_STATE_HOME=" + dir_.path().string());
    Child second({ZQ_BINARY}, env, dir_ / "b.out", dir_ / "b.err");
    std::string b;
    for (int attempt = 0; attempt < 100 && b.empty(); ++attempt) {
        std::istringstream ids(x().run("xdotool search --onlyvisible --name '^zqcalc$'").out);
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != a) b = id;
        if (b.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(b.empty()) << slurp(dir_ / "b.err");
    const Geometry first = geometry(a);
    const Geometry beside = geometry_becomes(b, {first.x + 40, first.y + 40, first.w, first.h});
    EXPECT_EQ(beside, (Geometry{first.x + 40, first.y + 40, first.w, first.h})) << "not beside the first";

    const auto in = [&](const std::string& window, const std::string& keys) {
        xdotool("windowfocus --sync " + window + " type --delay 40 '" + keys + "'");
    };
    const auto chain = [](std::initializer_list<std::pair<const char*, const char*>> lines) {
        std::string text;
        for (const auto& [number, mark] : lines) text += host::tape_line(number, mark) + "\n";
        return text;
    };
    const std::string a_chain = chain({{"5", "+"}, {"6", "="}, {"11", "\u2731"}});
    const std::string b_chain = chain({{"7", "+"}, {"8", "="}, {"15", "\u2731"}});
    const std::string a_after = chain({{"2", "\u00d7"}, {"3", "="}, {"6", "\u2731"}});
    const auto roll_holds = [&](const std::string& part) {
        std::string roll;
        for (int attempt = 0; attempt < 50 && roll.find(part) == std::string::npos; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(100ms);
            roll = slurp(state() / "tape");
        }
        return roll;
    };
    in(a, "5+");
    in(b, "7+8=");
    in(a, "6=");
    roll_holds(a_chain);
    const std::string roll = roll_holds(b_chain);
    EXPECT_NE(roll.find(a_chain), std::string::npos) << "A's chain mixed or lost";
    EXPECT_NE(roll.find(b_chain), std::string::npos) << "B's chain mixed or lost";
    EXPECT_EQ(roll.find("old 0\n"), std::string::npos) << "not trimmed";
    EXPECT_NE(roll.find("old " + std::to_string(trim_at - 4) + "\n"), std::string::npos);

    xdotool("windowfocus --sync " + b + " key ctrl+shift+x");
    std::string cut;
    for (int attempt = 0; attempt < 50 && (cut = slurp(state() / "tape")).find(b_chain) != std::string::npos; ++attempt)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(cut.find("old "), std::string::npos) << "not cut";
    in(a, "2*3=");
    EXPECT_NE(roll_holds(a_after).find(a_after), std::string::npos) << "A's lines after the cut lost";

    xdotool("windowfocus --sync " + b + " key Escape");
    EXPECT_EQ(second.wait(60s), 0) << slurp(dir_ / "b.err");
    xdotool("windowfocus --sync " + a);
    finish();
}

TEST_F(WindowOnADesktop, EachViewKeepsItsScaleLimitedByItsOwnSize) {
    // The compact view is 339 x 259 pixels a scale.
    const struct {
        const char* screen;
        const char* kept;
        int w, h;
        const char* kept_after;
    } cases[] = {
        {"1920x1080", "compact 3\n", 1017, 777, "compact 3\n"},
        {"1366x768", "compact 3\n", 678, 518, "compact 3\n"},  // 3 does not fit; still kept for a larger one
        {"1920x1080", "scale 1\n", 678, 518, "scale 1\n"},     // the full view's scale is not the compact one's
        {"1920x1080", nullptr, 678, 518, nullptr},              // a first run: 3 would be over 0.71 of the height
        {"1366x768", nullptr, 678, 518, nullptr},               // and 2 is not on 768 lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + (c.kept ? c.kept : "first run"));
        use_screen(c.screen);
        fs::remove_all(state());
        if (c.kept) {
            fs::create_directories(state());
            std::ofstream(state() / "window") << c.kept;
        }
        const std::string window = start({"--compact"});
        const Geometry g = geometry_becomes(window, {0, 0, c.w, c.h}, false);
        EXPECT_EQ(g.w, c.w);
        EXPECT_EQ(g.h, c.h);
        finish();
        if (c.kept_after) {
            EXPECT_EQ(slurp(state() / "window"), c.kept_after);
        }
        else EXPECT_FALSE(fs::exists(state() / "window"));
    }

    // Resized to 3 on 1080 lines: kept, and the next compact run opens at 3.
    use_screen("1920x1080");
    fs::remove_all(state());
    std::string compact = start({"--compact"});
    geometry_becomes(compact, {0, 0, 678, 518}, false);
    xdotool("windowsize " + compact + " 1017 777");
    geometry_becomes(compact, {0, 0, 1017, 777}, false);
    std::this_thread::sleep_for(300ms);
    finish();
    EXPECT_EQ(slurp(state() / "window"), "compact 3\n");
    compact = start({"--compact"});
    EXPECT_EQ(geometry_becomes(compact, {0, 0, 1017, 777}, false).w, 1017);
    finish();
    EXPECT_EQ(slurp(state() / "window"), "compact 3\n");

    // The desktop's factor at a first run: Xft.dpi 192 is a factor of 2.
    use_screen("1920x1080");
    fs::remove_all(state());
    ASSERT_EQ(x().run("echo 'Xft.dpi: 192' | xrdb -merge").status, 0);
    const std::string window = start({});
    EXPECT_EQ(geometry_becomes(window, {0, 0, 1280, 800}, false).w, 1280);
    // Full screen and back: the size the window had, not the scale's.
    xdotool("windowsize " + window + " 1300 850");
    geometry_becomes(window, {0, 0, 1300, 850}, false);
    xdotool("key alt+Return");
    geometry_becomes(window, {0, 0, 1920, 1080}, false);
    xdotool("key alt+Return");
    const Geometry back = geometry_becomes(window, {0, 0, 1300, 850}, false);
    EXPECT_EQ(back.w, 1300);
    EXPECT_EQ(back.h, 850);
    finish();
}

TEST_F(WindowOnADesktop, SizedForTheScreenItOpensOnAndZoomedByKeys) {
    // First runs of the full view, and a --scale that does not fit, said once.
    const struct {
        const char* screen;
        std::vector<std::string> args;
        int w, h;
        bool lowered;
    } cases[] = {
        {"1920x1080", {}, 1280, 800, false},
        {"1366x768", {}, 640, 400, false},
        {"1920x1080", {"--scale", "3"}, 1280, 800, true},
        {"1366x768", {"--compact", "--scale", "3"}, 678, 518, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + (c.args.empty() ? "first run" : c.args.back()));
        use_screen(c.screen);
        fs::remove_all(state());
        const std::string window = start(c.args);
        const Geometry g = geometry_becomes(window, {0, 0, c.w, c.h}, false);
        EXPECT_EQ(g.w, c.w);
        EXPECT_EQ(g.h, c.h);
        EXPECT_GE(g.y, 0) << "the title bar off the screen";
        finish();
        const std::string err = slurp(dir_ / "err");
        const std::string said = "zqcalc: scale 3 does not fit the screen; the window opens at scale " +
                                 std::to_string(c.w / (c.args.size() == 3 ? 339 : 640)) + "\n";
        EXPECT_EQ(err.find(said) != std::string::npos, c.lowered) << err;
        EXPECT_EQ(err.find(said), err.rfind(said));
    }

    // Ctrl+plus, Ctrl+minus and Ctrl+0 in either view, up to what fits; kept.
    use_screen("1920x1080");
    fs::remove_all(state());
    const std::string window = start({"--compact", "--print-state"});
    const struct {
        const char* keys;
        int w, h;
    } steps[] = {
        {"ctrl+plus", 1017, 777}, {"ctrl+plus", 1017, 777},  // 4 would not fit 1080 lines
        {"ctrl+minus", 678, 518},  {"ctrl+minus ctrl+minus", 339, 259},
        {"ctrl+0", 678, 518},      {"ctrl+KP_Add", 1017, 777},
        {"F11", 1280, 800},        {"ctrl+minus", 640, 400},
    };
    for (const auto& s : steps) {
        xdotool("key " + std::string(s.keys));
        const Geometry g = geometry_becomes(window, {0, 0, s.w, s.h}, false);
        EXPECT_EQ(g.w, s.w) << s.keys;
        EXPECT_EQ(g.h, s.h) << s.keys;
    }
    EXPECT_FALSE(zqcalc_.wait(0ms)) << "a zoom key reached the calculator";
    // A plain + typed right after a zoom key is the calculator's.
    xdotool("key 3 ctrl+minus plus 4 equal");
    std::this_thread::sleep_for(300ms);
    const std::string out = finish();
    EXPECT_NE(out.find("{\"display\": \"7.\""), std::string::npos) << out;
    EXPECT_EQ(slurp(state() / "window"), "scale 1\ncompact 3\n");
}

TEST_F(WindowOnADesktop, AKeyRedrawsOnlyWhatChangedAndThePictureIsAsAWholeOne) {
    // What the keys changed, drawn alone, must be what a whole picture shows
    // after the screen lost it (a red window over it): at scale 2 centred 25
    // pixels down (off the tip's canvas pixels) with a tip over the picture,
    // and in the compact view at scale 3; also from a server that shares no
    // memory with it, where the changed parts go in the requests.
    const struct {
        std::vector<std::string> args;
        int w, h;     // resized to, or 0
        bool tip;
        bool shared;  // the server shares memory (MIT-SHM)
    } cases[] = {
        {{"--scale", "2"}, 1301, 851, true, true},
        {{"--compact", "--scale", "3"}, 0, 0, false, true},
        {{"--scale", "2"}, 1301, 851, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + (c.shared ? "" : ", no shared memory"));
        if (&c == &cases[0] || c.shared != (&c)[-1].shared) {
            use_screen("1920x1080", c.shared ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"});
        }
        const std::string window = start(c.args);
        if (c.w > 0) {
            xdotool("windowsize " + window + " " + std::to_string(c.w) + " " + std::to_string(c.h));
            geometry_becomes(window, {0, 0, c.w, c.h}, false);
        }
        if (c.tip) {
            xdotool("mousemove --window " + window + " " + std::to_string(10 + 2 * 336) + " " +
                    std::to_string(25 + 2 * 216));
        } else {
            xdotool("mousemove 0 0");
        }
        std::this_thread::sleep_for(300ms);
        xdotool("type --delay 60 '12+34=56*7'");
        std::this_thread::sleep_for(700ms);
        const Picture keyed = screenshot(window);
        if (c.w > 0) {
            ASSERT_EQ(keyed.w, c.w);
        }
        // (Over the top of the screen only: the pointer stays, and with it the tip.)
        ASSERT_EQ(x().run("xrefresh -geometry 1920x300+0+0 -solid red").status, 0);
        const Picture whole = picture_when(window, [&](const Picture& p) { return p.rgb == keyed.rgb; });
        int differ = 0, first_y = -1;
        for (int y = 0; y < whole.h && whole.w == keyed.w; ++y) {
            if (whole.part(0, y, whole.w, 1) == keyed.part(0, y, keyed.w, 1)) continue;
            ++differ;
            if (first_y < 0) first_y = y;
        }
        EXPECT_EQ(differ, 0) << "rows from " << first_y;
        finish();
    }
}

TEST_F(WindowOnADesktop, AWarningShowsInTheWindowUntilTheNextKey) {
    // A folder where the roll is kept: the window says so along its foot,
    // as standard error does, until a key.
    fs::create_directories(state() / "tape");
    const std::string window = start({"--scale", "1"});
    xdotool("mousemove 0 0");
    const auto warned = [](const Picture& p) {
        if (p.rgb.empty()) return false;
        const std::uint8_t* foot = p.at(p.w - 3, p.h - 3);
        return foot[0] > 0xC0 && foot[1] > 0xA0 && foot[2] < 0xC0;  // the warning's paper
    };
    EXPECT_TRUE(warned(picture_when(window, warned)));
    EXPECT_NE(slurp(dir_ / "err").find("zqcalc: " + (state() / "tape").string() + " is not a regular file"),
              std::string::npos)
        << slurp(dir_ / "err");
    xdotool("type 1");
    EXPECT_FALSE(warned(picture_when(window, [&](const Picture& p) { return !warned(p); })));
    finish();
}

TEST_F(WindowOnADesktop, AWindowDestroyedByAnotherClientEndsTheRunAsACloseDoes) {
    const std::string window = start({"--print-state"});
    xdotool("type --delay 40 '12+3='");
    std::this_thread::sleep_for(300ms);
    xdotool("windowclose " + window);
    EXPECT_EQ(zqcalc_.wait(30s), 0) << slurp(dir_ / "err");
    EXPECT_NE(slurp(dir_ / "out").find("{\"display\": \"15.\""), std::string::npos);
    EXPECT_EQ(slurp(dir_ / "err").find("X Error"), std::string::npos) << slurp(dir_ / "err");
}

TEST_F(WindowOnADesktop, TheCompactWindowNeverLeavesTheScreen) {
    use_screen("1366x768");
    const std::string window = start({"--compact", "--scale", "2"});
    const Geometry g = geometry_becomes(window, {0, 0, 678, 518}, false);
    ASSERT_EQ(g.w, 678);
    // The window manager's frame around it: left, right, top, bottom.
    const std::string extents = x().run("xprop -id " + window + " _NET_FRAME_EXTENTS").out;
    int left = 0, right = 0, top = 0, bottom = 0;
    std::sscanf(extents.c_str() + std::min(extents.find('='), extents.size()), "= %d, %d, %d, %d", &left, &right, &top,
                &bottom);
    const struct {
        const char* key;
        int x, y;  // where the window starts, near that edge
    } cases[] = {
        {"Right", 1366 - 678 - right - 20, 100},
        {"Left", left + 20, 100},
        {"Up", 300, top + 20},
        {"Down", 300, 768 - 518 - bottom - 20},
    };
    for (const auto& c : cases) {
        xdotool("windowmove --sync " + window + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        std::this_thread::sleep_for(200ms);
        std::string keys;
        for (int i = 0; i < 40; ++i) keys += std::string(" ") + c.key;
        xdotool("key --delay 20" + keys);
        std::this_thread::sleep_for(500ms);
        const Geometry at = geometry(window);
        EXPECT_GE(at.x - left, 0) << c.key;
        EXPECT_GE(at.y - top, 0) << c.key;
        EXPECT_LE(at.x + at.w + right, 1366) << c.key;
        EXPECT_LE(at.y + at.h + bottom, 768) << c.key;
        // And it went as far as the edge.
        const std::string key = c.key;
        const int gap = key == "Right" ? 1366 - (at.x + at.w + right)
                        : key == "Left" ? at.x - left
                        : key == "Up"   ? at.y - top
                                        : 768 - (at.y + at.h + bottom);
        EXPECT_EQ(gap, 0) << c.key;
    }
    finish();
}

TEST_F(WindowOnADesktop, TheHelpShowsOverThePictureAndGoesLeavingItAsItWas) {
    const std::string window = start({"--scale", "1", "--print-state"});
    xdotool("mousemove 0 0");
    xdotool("type --delay 40 '12+3='");
    std::this_thread::sleep_for(500ms);
    const Picture before = screenshot(window);
    ASSERT_EQ(before.w, 640);

    const struct {
        const char* what;
        std::string show, hide;
    } cases[] = {
        {"the help", "type '?'", "key Escape"},  // ESC closes the help, not the calculator
        {"a page turned, then a click", "type '?' && xdotool key Next", "mousemove --window " + window + " 5 5 click 1"},
        {"a button's tip", "mousemove --window " + window + " 336 216", "mousemove --window " + window + " 5 5"},
    };
    for (const auto& c : cases) {
        xdotool(c.show);
        const Picture shown = picture_when(window, [&](const Picture& p) { return p.rgb != before.rgb; });
        EXPECT_NE(shown.rgb, before.rgb) << c.what << " not shown";
        xdotool(c.hide);
        const Picture after = picture_when(window, [&](const Picture& p) { return p.rgb == before.rgb; });
        EXPECT_EQ(after.rgb, before.rgb) << c.what << ": the picture underneath changed";
    }
    EXPECT_FALSE(zqcalc_.wait(0ms)) << "a key that closed the help reached the calculator";
    EXPECT_NE(finish().find("{\"display\": \"15.\""), std::string::npos) << "nor did the click";
}

TEST_F(WindowOnADesktop, KeptFilesThatAreNoRegularFilesAreIgnoredAndNeverHoldAStop) {
    // A FIFO no one writes as the kept scale, /dev/zero as the roll.
    fs::create_directories(state());
    ASSERT_EQ(mkfifo((state() / "window").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", state() / "tape");
    const std::string window = start({"--scale", "1", "--print-state"});
    ASSERT_FALSE(window.empty());
    xdotool("type --delay 40 '2+2='");
    std::this_thread::sleep_for(300ms);
    const auto sent = std::chrono::steady_clock::now();
    zqcalc_.terminate();
    EXPECT_EQ(zqcalc_.wait(10s), 128 + SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
    EXPECT_NE(slurp(dir_ / "out").find("{\"display\": \"4.\""), std::string::npos);
    const std::string err = slurp(dir_ / "err");
    for (const char* file : {"window", "tape"}) {
        const std::string line = "zqcalc: " + (state() / file).string() + " is not a regular file; it is ignored\n";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line), err.rfind(line)) << "one warning, not one a write";
    }
    EXPECT_EQ(fs::symlink_status(state() / "window").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(state() / "tape"));
}

TEST_F(WindowOnADesktop, AClipboardReaderThatGoesBeforeTheAnswerEndsNothing) {
    start({"--print-state"});
    xdotool("type --delay 40 '12+3='");
    xdotool("key ctrl+c");  // the window holds the clipboard
    std::this_thread::sleep_for(300ms);
    // Readers that ask and are gone before the answer: the answer fails on the server.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ask_for_the_clipboard_and_go(x().display()));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(zqcalc_.wait(0ms)) << slurp(dir_ / "err");
    EXPECT_EQ(clipboard(), "15");
    EXPECT_NE(finish().find("{\"display\": \"15.\""), std::string::npos);
}

TEST_F(WindowOnADesktop, AskedForWaylandWithBothDisplaysTheProbeRunsFirst) {
    if (std::system("command -v weston >/dev/null") != 0) GTEST_SKIP() << "no weston";
    TempDir runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    Child compositor({"weston", "--backend=headless-backend.so", "--socket=zq-wayland", "--idle-time=0"},
                     {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.path().string()}, runtime / "weston.out",
                     runtime / "weston.err");
    for (int i = 0; i < 100 && !fs::exists(runtime / "zq-wayland"); ++i) std::this_thread::sleep_for(50ms);
    if (!fs::exists(runtime / "zq-wayland")) GTEST_SKIP() << "weston did not start: " << slurp(runtime / "weston.err");

    std::vector<std::string> env = x().env();  // DISPLAY set, an X server answering
    env.insert(env.end(), {"XDG_RUNTIME_DIR=" + runtime.path().string(), "WAYLAND_DISPLAY=zq-wayland",
                           "SDL_VIDEODRIVER=wayland", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + dir_.path().string()});
    Child run({ZQ_BINARY, "--print-state"}, env, dir_ / "out", dir_ / "err");
    const auto ended = run.wait(5s);
    if (ended) {
        // Not a bare crash: the probe's message and the usage status.
        EXPECT_EQ(*ended, 2) << slurp(dir_ / "err");
        EXPECT_NE(slurp(dir_ / "err").find("WAYLAND_DISPLAY=zq-wayland"), std::string::npos) << slurp(dir_ / "err");
    } else {
        run.terminate();  // the window opened on Wayland
        EXPECT_EQ(run.wait(10s), 128 + SIGTERM) << slurp(dir_ / "err");
    }
    compositor.terminate();
    compositor.wait(5s);
}


TEST_F(WindowOnADesktop, OnNativeWaylandTheSoftwareGlKeepsToAFewThreads) {
    // weston as a window of the private X server (its headless backend has
    // no seat, which SDL's Wayland driver does not start without), zqcalc
    // given only WAYLAND_DISPLAY.
    if (std::system("command -v weston >/dev/null") != 0) GTEST_SKIP() << "no weston";
    TempDir runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    Child compositor({"weston", "--backend=x11-backend.so", "--socket=zq-wayland", "--idle-time=0"},
                     {"PATH=/usr/bin:/bin", "DISPLAY=" + x().display(), "XDG_RUNTIME_DIR=" + runtime.path().string()},
                     runtime / "weston.out", runtime / "weston.err");
    for (int i = 0; i < 100 && !fs::exists(runtime / "zq-wayland"); ++i) std::this_thread::sleep_for(50ms);
    if (!fs::exists(runtime / "zq-wayland")) GTEST_SKIP() << "weston did not start: " << slurp(runtime / "weston.err");
    std::this_thread::sleep_for(500ms);

    Child run({ZQ_BINARY}, {"PATH=/usr/bin:/bin", "HOME=" + dir_.path().string(), "XDG_RUNTIME_DIR=" + runtime.path().string(),
                            "WAYLAND_DISPLAY=zq-wayland", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + dir_.path().string(),
                            kNoLeakCheck},
              dir_ / "out", dir_ / "err");
    // Drawn: the software GL is loaded (or, with a GPU, some GL).
    const fs::path proc = "/proc/" + std::to_string(run.pid());
    bool drawn = false;
    for (int i = 0; i < 100 && !drawn && !run.wait(0ms); ++i) {
        std::this_thread::sleep_for(100ms);
        const std::string maps = slurp(proc / "maps");
        drawn = maps.find("_dri.so") != std::string::npos || maps.find("libGL") != std::string::npos;
    }
    ASSERT_TRUE(drawn) << slurp(dir_ / "err");
    std::this_thread::sleep_for(1s);
    int threads = 0, llvmpipe = 0;
    for (const auto& task : fs::directory_iterator(proc / "task")) {
        ++threads;
        llvmpipe += slurp(task.path() / "comm").starts_with("llvmpipe");
    }
    EXPECT_LE(threads, 6);
    bool render_node = false;
    std::error_code ec;
    for (const auto& node : fs::directory_iterator("/dev/dri", ec)) render_node |= node.path().filename().string().starts_with("renderD");
    if (!render_node) {
        EXPECT_LE(llvmpipe, 1) << "a GL thread per core without a GPU";
    }
    run.terminate();
    EXPECT_EQ(run.wait(10s), 128 + SIGTERM) << slurp(dir_ / "err");
    compositor.terminate();
    compositor.wait(5s);
}

}  // namespace
}  // namespace window_test
