// The window's end-to-end tests' fixture: the built zqcalc started in a
// window on a private X server (x_session.h), keys and clicks from xdotool,
// the window's place, size, pixels and the clipboard read back from the server.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "x_session.h"

namespace window_test {

class WindowTest : public ::testing::Test {
protected:
    virtual PrivateX& x() = 0;

    // Starts zqcalc in a window and waits until it is shown; returns its X id.
    std::string start(const std::vector<std::string>& args, const std::vector<std::string>& more_env = {}) {
        std::vector<std::string> argv{ZQ_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = x().env();
        env.push_back("XDG_STATE_HOME=" + dir_.path().string());  // each test's own kept scale
        env.insert(env.end(), more_env.begin(), more_env.end());
        start_time_ = std::time(nullptr);
        zqcalc_ = Child(argv, env, dir_ / "out", dir_ / "err");
        const auto found = x().run("timeout 60 xdotool search --sync --onlyvisible --name '^zqcalc$'");
        std::string id = found.out.substr(0, found.out.find('\n'));
        EXPECT_FALSE(id.empty()) << "no window; zqcalc said: " << slurp(dir_ / "err");
        x().run("xdotool windowfocus --sync " + id);
        return id;
    }

    void xdotool(const std::string& args) { ASSERT_EQ(x().run("xdotool " + args).status, 0) << args; }

    // The window's place and size on the desktop.
    struct Geometry {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Geometry&) const = default;
    };
    // (xwininfo's place of the client area: xdotool's adds the frame's offset once more.)
    Geometry geometry(const std::string& window) {
        const std::string out = x().run("xwininfo -id " + window).out;
        Geometry g;
        const auto field = [&](const char* name) {
            const auto at = out.find(std::string(name) + ":");
            return at == std::string::npos ? -1 : std::stoi(out.substr(at + std::strlen(name) + 1));
        };
        g.x = field("Absolute upper-left X"), g.y = field("Absolute upper-left Y");
        g.w = field("Width"), g.h = field("Height");
        return g;
    }
    // The geometry once it has settled on `want` (the window changes a moment
    // after the key); `place`: its place too, not only its size.
    Geometry geometry_becomes(const std::string& window, const Geometry& want, bool place = true) {
        const auto settled = [&](const Geometry& g) {
            return g.w == want.w && g.h == want.h && (!place || (g.x == want.x && g.y == want.y));
        };
        Geometry g;
        for (int attempt = 0; attempt < 40 && !settled(g = geometry(window)); ++attempt) {
            std::this_thread::sleep_for(100ms);
        }
        return g;
    }
    std::string clipboard() { return x().run("timeout 10 xclip -o -selection clipboard").out; }

    // Types ESC and waits for the run to end; returns what it printed.
    std::string finish() {
        xdotool("key Escape");
        const auto status = zqcalc_.wait(60s);
        EXPECT_EQ(status, 0) << slurp(dir_ / "err");
        return slurp(dir_ / "out");
    }

    // What the window shows, as RGB rows of `w` pixels; empty when it
    // cannot be read.
    struct Picture {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        const std::uint8_t* at(int px, int py) const { return &rgb[(static_cast<std::size_t>(py) * w + px) * 3]; }
        // The pixels of a rectangle, for comparing parts of two pictures.
        std::vector<std::uint8_t> part(int px, int py, int pw, int ph) const {
            std::vector<std::uint8_t> out;
            for (int y = py; y < py + ph && y < h; ++y) out.insert(out.end(), at(px, y), at(px, y) + 3 * pw);
            return out;
        }
    };
    Picture screenshot(const std::string& window) {
        const fs::path file = dir_ / "shot.png";
        fs::remove(file);
        x().run("import -window " + window + " " + file.string());
        Picture p;
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, file.c_str())) return p;
        png.format = PNG_FORMAT_RGB;
        p.rgb.resize(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, p.rgb.data(), 0, nullptr)) return Picture{};
        p.w = static_cast<int>(png.width);
        p.h = static_cast<int>(png.height);
        return p;
    }

    TempDir dir_;
    Child zqcalc_;
    std::time_t start_time_ = 0;
};


}  // namespace window_test
