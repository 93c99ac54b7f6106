// A fresh machine for each frame test, with drives A:, B:, D: mapped to
// temporary host directories, drive C: the host root, and virtual time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/zq.h"
#include "frame/zqa_data.h"
#include "pc98/machine.h"

namespace frame_test {

// Joins definition-file lines with CR LF (or another line end).
inline std::string def_text(const std::vector<std::string>& lines, const std::string& eol = "\r\n")
{
    std::string s;
    for (const std::string& l : lines)
        s += l + eol;
    return s;
}

// Drives the machine while the program polls an empty key buffer: moves time
// on by `step` and types the next queued key once its time has come.
class ScriptFrontend : public pc98::Host {
public:
    explicit ScriptFrontend(pc98::Micros step) : step_(step) {}

    void key_at(pc98::Micros at, std::uint16_t code) { keys_.push_back({at, code}); }
    int idles() const { return idles_; }

    void idle(pc98::Machine& m, pc98::Micros) override
    {
        idles_++;
        m.clock().advance(step_);
        if (!keys_.empty() && m.clock().now() >= keys_.front().at) {
            m.keyboard().push_key(keys_.front().code);
            keys_.pop_front();
        }
    }

private:
    struct Key {
        pc98::Micros at;
        std::uint16_t code;
    };
    pc98::Micros step_;
    std::deque<Key> keys_;
    int idles_ = 0;
};

inline constexpr pc98::Micros kSecond = 1000000;

class FrameTest : public ::testing::Test {
protected:
    pc98::Machine m;
    std::filesystem::path root;

    void SetUp() override
    {
        pc98::set_machine(&m);
        zq_reset_state();
        ZQa_reset_state();
        char tmpl[] = "/tmp/zqframe-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (char d : {'A', 'B', 'D'}) {
            std::filesystem::create_directories(root / std::string(1, d));
            m.dos().map_drive(d, root / std::string(1, d));
        }
        m.dos().map_drive('C', "/");
        std::filesystem::create_directories(root / "A" / "TOOLS");
        m.clock().use_virtual(pc98::DateTime{1995, 2, 1, 12, 0, 0});
    }

    void TearDown() override
    {
        pc98::set_machine(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The program started as A:\TOOLS\CALC.EXE unless told otherwise.
    void start(const std::vector<std::string>& env, const std::string& path = "A:\\TOOLS\\CALC.EXE")
    {
        m.dos().start_program(path, env);
    }

    // Host path of a DOS path on drives A, B or D.
    std::filesystem::path host(const std::string& dos_path) const
    {
        std::string rest = dos_path.substr(3);
        for (char& c : rest)
            if (c == '\\')
                c = '/';
        return root / std::string(1, dos_path[0]) / rest;
    }

    void write(const std::string& dos_path, const std::string& text)
    {
        std::filesystem::path p = host(dos_path);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // The frame's start-up up to the loaded files, without the screen.
    void load()
    {
        ZQa_iniz();
        ZQa_get_boot_dir();
        ZQa_get_def_dir();
        ZQa_get_tmp_dir();
        ZQa_get_def();
    }

    std::string time_now() const
    {
        pc98::DateTime t = m.clock().local_time();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        return buf;
    }
};

}  // namespace frame_test
