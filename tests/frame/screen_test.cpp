// Taking the screen over and giving it back, the palette, the function-key
// table, and the whole start and end of a run with and without saver cycles.
#include <array>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace frame_test {
namespace {

// A resident line driver of the kind that answers int 18h AX=1800h with
// BX=5454h and reports its row count through AX=1806h.
void install_line_driver(pc98::Machine& m, int rows)
{
    m.install_resident(0x18, [rows](pc98::Machine&, pc98::Regs& r) {
        if (r.ax == 0x1800 && r.bx == 0x5454) {
            r.ax = 0x5454;
            return true;
        }
        if (r.ax == 0x1806) {
            r.set_al(static_cast<std::uint8_t>(rows));
            return true;
        }
        return r.ah() == 0x18;
    });
}

TEST_F(FrameTest, TextRowsFitTheGraphicsRows)
{
    struct Case {
        int raster, rows, mode30, graphics;
        int tline, graphics_after, vtext_after;
    };
    const Case cases[] = {
        {13, 30, 1, 1, 30, 1, 2}, {13, 31, 1, 1, 30, 1, 2}, {16, 30, 1, 1, 25, 1, 2},
        {16, 30, 1, 0, 30, 0, 2},  // without graphics nothing limits the rows
        {16, 30, 2, 1, 30, 0, 0},  // more than 25 rows: no graphics for the run
        {16, 25, 2, 1, 25, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.raster << " x " << c.rows << " mode " << c.mode30);
        pc98::Machine fresh;
        pc98::set_machine(&fresh);
        zq_reset_state();
        ZQa_reset_state();
        install_line_driver(fresh, c.rows);
        fresh.write8(0, pc98::kBiosRasterLines, static_cast<std::uint8_t>(c.raster - 1));
        ZQd_30n = static_cast<signed char>(c.mode30);
        ZQd_vtext = 2;
        ZQd_cmode = 0;
        ZQd_sys[ZQS_GRAPHICS] = static_cast<signed char>(c.graphics);
        ZQa_set_crt(0);
        EXPECT_EQ(ZQd_gy_line, c.raster);
        EXPECT_EQ(ZQd_tline, c.tline);
        EXPECT_EQ(ZQd_sys[ZQS_GRAPHICS], c.graphics_after);
        EXPECT_EQ(ZQd_vtext, c.vtext_after);
        ZQa_reset_crt(0);
    }
    pc98::set_machine(&m);
}

TEST_F(FrameTest, PaletteOfTheFrameColours)
{
    using Rgb = std::array<int, 3>;
    struct Case {
        int graphics, nt, same_number;  // same_number: index 24 set to palette 1
        std::vector<std::pair<int, Rgb>> entries;
    };
    const Case cases[] = {
        {1, 0, 0, {{0, {6, 6, 6}}, {1, {3, 3, 3}}, {2, {11, 11, 11}}, {3, {0, 14, 14}}, {12, {15, 8, 8}}, {13, {0, 15, 0}}, {14, {0, 0, 0}}, {15, {11, 11, 0}}}},
        {1, 1, 0, {{0, {6, 6, 6}}, {1, {8, 8, 0}}, {2, {0, 0, 8}}, {3, {0, 8, 8}}, {12, {0, 8, 8}}, {13, {8, 0, 8}}, {14, {8, 8, 8}}, {15, {8, 8, 8}}}},
        {2, 0, 0, {{0, {1, 2, 3}}, {1, {3, 3, 3}}}},  // graphics forced on: the background is left alone
        {1, 0, 1, {{1, {0, 0, 0}}}},                 // the later row wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "graphics " << c.graphics << " nt " << c.nt << " same " << c.same_number);
        zq_gon();  // the palette registers take analog levels in the 16-colour mode
        zq_pal_set(0, 1, 2, 3);
        ZQa_iniz();
        ZQd_sys[ZQS_BACK_COLOR_R] = ZQd_sys[ZQS_BACK_COLOR_G] = ZQd_sys[ZQS_BACK_COLOR_B] = 6;
        ZQd_sys[ZQS_GRAPHICS] = static_cast<signed char>(c.graphics);
        ZQd_sys[ZQS_NT] = static_cast<signed char>(c.nt);
        if (c.same_number)
            ZQd_sys[ZQS_PAL_BLACK] = 1;
        ZQa_set_palette();
        for (const auto& [entry, rgb] : c.entries) {
            const pc98::Rgb4 p = m.video().analog_palette(entry);
            EXPECT_EQ((Rgb{p.r, p.g, p.b}), rgb) << "entry " << entry;
        }
    }
}

// Sends a console string through DOS, as a program before us would.
void console(pc98::Machine& m, const std::string& s)
{
    const std::uint16_t seg = m.dos().data_segment();
    const std::uint16_t off = 0xF000;
    for (std::size_t i = 0; i < s.size(); i++)
        m.write8(seg, static_cast<std::uint16_t>(off + i), static_cast<std::uint8_t>(s[i]));
    m.write8(seg, static_cast<std::uint16_t>(off + s.size()), '$');
    pc98::Regs r;
    r.ax = 0x0900;
    r.ds = seg;
    r.dx = off;
    m.intr(0x21, r);
}

// Everything of the machine that a run takes over and must give back.
struct Snapshot {
    std::array<std::uint8_t, 788> table{};
    std::vector<std::uint8_t> five;  // cursor up, left, right, down, F10
    std::uint8_t crt_mode = 0, console_lines = 0;
    int rows = 0;
    bool cursor_shown = false, key_line = false, break_checking = false;
    std::uint16_t int23[2] = {}, int06[2] = {};
    bool graphics_on = false, analog = false;
    int shown_bank = 0, drawn_bank = 0;
    std::vector<int> palette;

