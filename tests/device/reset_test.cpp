// zq_reset_state lets a second run in the same process start afresh, whatever
// the first one left held.
#include "device_fixture.h"

namespace {

class Reset : public DeviceTest {
protected:
    // Take every save the layer offers on the machine of the run.
    void hold_everything()
    {
        zq_high_rezo_chk();
        ASSERT_NE(zq_txt_store(1, 1, 10, 10), 0);
        ASSERT_EQ(zq_gr_store(0, 0, 100, 100), 1);
        zq_stop_off();
        zq_int24();
        dos_puts("\x1b[>3h");
        zq_crt_mode25();
        zq_coursor_char_set();
        zq_gon();
        zq_line(0, 0, 30, 10, 3);
        zq_print(1, 1, "\x82");  // a lead byte left pending
        ASSERT_NE(zq_get_env("PATH"), nullptr);
        get_env_mem();
        ins_flag = 1;
    }
};

TEST_F(Reset, SecondRunStartsAfresh)
{
    m.write8(0, pc98::kBiosMachineFlags, 0x08);  // the first run on a high-resolution machine
    start({"PATH=C:\\BIN"}, "A:\\FIRST");
    hold_everything();

    pc98::Machine second;
    pc98::set_machine(&second);
    zq_reset_state();
    EXPECT_EQ(tvram_seg, 0xA000u);
    EXPECT_EQ(kanji_flg, 0u);
    EXPECT_EQ(four_plane_flg, 0);
    EXPECT_EQ(ins_flag, 0);
    EXPECT_STREQ(zq_env_char, "");
    EXPECT_STREQ(prog_path, "");

    // every save can be taken again and saves the second machine's state
    EXPECT_NE(zq_txt_store(1, 1, 10, 10), 0);
    EXPECT_EQ(zq_gr_store(0, 0, 100, 100), 1);
    const unsigned v23 = second.read16(0, 0x23 * 4 + 2);
    zq_stop_off();
    zq_stop_on();
    EXPECT_EQ(second.read16(0, 0x23 * 4 + 2), v23);
    const auto keys = second.dos().key_table();
    zq_coursor_char_set();
    zq_coursor_char_reset();
    EXPECT_EQ(second.dos().key_table(), keys);
    const std::size_t mark = second.dos().console_output().size();
    zq_crt_mode25();  // 25 rows on this machine: nothing to send
    zq_crt_mode_restore();
    EXPECT_EQ(second.dos().console_output().size(), mark);
    zq_print(1, 1, "A");
    EXPECT_EQ(second.video().text_vram()[0], 'A');
    pc98::set_machine(&m);
}

}  // namespace
