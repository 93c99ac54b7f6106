// Text line modes, the cursor, the function-key line and the DOS key
// definitions of the cursor keys and function key 10.
#include <array>
#include <cstring>

#include "device_fixture.h"
#include "pc98/line_drivers.h"

namespace {

class Modes : public DeviceTest {
protected:
    void to_20_rows()
    {
        dos_puts("\x1b[>3h");
        ASSERT_EQ(m.video().text_rows(), 20);
    }
    std::string sent() { return m.dos().console_output().substr(output_mark); }
    void mark() { output_mark = m.dos().console_output().size(); }
    std::size_t output_mark = 0;
};

TEST_F(Modes, Force25RowsAndUndo)
{
    struct Case {
        const char* what;
        bool twenty;
        const char* on_set;
        const char* on_restore;
    };
    const Case cases[] = {
        {"already 25 rows", false, "", ""},
        {"20 rows", true, "\x1b[>3l", "\x1b[>3h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.twenty) to_20_rows();
        const int rows = m.video().text_rows();
        mark();
        zq_crt_mode25();
        EXPECT_EQ(sent(), c.on_set);
        EXPECT_EQ(m.video().text_rows(), 25);
        EXPECT_EQ(zq_crt_line(), 25);
        EXPECT_EQ(zq_gline(), 16);
        zq_crt_mode25();  // a second call keeps the first saved mode
        mark();
        zq_crt_mode_restore();
        EXPECT_EQ(sent(), c.on_restore);
        EXPECT_EQ(m.video().text_rows(), rows);
        mark();
        zq_crt_mode_restore();  // nothing held: nothing sent
        EXPECT_EQ(sent(), "");
    }
}

TEST_F(Modes, RowCounts)
{
    EXPECT_EQ(zq_crt_line(), 25);
    to_20_rows();
    EXPECT_EQ(zq_crt_line(), 20);
    EXPECT_EQ(zq_gline(), 20);
}

TEST_F(Modes, HighResolutionMachine)
{
    m.write8(0, pc98::kBiosMachineFlags, 0x08);
    ASSERT_EQ(zq_high_rezo_chk(), 1);
    EXPECT_EQ(tvram_seg, 0xE000u);
    EXPECT_EQ(attrib_seg, 0xE200u);
    EXPECT_EQ(zq_crt_line(), 31);
    EXPECT_EQ(zq_get_high_rezo_line(), 31);

    zq_crt_mode25();  // the CRT mode is set to 00h, whatever it was
    EXPECT_EQ(m.crt_bios().mode(), 0x00);
    EXPECT_EQ(zq_crt_line(), 25);
    EXPECT_EQ(zq_get_save_mode() & 0x10, 0x10);
    zq_crt_mode_restore();
    EXPECT_EQ(m.crt_bios().mode(), 0x10);
    EXPECT_EQ(zq_crt_line(), 31);

    zq_change_save_mode(0x1234);
    EXPECT_EQ(zq_get_save_mode(), 0x34);

    m.write8(0, pc98::kBiosMachineFlags, 0x00);
    EXPECT_EQ(zq_high_rezo_chk(), 0);
    EXPECT_EQ(tvram_seg, 0xA000u);
}

TEST_F(Modes, CursorPositionAndDisplay)
{
    struct Case {
        int x, y;
        int row, col;  // console bytes
        unsigned csr;   // zq_get_csr: row * 256 + column
    };
    const Case cases[] = {{0, 0, 0, 0, 0x0101}, {1, 1, 0, 0, 0x0101}, {5, 3, 2, 4, 0x0305}, {80, 25, 24, 79, 0x1950}};
    for (const Case& c : cases) {
        zq_gotoxy(c.x, c.y);
        EXPECT_EQ(m.read8(0x0060, 0x0110), c.row);
        EXPECT_EQ(m.read8(0x0060, 0x011C), c.col);
        EXPECT_EQ(m.video().cursor().cell, c.row * 80 + c.col);
        EXPECT_EQ(zq_get_csr(), c.csr);
        EXPECT_TRUE(m.interrupt_flag());
    }
    EXPECT_EQ(zq_coursor_onoff(0), 0);
    EXPECT_FALSE(m.video().cursor().shown);
    EXPECT_EQ(zq_coursor_onoff(1), 0);
    EXPECT_TRUE(m.video().cursor().shown);

    ins_flag = 0;
    cursor_type();
    EXPECT_EQ(m.video().cursor().top_line, 0);
    EXPECT_EQ(m.video().cursor().bottom_line, 15);
    ins_flag = 1;
    cursor_type();
    EXPECT_EQ(m.video().cursor().top_line, 13);
    EXPECT_EQ(m.video().cursor().bottom_line, 15);
}

TEST_F(Modes, FunctionKeyLine)
{
    mark();
    zq_fkey_25(0);
    EXPECT_FALSE(m.dos().function_key_line_shown());
    zq_fkey_25(1);
    EXPECT_TRUE(m.dos().function_key_line_shown());
    EXPECT_EQ(sent(), "\x1b[>1h\x1b[>1l");

    // zq_disp ends the caller's string with "$" for DOS and leaves it so
    char text[] = "Hit any key.";
    mark();
    zq_disp(text);
    EXPECT_EQ(sent(), "Hit any key.");
    EXPECT_EQ(std::string(text, sizeof text), "Hit any key.$");
}

class KeyDefs : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // a table that differs from everything zq_coursor_char_set writes
        std::array<unsigned char, 788> table;
        for (int i = 0; i < 788; i++) table[i] = static_cast<unsigned char>(0x30 + i % 61);
        zq_keydef_set(0x00FF, table.data());
        before = m.dos().key_table();
        ASSERT_EQ(std::memcmp(before.data(), table.data(), 788), 0);
    }
    std::vector<unsigned char> key(unsigned k)
    {
        std::vector<unsigned char> b(static_cast<std::size_t>(zq_keydef_size(k)));
        zq_keydef_get(k, b.data());
        return b;
    }
    std::array<std::uint8_t, 788> before;
};

