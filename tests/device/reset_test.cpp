// zq_reset_state lets a second run in the same process start afresh, whatever
// the first one left held.
#include <cstring>

#include "device_fixture.h"

namespace {

// The bytes of every variable the layer's modules share, in list order.
std::vector<unsigned char> shared_data()
{
    std::vector<unsigned char> bytes;
    const auto add = [&bytes](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
#define ADD(type, name, extent, ...) add(&name, sizeof name);
    ZQ_SHARED_DATA(ADD)
#undef ADD
    return bytes;
}

// As the program starts: the start values are constant, so they are in place
// before this dynamic initialisation runs, and before any test.
const std::vector<unsigned char> kStartData = shared_data();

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
    ASSERT_NE(shared_data(), kStartData);
    zq_reset_state();
    EXPECT_EQ(shared_data(), kStartData);  // every shared variable as at the start

    // every save can be taken again and saves the second machine's state
    EXPECT_NE(zq_txt_store(1, 1, 10, 10), 0);
    EXPECT_EQ(zq_gr_store(0, 0, 100, 100), 1);
    const unsigned v23 = second.read16(0, 0x23 * 4 + 2);
    zq_stop_off();
    EXPECT_EQ(second.read16(0, 0x23 * 4 + 2), second.dos().data_segment());  // the handler put in
    zq_stop_on();
    EXPECT_EQ(second.read16(0, 0x23 * 4 + 2), v23);
    const auto keys = second.dos().key_table();
    zq_coursor_char_set();
    EXPECT_NE(second.dos().key_table(), keys);  // the run's definitions put in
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
