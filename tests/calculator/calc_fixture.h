// A fresh machine for each calculator test: drive A: a temporary directory
// that may hold the program's definition file, virtual time, all three layers
// reset, and a frontend that types a key script one key per wait and takes a
// snapshot once the script is used up, before it types ESC.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/zqcal_data.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "pc98/machine.h"
#include "tests/support/planes.h"

namespace calc_test {

// A script token that types nothing, wipes the screen as a screen saver
// would, and lets 70 seconds pass.
inline constexpr std::uint16_t kWait = 0xFFFF;

// Key codes of the tokens of a script: names of keys, or characters typed
// one by one ("12" types 1 and 2).
inline std::vector<std::uint16_t> key_codes(const std::string& script)
{
    static const struct {
        const char* name;
        std::uint16_t code;
    } named[] = {
        {"AC", 0x3E00},   {"CE", 0x3F00},    {"RM", 0x3800},   {"CM", 0x3900},  {"M+", 0x3600},
        {"M-", 0x3700},   {"UP", 0x3A00},    {"DOWN", 0x3D00}, {"LEFT", 0x3B00}, {"RIGHT", 0x3C00},
        {"RET", 0x000D},  {"BS", 0x0008},    {"TAB", 0x0009},   {"ESC", 0x001B},  {"WAIT", kWait},   {"F1", 0x6200},   {"F2", 0x6300},  {"F3", 0x6400},
        {"F4", 0x6500},   {"F5", 0x6600},    {"F6", 0x6700},   {"F7", 0x6800},  {"F8", 0x6900},
        {"F9", 0x6A00},   {"F10", 0x6B00},
    };
    std::vector<std::uint16_t> out;
    std::istringstream in(script);
    std::string tok;
    while (in >> tok) {
        bool found = false;
        for (const auto& n : named)
            if (tok == n.name) {
                out.push_back(n.code);
                found = true;
            }
        if (!found)
            for (unsigned char c : tok) out.push_back(c);
    }
    return out;
}

// What the calculator showed and held when it waited after the last key.
struct Snapshot {
    std::string ent, acc, bak, mem, shown;
    int tax = 0, ope = 0, d_mode = 0, err = 0, lx = 0, ly = 0, dsw = 0;
    std::array<std::vector<std::uint8_t>, 4> planes;
    std::vector<std::uint8_t> text, attr;
    std::array<pc98::Rgb4, 16> palette{};
};

class ScriptFrontend : public pc98::Host {
public:
    std::deque<std::uint16_t> keys;
    Snapshot snap;
    bool taken = false;
    int extra_waits = 0;  // waits that found no script left (ESC is typed at the first)

    void idle(pc98::Machine& m, pc98::Micros) override
    {
        m.clock().advance(20000);
        if (m.keyboard().pending() != 0) return;
        if (!keys.empty()) {
            if (keys.front() == kWait) {
                zq_gboxf(0, 0, 639, 399, 0);
                zq_cls_box(1, 1, 80, 25);
                m.clock().advance(70 * 1000000LL);
            } else {
                m.keyboard().push_key(keys.front());
            }
            keys.pop_front();
            return;
        }
        if (!taken) {
            take(m);
            taken = true;
        }
        extra_waits++;
        m.keyboard().push_key(0x001B);
    }

    void take(pc98::Machine& m)
    {
        snap.ent = ZQcal_ent;
        snap.acc = ZQcal_acc;
        snap.bak = ZQcal_bak;
        snap.mem = ZQcal_mem;
        snap.shown = ZQcal_d_mode ? ZQcal_acc : ZQcal_ent;
        snap.tax = ZQcal_tax;
        snap.ope = ZQcal_ope;
        snap.d_mode = ZQcal_d_mode;
        snap.err = ZQcal_err;
        snap.lx = lx;
        snap.ly = ly;
        snap.dsw = ZQcal_dsw;
        for (int p = 0; p < 4; p++) {
            const std::uint8_t* b = m.video().plane(m.video().displayed_bank(), p);
            snap.planes[p].assign(b, b + 32000);
        }
        snap.text.assign(m.video().text_vram(), m.video().text_vram() + 4000);
        snap.attr.assign(m.video().attribute_vram(), m.video().attribute_vram() + 4000);
        for (int i = 0; i < 16; i++) snap.palette[i] = m.video().analog_palette(i);
    }
};

// Palette number of a pixel in a snapshot's planes or in the bank on show.
using zq_test::pixel;

// The character byte of text cell (x, y), counted from 1.
inline int text_char(const std::vector<std::uint8_t>& text, int x, int y) { return text[(y - 1) * 160 + (x - 1) * 2]; }

// One machine with a started program; each run of a table case gets its own.
class Rig {
public:
    pc98::Machine m;
    ScriptFrontend front;
    std::filesystem::path root;

    Rig()
    {
        pc98::set_machine(&m);
        zq_reset_state();
        ZQa_reset_state();
        ZQcal_reset_state();
        char tmpl[] = "/tmp/zqcalc-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) ADD_FAILURE() << "no temporary directory";
        root = tmpl;
        m.dos().map_drive('A', root);
        m.clock().use_virtual(pc98::DateTime{1995, 2, 1, 12, 0, 0});
    }

    ~Rig()
    {
        // The machine answered everything the program asked of it
        // (ZQ_TRACE=ports,int names what it did not).
        EXPECT_EQ(m.unanswered().calls, 0) << "interrupt functions nobody answered";
        EXPECT_EQ(m.unanswered().ports, 0) << "port accesses nobody answered";
        m.set_host(nullptr);
        pc98::set_machine(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // The program's own definition file A:\zqcalc.def, lines joined with CR LF.
    void def_file(const std::vector<std::string>& lines)
    {
        std::ofstream f(root / "zqcalc.def", std::ios::binary);
        for (const std::string& l : lines) f << l << "\r\n";
    }

    // Runs the program with the given arguments on the key script; the
    // snapshot is taken at the wait after the last key. Returns the program's result.
    int run(const std::string& script, std::vector<std::string> args = {})
    {
        m.dos().start_program("A:\\zqcalc", {});
        for (std::uint16_t k : key_codes(script)) front.keys.push_back(k);
        m.set_host(&front);
        args.insert(args.begin(), "A:\\zqcalc");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return zqcalc_main(static_cast<int>(args.size()), argv.data());
    }

    // The calculator's start-up without the main loop: frame begun, table
    // built, definition keys read, window not yet drawn.
    void begin(std::vector<std::string> args = {})
    {
        m.dos().start_program("A:\\zqcalc", {});
        args.insert(args.begin(), "A:\\zqcalc");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ZQd_vtext = 2;
        ZQd_30n = 1;
        ZQd_cmode = 0;
        ZQcal_arg(static_cast<int>(args.size()), argv.data());
        ZQa_begin(static_cast<int>(args.size()), argv.data());
        ZQd_sys[ZQS_KEY_PREFIX] = 1;
        ZQd_sys[ZQS_SAVER_KIND] = 1;
        ZQcal_iniz();
        ZQcal_def_set();
        ZQa_free_def();
    }
};

}  // namespace calc_test