TEST_F(KeyDefs, Sizes)
{
    struct Case {
        unsigned key;
        int size;
    };
    for (const Case& c : {Case{0xFF, 788}, Case{0x01, 16}, Case{0x0A, 16}, Case{0x14, 16}, Case{0x15, 6}, Case{0x19, 6},
                          Case{0x1F, 6}, Case{0x20, 16}, Case{0x38, 16}})
        EXPECT_EQ(zq_keydef_size(c.key), c.size) << c.key;
}

TEST_F(KeyDefs, CursorKeysAndF10SavedReplacedRestored)
{
    struct Def {
        unsigned key;
        std::vector<unsigned char> during;
    };
    const Def defs[] = {
        {0x19, {0x0B, 0, 0, 0, 0, 0}},
        {0x1A, {0x08, 0, 0, 0, 0, 0}},
        {0x1B, {0x0C, 0, 0, 0, 0, 0}},
        {0x1C, {0x0A, 0, 0, 0, 0, 0}},
        {0x0A, std::vector<unsigned char>(16, 0)},
    };
    std::vector<std::vector<unsigned char>> orig;
    for (const Def& d : defs) orig.push_back(key(d.key));
    const std::vector<unsigned char> other = key(0x01);

    zq_coursor_char_set();
    for (const Def& d : defs) EXPECT_EQ(key(d.key), d.during) << d.key;
    EXPECT_EQ(key(0x01), other);

    zq_coursor_char_set();  // a second set keeps the definitions from before the first
    zq_coursor_char_reset();
    for (std::size_t i = 0; i < orig.size(); i++) EXPECT_EQ(key(defs[i].key), orig[i]) << defs[i].key;
    EXPECT_EQ(m.dos().key_table(), before);  // byte for byte

    // a reset without a set writes nothing
    const unsigned char one[6] = {0x41, 0, 0, 0, 0, 0};
    zq_keydef_set(0x19, one);
    const auto now = m.dos().key_table();
    zq_coursor_char_reset();
    EXPECT_EQ(m.dos().key_table(), now);
}

}  // namespace

