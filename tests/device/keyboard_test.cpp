// Keyboard polling, type-ahead, break keys and the critical-error handler.
#include "device_fixture.h"

namespace {

class Keys : public DeviceTest {
protected:
    std::pair<unsigned, unsigned> vector(int v)  // (segment, offset)
    {
        return {m.read16(0, static_cast<std::uint16_t>(v * 4 + 2)), m.read16(0, static_cast<std::uint16_t>(v * 4))};
    }
};

TEST_F(Keys, PollWithoutWaiting)
{
    EXPECT_EQ(zq_get_key(), 0u);
    for (std::uint16_t code : {0x3600, 0x1C0D, 0x001B, 0x6B00, 0x3420}) ASSERT_TRUE(m.keyboard().push_key(code));
    for (unsigned code : {0x3600u, 0x1C0Du, 0x001Bu, 0x6B00u, 0x3420u}) EXPECT_EQ(zq_get_key(), code);
    EXPECT_EQ(zq_get_key(), 0u);

    m.keyboard().set_shift_state(pc98::shift::kShift | pc98::shift::kCtrl);
    EXPECT_EQ(zq_ksens(), 0x11);
    m.keyboard().set_shift_state(0);
    EXPECT_EQ(zq_ksens(), 0);
}

TEST_F(Keys, TypeAheadThrownAway)
{
    for (std::uint16_t code : {0x1E61, 0x3062, 0x2E63}) m.keyboard().push_key(code);
    zq_key_clr_h();
    EXPECT_EQ(zq_get_key(), 0u);
    EXPECT_TRUE(m.interrupt_flag());
    EXPECT_EQ(m.read16(0, 0x0524), 0x0502);
    EXPECT_EQ(m.read16(0, 0x0526), 0x0502);
    // the buffer works on from its start
    m.keyboard().push_key(0x3A00);
    EXPECT_EQ(zq_get_key(), 0x3A00u);

    for (std::uint16_t code : {0x1E61, 0x3062}) m.keyboard().push_key(code);
    zq_key_clr_l();
    EXPECT_EQ(m.keyboard().pending(), 0);
    EXPECT_EQ(get_al_input(), -1);
    m.keyboard().push_key(0x1C0D);
    EXPECT_EQ(get_al_input(), 0x0D);
}

TEST_F(Keys, HeldKeysAndTheDataPort)
{
    EXPECT_EQ(zq_fast_get_key(), 0xFFFFu);
    m.keyboard().push_key(0x1E61);
    m.keyboard().set_key_down(0x3D, true);
    m.keyboard().set_key_down(0x11, true);
    EXPECT_EQ(zq_fast_get_key(), 0x1100u);  // lowest scan code first
    EXPECT_EQ(m.keyboard().pending(), 0);  // and the buffer is emptied
    EXPECT_EQ(get_key_code(), 0x1100u);
    m.keyboard().set_key_down(0x11, false);
    EXPECT_EQ(zq_fast_get_key(), 0x3D00u);
    EXPECT_EQ(get_key_code(), 0x1100u);  // the release bit is dropped
}

TEST_F(Keys, BreakKeysOffAndOn)
{
    pc98::Regs r;
    r.ax = 0x3301;
    r.dx = 1;  // break checking on before
    m.intr(0x21, r);
    const auto int23 = vector(0x23), int06 = vector(0x06);

    zq_stop_on();  // nothing saved: nothing changes
    EXPECT_EQ(vector(0x23), int23);
    EXPECT_TRUE(m.dos().break_checking());

    zq_stop_off();
    const unsigned ds = m.dos().data_segment();
    EXPECT_FALSE(m.dos().break_checking());
    for (int v : {0x23, 0x06}) {
        const auto [seg, off] = vector(v);
        EXPECT_EQ(seg, ds);
        EXPECT_EQ(m.read8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off)), 0xCF);  // IRET
    }
    zq_stop_off();  // a second call does not save the stub over the originals
    zq_stop_on();
    EXPECT_EQ(vector(0x23), int23);
    EXPECT_EQ(vector(0x06), int06);
    EXPECT_FALSE(m.dos().break_checking());  // stays off
    zq_stop_on();
    EXPECT_EQ(vector(0x23), int23);
}

TEST_F(Keys, CriticalErrorHandler)
{
    const auto int24 = vector(0x24);
    zq_int24_res();
    EXPECT_EQ(vector(0x24), int24);
    zq_int24();
    const auto [seg, off] = vector(0x24);
    EXPECT_EQ(seg, m.dos().data_segment());
    const std::uint8_t stub[] = {0xB0, 0x03, 0xCF};  // MOV AL,3 / IRET
    for (unsigned i = 0; i < 3; i++) EXPECT_EQ(m.read8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off + i)), stub[i]);
    zq_int24();
    zq_int24_res();
    EXPECT_EQ(vector(0x24), int24);
}

// A host that records when the machine hands it the wait of an empty poll.
class RecordingFrontend : public pc98::Host {
public:
    void idle(pc98::Machine& mach, pc98::Micros deadline) override
    {
        calls.push_back({mach.clock().now(), deadline});
        if (key_on_call == static_cast<int>(calls.size())) mach.keyboard().push_key(0x1C0D);
    }
    std::vector<std::pair<pc98::Micros, pc98::Micros>> calls;
    int key_on_call = 0;
};

TEST_F(Keys, EmptyPollHandsTheWaitToTheHost)
{
    RecordingFrontend host;
    host.key_on_call = 3;
    m.set_host(&host);
    m.set_idle_slice(15000);

    // a polling loop: every empty poll is one wait with a deadline ahead
    unsigned key = 0;
    int polls = 0;
    while ((key = zq_get_key()) == 0) polls++;
    EXPECT_EQ(key, 0x1C0Du);
    EXPECT_EQ(polls, 3);
    ASSERT_EQ(host.calls.size(), 3u);
    for (auto [now, deadline] : host.calls) EXPECT_EQ(deadline, now + 15000);

    // a key waiting: no wait at all
    m.keyboard().push_key(0x001B);
    EXPECT_EQ(zq_get_key(), 0x001Bu);
    EXPECT_EQ(host.calls.size(), 3u);

    // headless, no host: virtual time moves on by the slice instead
    m.set_host(nullptr);
    const pc98::Micros before = m.clock().now();
    EXPECT_EQ(zq_get_key(), 0u);
    EXPECT_EQ(m.clock().now(), before + 15000);
}

}  // namespace