    static Snapshot take(pc98::Machine& m)
    {
        Snapshot s;
        s.table = m.dos().key_table();
        for (unsigned key : {0x19u, 0x1Au, 0x1Bu, 0x1Cu, 0x0Au}) {
            unsigned char buf[16] = {};
            zq_keydef_get(key, buf);
            s.five.insert(s.five.end(), buf, buf + zq_keydef_size(key));
        }
        s.crt_mode = m.crt_bios().mode();
        s.rows = m.video().text_rows();
        s.console_lines = m.read8(pc98::kDosDataSegment, pc98::kConsoleLineMode);
        s.cursor_shown = m.video().cursor().shown;
        s.key_line = m.dos().function_key_line_shown();
        s.break_checking = m.dos().break_checking();
        s.int23[0] = m.read16(0, 0x23 * 4);
        s.int23[1] = m.read16(0, 0x23 * 4 + 2);
        s.int06[0] = m.read16(0, 0x06 * 4);
        s.int06[1] = m.read16(0, 0x06 * 4 + 2);
        s.graphics_on = m.video().graphics_on();
        s.analog = m.video().analog_mode();
        s.shown_bank = m.video().displayed_bank();
        s.drawn_bank = m.video().drawn_bank();
        for (int i = 0; i < 16; i++) {
            const pc98::Rgb4 p = m.video().analog_palette(i);
            s.palette.insert(s.palette.end(), {p.r, p.g, p.b});
        }
        for (int i = 0; i < 8; i++)
            s.palette.push_back(m.video().digital_palette(i));
        return s;
    }
};

void expect_same(const Snapshot& a, const Snapshot& b)
{
    EXPECT_EQ(a.table, b.table) << "function-key table";
    EXPECT_EQ(a.five, b.five) << "cursor keys and F10";
    EXPECT_EQ(a.crt_mode, b.crt_mode) << "CRT mode";
    EXPECT_EQ(a.rows, b.rows) << "text rows";
    EXPECT_EQ(a.console_lines, b.console_lines) << "console line mode";
    EXPECT_EQ(a.cursor_shown, b.cursor_shown) << "cursor";
    EXPECT_EQ(a.key_line, b.key_line) << "function-key line";
    EXPECT_EQ(a.int23[0], b.int23[0]) << "int 23h";
    EXPECT_EQ(a.int23[1], b.int23[1]) << "int 23h";
    EXPECT_EQ(a.int06[0], b.int06[0]) << "int 06h";
    EXPECT_EQ(a.int06[1], b.int06[1]) << "int 06h";
    EXPECT_EQ(a.graphics_on, b.graphics_on) << "graphics display";
    EXPECT_EQ(a.analog, b.analog) << "palette mode";
    EXPECT_EQ(a.shown_bank, b.shown_bank) << "displayed bank";
    EXPECT_EQ(a.drawn_bank, b.drawn_bank) << "drawn bank";
    EXPECT_EQ(a.palette, b.palette) << "palette";
}

enum class Saver { none, own, external };

struct RunCase {
    const char* what;
    int cmode, mode30, vtext;
    bool twenty_rows;  // started in the 20-row mode
    Saver saver;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

class RoundTrip : public FrameTest, public ::testing::WithParamInterface<RunCase> {};

int g_redraws;
int redraw()
{
    g_redraws++;
    return 0;
}

TEST_P(RoundTrip, EverythingTakenOverIsGivenBack)
{
    const RunCase& c = GetParam();
    std::vector<std::string> lines;
    if (c.saver != Saver::none)
        lines.push_back("SAVER_TIME 1");
    if (c.saver == Saver::external)
        lines.push_back("SAVER_PRO STARS");
    write("A:\\TOOLS\\ZQ.def", def_text(lines));
    start({});
    int saver_runs = 0;
    m.dos().set_exec_runner([&](const std::filesystem::path&, const std::vector<std::string>&) {
        saver_runs++;
        return 0;
    });

    // A program before us left its own marks on the machine.
    const unsigned char up[6] = {0x1E, 0, 0, 0, 0, 0};
    const unsigned char f10[16] = {'E', 'X', 'I', 'T', '\r'};
    const unsigned char f1[16] = {'D', 'I', 'R', '\r'};
    zq_keydef_set(0x19, up);
    zq_keydef_set(0x0A, f10);
    zq_keydef_set(0x01, f1);
    if (c.twenty_rows)
        console(m, "\x1b[>3h");
    std::string text = "left by the shell";
    zq_print(1, 3, text.c_str());
    const Snapshot before = Snapshot::take(m);
    if (c.twenty_rows) {
        ASSERT_EQ(before.rows, 20);
    }

    ZQd_cmode = static_cast<signed char>(c.cmode);
    ZQd_30n = static_cast<signed char>(c.mode30);
    ZQd_vtext = static_cast<signed char>(c.vtext);
    std::string a0 = "CALC";
    char* argv[] = {a0.data()};
    EXPECT_EQ(ZQa_begin(1, argv), 0);

    // the run has the machine
    const Snapshot during = Snapshot::take(m);
    EXPECT_FALSE(during.cursor_shown);
    EXPECT_FALSE(during.key_line);
    EXPECT_TRUE(during.graphics_on);
    EXPECT_EQ(during.rows, c.mode30 == 0 ? 25 : before.rows);
    EXPECT_NE(during.int23[0] | (during.int23[1] << 16), before.int23[0] | (before.int23[1] << 16));
    for (unsigned key = 1; key <= 56; key++) {
        unsigned char buf[16];
        zq_keydef_get(key, buf);
        const std::vector<unsigned char> got(buf, buf + zq_keydef_size(key));
        std::vector<unsigned char> want(got.size(), 0);
        want[0] = 1;
        EXPECT_EQ(got, want) << "key " << key;
    }
    const std::uint8_t* tv = m.video().text_vram();
    EXPECT_EQ(tv[2 * 160] == 'l', c.cmode == 0) << "text kept only without clearing";

    ZQd_sys[ZQS_KEY_PREFIX] = 1;
    ZQa_free_def();
    ZQa_cls_prg = redraw;
    g_redraws = 0;
    ScriptFrontend fe(kSecond);
    fe.key_at(m.clock().now() + 150 * kSecond, 0x001B);
    m.set_host(&fe);
    EXPECT_EQ(ZQa_get_keys(0, 1), 0x001Bu);
    m.set_host(nullptr);
    const int cycles = c.saver == Saver::none ? 0 : 2;
    EXPECT_EQ(g_redraws, c.saver == Saver::external ? 2 * cycles : cycles);
    EXPECT_EQ(saver_runs, c.saver == Saver::external ? cycles : 0);

    ZQa_close();
    const Snapshot after = Snapshot::take(m);
    expect_same(after, before);
    EXPECT_FALSE(after.break_checking) << "DOS break checking stays off";
    const pc98::CursorState cur = m.video().cursor();
    EXPECT_EQ(cur.cell, 0) << "cursor homed";
}

INSTANTIATE_TEST_SUITE_P(
    Frame, RoundTrip,
    ::testing::Values(RunCase{"calculator", 0, 1, 2, false, Saver::none},
                      RunCase{"calculator_own_saver", 0, 1, 2, false, Saver::own},
                      RunCase{"calculator_external_saver", 0, 1, 2, false, Saver::external},
                      RunCase{"forced_25_rows", 1, 0, 0, true, Saver::none},
                      RunCase{"forced_25_rows_own_saver", 1, 0, 0, true, Saver::own},
                      RunCase{"forced_25_rows_external_saver", 1, 0, 0, true, Saver::external},
                      RunCase{"page_0_kept_rows", 1, 1, 3, true, Saver::own}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.what); });

TEST_F(FrameTest, AddInLeavesCursorKeyLineAndPaletteToItsCaller)
{
    start({});
    const Snapshot before = Snapshot::take(m);
    std::string a0 = "CALC", a1 = "/@";
    char* argv[] = {a0.data(), a1.data()};
    ZQd_cmode = 0;
    ZQd_30n = 1;
    ZQd_vtext = 2;
    EXPECT_EQ(ZQa_begin(2, argv), 0);
    EXPECT_EQ(ZQd_sys[ZQS_ADDIN], 1);
    ZQa_close();

    const Snapshot after = Snapshot::take(m);
    EXPECT_FALSE(after.cursor_shown);
    EXPECT_FALSE(after.key_line);
    EXPECT_TRUE(after.analog);  // no return to the digital mode
    EXPECT_FALSE(after.graphics_on);
    EXPECT_EQ(after.table, before.table);
    EXPECT_EQ(after.five, before.five);
    EXPECT_EQ(after.int23[0], before.int23[0]);
    EXPECT_EQ(after.int23[1], before.int23[1]);
}

TEST_F(FrameTest, BeginCopiesScreenFlagsAndForcesGraphicsForTheProgram)
{
    write("A:\\TOOLS\\ZQ.def", def_text({"G-"}));
    start({});
    ZQd_cmode = 0;
    ZQd_30n = 1;
    ZQd_vtext = 2;
    std::string a0 = "CALC", a1 = "FILE";
    char* argv[] = {a0.data(), a1.data()};
    EXPECT_EQ(ZQa_begin(2, argv), 1);
    EXPECT_EQ(ZQd_sys[ZQS_GRAPHICS], 2);  // set off, on because the program draws
    EXPECT_EQ(ZQd_sys[ZQS_CMODE], 0);
    EXPECT_EQ(ZQd_sys[ZQS_VTEXT], 2);
    EXPECT_EQ(ZQd_sys[ZQS_30N], 1);
    EXPECT_EQ(ZQd_sys[ZQS_GY_LINE], 16);
    EXPECT_EQ(ZQd_sys[ZQS_TLINE], 25);
    EXPECT_EQ(m.video().displayed_bank(), 1);
    EXPECT_EQ(m.video().drawn_bank(), 1);
    ZQa_close();
    EXPECT_EQ(m.video().displayed_bank(), 0);  // an add-in-free exit returns to page 0
}

}  // namespace
}  // namespace frame_test