namespace {

class LineDrivers : public Modes {};

TEST_F(LineDrivers, RowCountsThroughTheC0A3Driver)
{
    struct Case {
        bool extended, as_is;
        std::uint8_t dos_line_mode;  // 0060:0113h
        int rows;
    };
    const Case cases[] = {
        {true, false, 1, 30}, {true, false, 0, 24}, {true, true, 1, 29}, {true, true, 0, 23}, {false, false, 1, 25}, {false, true, 0, 20},
    };
    for (const Case& c : cases) {
        pc98::C0A3Driver drv;
        drv.extended = c.extended;
        drv.counts_as_is = c.as_is;
        pc98::Machine mach;
        pc98::set_machine(&mach);
        mach.install_resident(0x18, pc98::c0a3_driver(drv));
        mach.write8(0x0060, 0x0113, c.dos_line_mode);
        EXPECT_EQ(zq_crt_line(), c.rows) << c.extended << c.as_is << int(c.dos_line_mode);
        pc98::set_machine(&m);
    }
}

TEST_F(LineDrivers, C0A3DriverForcedTo25AndBack)
{
    pc98::C0A3Driver drv;
    m.install_resident(0x18, pc98::c0a3_driver(drv));
    mark();
    ASSERT_EQ(zq_crt_line(), 30);
    zq_crt_mode25();
    EXPECT_TRUE(drv.remembered);  // FF01h
    EXPECT_EQ(drv.mode_sets, 1);
    EXPECT_EQ(drv.last_mode_set, (zq_get_save_mode() & 0xCE));
    EXPECT_EQ(zq_get_save_mode() & 0x50, 0x50);  // the driver's answer was saved
    EXPECT_EQ(zq_crt_line(), 25);
    zq_crt_mode_restore();
    EXPECT_FALSE(drv.remembered);  // FF02h
    EXPECT_EQ(zq_crt_line(), 30);
    EXPECT_EQ(sent(), "");  // no console sequences with a driver

    // already 25 rows: the mode is saved, nothing else happens
    drv.extended = false;
    zq_crt_mode25();
    EXPECT_FALSE(drv.remembered);
    EXPECT_EQ(drv.mode_sets, 1);
    zq_crt_mode_restore();
    EXPECT_EQ(zq_crt_line(), 25);
}

TEST_F(LineDrivers, The5454Driver)
{
    pc98::Driver5454 drv;
    m.install_resident(0x18, pc98::driver_5454(drv));
    mark();
    EXPECT_EQ(zq_crt_line(), 30);
    zq_crt_mode25();
    EXPECT_EQ(zq_crt_line(), 25);
    EXPECT_TRUE(drv.remembered);
    zq_crt_mode_restore();
    EXPECT_EQ(zq_crt_line(), 30);
    EXPECT_EQ(sent(), "");

    // the plain BIOS mode in 20 rows is set to 25 rows as well
    to_20_rows();
    zq_crt_mode25();
    EXPECT_EQ(m.video().text_rows(), 25);
    zq_crt_mode_restore();
}

TEST_F(LineDrivers, C0A3IsAskedFirst)
{
    pc98::Driver5454 d5454;
    pc98::C0A3Driver dc0a3;
    d5454.rows = 40;
    m.install_resident(0x18, pc98::driver_5454(d5454));
    m.install_resident(0x18, pc98::c0a3_driver(dc0a3));
    EXPECT_EQ(zq_crt_line(), 30);
    zq_crt_mode25();
    EXPECT_FALSE(d5454.remembered);
    EXPECT_TRUE(dc0a3.remembered);
    zq_crt_mode_restore();
}

}  // namespace
