// The display panel as drawn into the graphics planes and the text screen.
#include "calc_fixture.h"

namespace calc_test {
namespace {

using Cell = std::array<std::uint8_t, 64>;

using Planes = std::array<std::vector<std::uint8_t>, 4>;

Planes planes_of(pc98::Machine& m)
{
    Planes p;
    for (int i = 0; i < 4; i++) p[i].assign(m.video().plane(m.video().displayed_bank(), i), m.video().plane(m.video().displayed_bank(), i) + 32000);
    return p;
}

// Pixels of colour ZQca[2] in the 16 x 32 cell of a big glyph at text cell (x, y).
Cell cell_ink(const Planes& planes, int x, int y)
{
    Cell c{};
    const int top = ZQd_gy_line * (y - 1) - 1;
    for (int r = 0; r < 32; r++)
        for (int i = 0; i < 16; i++)
            if (pixel(planes, 8 * (x - 1) + i, top + r) == ZQca[2])
                c[2 * r + i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return c;
}

Cell cell_ink(pc98::Machine& m, int x, int y) { return cell_ink(planes_of(m), x, y); }

// The union of glyphs named in a pattern: digits, "-" minus, "." point, "'" group mark.
Cell glyphs(const std::string& pattern)
{
    Cell c{};
    for (char ch : pattern) {
        int g = ch == '-' ? 16 : ch == '.' ? 17 : ch == '\'' ? 18 : ch - '0';
        for (int i = 0; i < 64; i++) c[i] |= ZQcal_font[g][i];
    }
    return c;
}

Cell glyph(int g)
{
    Cell c{};
    for (int i = 0; i < 64; i++) c[i] = ZQcal_font[g][i];
    return c;
}

std::string text_at(pc98::Machine& m, int x, int y, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += static_cast<char>(m.video().text_vram()[(y - 1) * 160 + (x - 1 + i) * 2]);
    return s;
}

struct PanelCase {
    const char* reg;
    std::array<const char*, 11> positions;  // glyphs of digit positions 0..10
    const char* after;                      // the register after the display: cut only without an exponent
    int err;
    const char* exponent;                   // small text at column lx+7, row ly+1
};

TEST(Display, ValueSignPointAndGroupMarks)
{
    const PanelCase cases[] = {
        {"0.", {"", "", "", "", "", "", "", "", "", "", "0."}, "0.", 0, ""},
        {"1234567.", {"", "", "", "", "1", "2'", "3", "4", "5'", "6", "7."}, "1234567.", 0, ""},
        {"123456.", {"", "", "", "", "", "1", "2", "3", "4'", "5", "6."}, "123456.", 0, ""},
        {"123.", {"", "", "", "", "", "", "", "", "1", "2", "3."}, "123.", 0, ""},
        {"-12.5", {"", "", "", "", "", "", "", "-", "1", "2.", "5"}, "-12.5", 0, ""},
        {"1234567890.", {"", "1", "2'", "3", "4", "5'", "6", "7", "8'", "9", "0."}, "1234567890.", 0, ""},
        {"0.0001234567", {"0.", "0", "0", "0", "1", "2", "3", "4", "5", "6", "7"}, "0.0001234567", 0, ""},
        {"0.00012345678", {"0.", "0", "0", "0", "1", "2", "3", "4", "5", "6", "7"}, "0.0001234567", 0, ""},
        {"1.23456789e+10", {"", "", "1.", "2", "3", "4", "5", "6", "7", "8", "9"}, "1.23456789e+10", 1, "+10"},
        {"-1.234567891e+10", {"", "-", "1.", "2", "3", "4", "5", "6", "7", "8", "9"}, "-1.234567891e+10", 1, "+10"},
        {"1e+20.", {"", "", "", "", "", "", "", "", "", "", "1"}, "1e+20.", 1, "+20."},
        {"3.333333333e-05", {"", "3.", "3", "3", "3", "3", "3", "3", "3", "3", "3"}, "3.333333333e-05", 1, "-05"},
        {"2060", {"", "", "", "", "", "", "", "2", "0'", "6", "0"}, "2060", 0, ""},
    };
    for (const PanelCase& c : cases) {
        Rig r;
        r.begin();
        std::strcpy(ZQcal_acc, c.reg);
        ZQcal_d_mode = 1;
        ZQcal_degit();
        EXPECT_STREQ(ZQcal_acc, c.after) << c.reg;
        EXPECT_EQ(ZQcal_err, c.err) << c.reg;
        for (int k = 0; k < 11; k++)
            EXPECT_EQ(cell_ink(r.m, lx + 4 + 2 * k, ly + 2), glyphs(c.positions[k])) << c.reg << " position " << k;
        EXPECT_EQ(cell_ink(r.m, lx + 5, ly) == glyph(25), c.err == 1) << c.reg;
        std::string exp = text_at(r.m, lx + 7, ly + 1, 4);
        EXPECT_EQ(exp.substr(0, std::strlen(c.exponent)), c.exponent) << c.reg;
        if (!*c.exponent) {
            EXPECT_EQ(exp, "    ") << c.reg;
        }
    }
}

TEST(Display, ShowsTheEntryOrTheAccumulator)
{
    Rig r;
    r.begin();
    std::strcpy(ZQcal_acc, "5.");
    std::strcpy(ZQcal_ent, "7.");
    ZQcal_d_mode = 0;
    ZQcal_degit();
    EXPECT_EQ(cell_ink(r.m, lx + 24, ly + 2), glyphs("7."));
    ZQcal_d_mode = 2;
    ZQcal_degit();  // the panel is repainted whole
    EXPECT_EQ(cell_ink(r.m, lx + 24, ly + 2), glyphs("5."));
}

TEST(Display, MemoryTextAndIndicator)
{
    const struct {
        const char* mem;
        bool indicator;
    } cases[] = {{"0.", false}, {"5.", true}, {"-12.5", true}, {"0.0", true}};
    for (const auto& c : cases) {
        Rig r;
        r.begin();
        std::strcpy(ZQcal_mem, c.mem);
        ZQcal_degit();
        int len = static_cast<int>(std::strlen(c.mem));
        EXPECT_EQ(text_at(r.m, lx + 39 - len, ly + 1, len), c.mem);
        EXPECT_EQ(text_at(r.m, lx + 39 - len - 1, ly + 1, 1), " ");
        EXPECT_EQ(cell_ink(r.m, lx + 19, ly) == glyph(24), c.indicator) << c.mem;
        EXPECT_EQ(cell_ink(r.m, lx + 19, ly) == Cell{}, !c.indicator) << c.mem;
    }
}

TEST(Display, OperatorIndicator)
{
    const struct {
        int ope;
        int glyph;
    } cases[] = {{21, 19}, {22, 20}, {23, 21}, {24, 22}, {25, -1}, {0, -1}};
    for (const auto& c : cases) {
        Rig r;
        r.begin();
        ZQcal_ope = c.ope;
        ZQcal_degit();
        EXPECT_EQ(cell_ink(r.m, lx + 23, ly), c.glyph < 0 ? Cell{} : glyph(c.glyph)) << c.ope;
    }
}

// Without the error state: the text is worth what it reads as.
TEST(Display, CharactersWithoutGlyphsShowTheErrorIndicator)
{
    for (const char* reg : {"-nan", "1.2.3", "12a."}) {
        Rig r;
        r.begin();
        std::strcpy(ZQcal_acc, reg);
        ZQcal_degit();
        EXPECT_EQ(ZQcal_err, 0) << reg;
        EXPECT_EQ(cell_ink(r.m, lx + 5, ly), glyph(25)) << reg;
        for (int k = 0; k < 11; k++) EXPECT_EQ(cell_ink(r.m, lx + 4 + 2 * k, ly + 2), Cell{}) << reg << " " << k;
    }
}

TEST(Display, NegativeRootShowsTheErrorIndicatorWithItsValue)
{
    Rig r;
    r.def_file({});
    EXPECT_EQ(r.run("0 - 9 = ~"), 0);
    const Snapshot& s = r.front.snap;
    EXPECT_EQ(s.err, 1);
    EXPECT_EQ(s.shown, "3.");
    EXPECT_EQ(cell_ink(s.planes, s.lx + 5, s.ly), glyph(25));
    EXPECT_EQ(cell_ink(s.planes, s.lx + 24, s.ly + 2), glyphs("3."));
}

// The error indicator, on the first picture and on every repaint while the
// error lasts: a zero divisor keeps the accumulator; a value in exponent form
// stays whole in its register and shows its exponent while that register is
// shown; an entry typed meanwhile keeps the indicator.
TEST(Display, ErrorStateShowsTheIndicatorOnEveryRepaint)
{
    const struct {
        const char* keys;
        const char* shown;     // the register on the display, whole
        const char* last;      // the glyphs of the last digit's place
        const char* exponent;  // small text at column lx+7, row ly+1
    } cases[] = {
        {"1 / 0 =", "1.", "1.", ""},
        {"12 / 0 =", "12.", "2.", ""},
        {"7 F9", "0.", "0.", ""},  // 1/(E-E)
        {"1 / 0 = = RIGHT", "1.", "1.", ""},
        {"0.0001 / 3 = =", "3.333333333e-05", "3", "-05"},
        {"0.0001 / 3 = RIGHT", "3.333333333e-05", "3", "-05"},
        {"9999999999 * 9999999999 = WAIT", "9.999999998e+19", "8", "+19"},
        {"0.0001 / 3 = 5", "5.", "5.", ""},
        {"9999999999 * 9999999999 M+ =", "9.999999998e+19", "8", "+19"},
    };
    for (const auto& c : cases) {
        Rig r;
        r.def_file({"zqcalc_F9 ZERO 1/(E-E)", "SAVER_TIME 1"});
        EXPECT_EQ(r.run(c.keys), 0) << c.keys;
        const Snapshot& s = r.front.snap;
        EXPECT_EQ(s.err, 1) << c.keys;
        EXPECT_EQ(s.shown, c.shown) << c.keys;
        EXPECT_EQ(cell_ink(s.planes, s.lx + 5, s.ly), glyph(25)) << c.keys;
        EXPECT_EQ(cell_ink(s.planes, s.lx + 24, s.ly + 2), glyphs(c.last)) << c.keys;
        std::string exp;
        for (int i = 0; i < 4; i++) exp += static_cast<char>(text_char(s.text, s.lx + 7 + i, s.ly + 1));
        EXPECT_EQ(exp, (c.exponent + std::string("    ")).substr(0, 4)) << c.keys;
    }
}

// CM clears every cell a memory text can reach: it may be as long as any
// register text (17 characters) and ends in column lx+38.
TEST(Display, MemoryTextClearedWhole)
{
    const struct {
        const char* keys;
        const char* mem;
    } cases[] = {
        {"9999999999 M+ 2345678912 M+ CM", "0."},
        {"9999999999 * 9999999999 M+ CE CM", "0."},
        {"0 - 9999999999 * 9999999999 M+ CE CM", "0."},  // 16 characters
    };
    for (const auto& c : cases) {
        Rig r;
        r.def_file({});
        EXPECT_EQ(r.run(c.keys), 0) << c.keys;
        const Snapshot& s = r.front.snap;
        EXPECT_EQ(s.mem, c.mem) << c.keys;
        std::string row;
        for (int x = s.lx + 22; x <= s.lx + 38; x++) row += static_cast<char>(text_char(s.text, x, s.ly + 1));
        EXPECT_EQ(row, std::string(15, ' ') + "0.") << c.keys;
    }
}

TEST(Display, RedrawnAfterTheIdleTimeWithRegistersUnchanged)
{
    Rig r;
    r.def_file({"SAVER_TIME 1"});
    EXPECT_EQ(r.run("5 M+ 2 + 3 = WAIT"), 0);
    const Snapshot& s = r.front.snap;
    EXPECT_EQ(s.shown, "5.");
    EXPECT_EQ(s.mem, "5.");
    EXPECT_EQ(s.ope, 25);
    EXPECT_EQ(s.dsw, 1);
    EXPECT_EQ(cell_ink(s.planes, s.lx + 24, s.ly + 2), glyphs("5."));
    EXPECT_EQ(cell_ink(s.planes, s.lx + 19, s.ly), glyph(24));
    EXPECT_EQ(pixel(s.planes, 133, 330), ZQca[1]);
    EXPECT_EQ(text_char(s.text, s.lx + 31, s.ly + 4), 'V');
    // The frame's set-up after the saver reprograms palette 15, which the
    // memory keys and the logo's script share; the redraw puts it back.
    const pc98::Rgb4 c = s.palette[static_cast<int>(ZQca[6])];
    EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), std::vector<int>({3, 6, 13}));
}

}  // namespace
}  // namespace calc_test
