// The key wait: idle timer and saver, yes/no answers, shift bits, key click,
// clock display, and the beep selector.
#include <algorithm>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace frame_test {
namespace {

// Checks how ZQa_get_keys waits for a key on a machine with a virtual clock, and the routines
// around that wait. Where no key is ready, a test hands the machine a host whose idle() runs while
// the key buffer is empty; idle() moves the clock on or pushes a key, and the wait returns a key,
// an answer or a code such as 0x73. Settings pass through the shared ZQd_sys table, so each test
// sets the ones it depends on before it calls. Loops that create a host per case detach it before
// it goes out of scope.
struct DeadlineCase {
    int hour, minute, second;
    int saver_minutes;
    const char* expires;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DeadlineCase; without it a failing case is shown as raw bytes.
void PrintTo(const DeadlineCase& c, std::ostream* os)
{
    *os << c.hour << ":" << c.minute << ":" << c.second << " + " << c.saver_minutes;
}

// Two tests run on the same cases, so stepping by seconds and jumping from deadline to deadline
// must agree on the expiry time.
class Deadline : public FrameTest, public ::testing::WithParamInterface<DeadlineCase> {};

TEST_P(Deadline, IdleTimeEndsAtTheDeadline)
{
    const DeadlineCase& c = GetParam();
    // The clock is set before the key is queued, because the key's time is counted from now().
    // Four hours lie beyond the longest limit, 127 minutes, so a timer that fails to fire gives
    // 0x001B and a failed test instead of an endless loop.
    m.clock().use_virtual(pc98::DateTime{1995, 2, 1, c.hour, c.minute, c.second});
    ScriptFrontend fe(kSecond);
    fe.key_at(m.clock().now() + 4 * 3600 * kSecond, 0x001B);  // ends a wait that never expires
    m.set_host(&fe);
    ZQd_sys[ZQS_SAVER_TIME] = static_cast<signed char>(c.saver_minutes);

    // With 2 as the second argument an expired limit ends the wait with 0x73; with 1 the saver
    // runs and the wait goes on.
    EXPECT_EQ(ZQa_get_keys(0, 2), 0x73u);
    EXPECT_EQ(time_now(), c.expires);
}

// Lets time pass straight to the key wait's next deadline, as a headless
// host does; a key comes at its time.
class JumpFrontend : public pc98::Host {
public:
    JumpFrontend(pc98::Micros key_at, std::uint16_t key) : key_at_(key_at), key_(key) {}
    int idles() const { return idles_; }

    void idle(pc98::Machine& m, pc98::Micros deadline) override
    {
        idles_++;
        const pc98::DateTime t = m.clock().local_time();
        // The answer is in hundredths of a second; 0 means only a key can end the wait, so the
        // jump goes to the key's time. From 12:00:05 to 12:01:00 it is 5500, which times 10000
        // makes 55,000,000 microseconds. The LL keeps the product in 64 bits, as 127 minutes would
        // overflow a 32-bit int.
        const int left = ZQa_next_deadline(t.hour, t.minute, t.second, t.hundredths);
        pc98::Micros to = left < 0 ? deadline : left == 0 ? key_at_ : m.clock().now() + left * 10000LL;
        // Cuts the jump at the key's time, so that a later deadline cannot carry the clock past
        // it.
        to = std::min(to, key_at_);
        m.clock().advance(to - m.clock().now());
        if (m.clock().now() >= key_at_)
            m.keyboard().push_key(key_);
    }

private:
    pc98::Micros key_at_;
    std::uint16_t key_;
    int idles_ = 0;
};

TEST_P(Deadline, JumpingToTheNextDeadlineMeetsItExactly)
{
    const DeadlineCase& c = GetParam();
    m.clock().use_virtual(pc98::DateTime{1995, 2, 1, c.hour, c.minute, c.second});
    JumpFrontend fe(m.clock().now() + 4 * 3600 * kSecond, 0x001B);
    m.set_host(&fe);
    ZQd_sys[ZQS_SAVER_TIME] = static_cast<signed char>(c.saver_minutes);

    EXPECT_EQ(ZQa_get_keys(0, 2), 0x73u);
    EXPECT_EQ(time_now(), c.expires);  // not a slice late
    EXPECT_EQ(m.clock().local_time().hundredths, 0);
    EXPECT_LE(fe.idles(), 2);  // once to the deadline, or to midnight first
}

// The limit counts whole 6-second steps from the step in which the wait starts. So 12:00:05 counts
// as 12:00:00 and one minute ends at 12:01:00, while 23:59:59 counts as 23:59:54 and ends at
// 00:00:54. The 127 minutes are the most a signed char setting can hold.
INSTANTIATE_TEST_SUITE_P(Frame, Deadline,
                         ::testing::Values(DeadlineCase{12, 0, 5, 1, "12:01:00"},
                                           DeadlineCase{23, 55, 0, 10, "00:05:00"},
                                           DeadlineCase{22, 30, 0, 120, "00:30:00"},  // armed before hour 23
                                           DeadlineCase{23, 30, 0, 100, "01:10:00"},  // deadline after 01:00
                                           DeadlineCase{23, 59, 59, 1, "00:00:54"},   // 6-second steps
                                           DeadlineCase{0, 0, 0, 127, "02:07:00"}));

// What the first poll of a key wait is told, for settings and times of day.
TEST_F(FrameTest, NextDeadlineOfTheKeyWait)
{
    struct Case {
        int hour, minute, second, hundredths;
        int saver_minutes, svf;
        bool clock_shown, date_shown;
        int expect;
    };
    const Case cases[] = {
        {12, 0, 5, 0, 1, 1, false, false, 5500},   // the saver at 12:01:00
        {12, 0, 5, 25, 1, 2, false, false, 5475},  // and the wait's own limit
        {12, 0, 5, 25, 1, 1, true, false, 75},     // the clock's next second first
        {12, 0, 5, 25, 0, 1, false, true, 75},     // the date is redrawn as the clock is
        {12, 0, 5, 0, 0, 1, false, false, 0},      // only a key ends it
        {12, 0, 5, 0, -56, 2, false, false, 0},    // a negative saver time is none
        {12, 0, 5, 0, 1, 0, false, false, 0},      // a wait without the saver
        {23, 59, 59, 0, 1, 1, false, false, 100},  // midnight first, where a day is counted
        {23, 58, 0, 50, 1, 1, false, false, 5950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << ":" << c.second << "." << c.hundredths
                                          << " saver " << c.saver_minutes << " svf " << c.svf);
        m.clock().use_virtual(pc98::DateTime{1995, 2, 1, c.hour, c.minute, c.second});
        // The clock starts on a whole second and is then moved on by the hundredths: 25 become
        // 250,000 microseconds, which leaves 75 hundredths to the next second.
        m.clock().advance(c.hundredths * 10000LL);
        ZQd_sys[ZQS_SAVER_TIME] = static_cast<signed char>(c.saver_minutes);
        ZQd_sys[ZQS_TIME_ON] = c.clock_shown ? 1 : 0;
        ZQd_sys[ZQS_DATE_ON] = c.date_shown ? 1 : 0;
        struct Recorder : pc98::Host {
            // No case expects -2, so a wait that never calls idle() cannot pass. The key pushed
            // there ends the wait, which keeps the answer of the first poll.
            int told = -2;
            void idle(pc98::Machine& mm, pc98::Micros) override
            {
                const pc98::DateTime t = mm.clock().local_time();
                told = ZQa_next_deadline(t.hour, t.minute, t.second, t.hundredths);
                mm.keyboard().push_key(0x001B);
            }
        } fe;
        m.set_host(&fe);
        EXPECT_EQ(ZQa_get_keys(0, c.svf), 0x001Bu);
        EXPECT_EQ(fe.told, c.expect);
        EXPECT_EQ(ZQa_next_deadline(c.hour, c.minute, c.second, 0), -1);  // no wait polls now
        m.set_host(nullptr);
    }
}

TEST_F(FrameTest, ArmingAcrossMidnightKeepsTheStepCount)
{
    m.clock().use_virtual(pc98::DateTime{1995, 2, 1, 23, 55, 0});
    ZQd_sys[ZQS_SAVER_TIME] = 10;
    ZQa_set_call_time();
    // 23:55:00 is second 86100, or step 14350 of the day's 14400, and ten minutes add 100 steps.
    // The sum is kept above 14400 and not wrapped to the new day.
    EXPECT_EQ(Sv_time, 14450u);
    EXPECT_EQ(Svf, 1);
}

TEST_F(FrameTest, NoSaverWithoutIdleLimit)
{
    struct Case {
        int minutes, svf;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{-56, 2}, Case{1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.minutes << " svf " << c.svf);
        // A minute per poll covers the three hours in about 180 polls. With 2 as the second
        // argument, a limit that expired on the way would show as 0x73 instead of the key.
        ScriptFrontend fe(60 * kSecond);
        fe.key_at(m.clock().now() + 3 * 3600 * kSecond, 0x001B);
        m.set_host(&fe);
        ZQd_sys[ZQS_SAVER_TIME] = static_cast<signed char>(c.minutes);
        EXPECT_EQ(ZQa_get_keys(0, c.svf), 0x001Bu);
        m.set_host(nullptr);
    }
}

int g_in_saver, g_redraws, g_redraw_result;
void count_in_saver() { g_in_saver++; }
// The returned value steers the wait after the saver: 0 lets it go on, 1 ends it with 0x63.
int count_redraw()
{
    g_redraws++;
    return g_redraw_result;
}

TEST_F(FrameTest, SaverRunsAndTheWaitGoesOn)
{
    struct Case {
        bool own_routine;
        int redraw_result;
        unsigned result;
        int in_saver, redraws;
    };
    const Case cases[] = {
        {true, 0, 0x001B, 2, 2},   // two idle periods before ESC at 150 s
        {false, 0, 0x001B, 0, 2},  // no routine installed: only the redraw
        {true, 1, 0x63, 1, 1},     // the redraw asks the caller to take over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.own_routine << " " << c.redraw_result);
        m.clock().use_virtual(pc98::DateTime{1995, 2, 1, 12, 0, 0});
        start({});
        ZQd_sys[ZQS_SAVER_TIME] = 1;
        ZQd_sys[ZQS_SAVER_KIND] = 1;
        ZQd_vtext = 2;
        ZQa_in_saver = c.own_routine ? count_in_saver : nullptr;
        ZQa_cls_prg = count_redraw;
        g_in_saver = g_redraws = 0;
        g_redraw_result = c.redraw_result;
        ScriptFrontend fe(kSecond);
        // The one-minute limit expires at 12:01:00, is armed again and expires at 12:02:00; the
        // key at 12:02:30 comes before a third time. That gives two redraws, or one where the
        // first redraw ends the wait.
        fe.key_at(m.clock().now() + 150 * kSecond, 0x001B);
        m.set_host(&fe);
        EXPECT_EQ(ZQa_get_keys(0, 1), c.result);
        EXPECT_EQ(g_in_saver, c.in_saver);
        EXPECT_EQ(g_redraws, c.redraws);
        m.set_host(nullptr);
    }
}

TEST_F(FrameTest, ExternalSaverRunsThroughTheCommandInterpreter)
{
    write("A:\\COMMAND.COM", "");
    struct Case {
        std::vector<std::string> env;
        bool addin;
        std::filesystem::path program;
        std::string tail;
    };
    const Case cases[] = {
        {{"COMSPEC=A:\\COMMAND.COM"}, false, root / "A" / "COMMAND.COM", "/C STARS -x"},
        {{}, false, "/bin/sh", "-c STARS -x"},
        {{}, true, "/bin/sh", "-c STARS -x"},  // an add-in keeps cursor and key line off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail + (c.addin ? " add-in" : ""));
        start(c.env);
        std::vector<std::pair<std::filesystem::path, std::string>> runs;
        bool key_line_during_run = false, analog_during_run = true;
        // The runner takes the place of a real program start and notes the display state at that
        // moment, which is gone once the call returns. Its result 3 shows that a nonzero exit code
        // still leads to the redraw.
        m.dos().set_exec_runner([&](const std::filesystem::path& program, const std::vector<std::string>& args) {
            std::string joined;
            for (const std::string& a : args)
                joined += (joined.empty() ? "" : " ") + a;
            runs.push_back({program, joined});
            key_line_during_run = m.dos().function_key_line_shown();
            analog_during_run = m.video().analog_mode();
            return 3;
        });
        // Has to come before the settings, since it resets ZQd_sys and clears ZQa_cls_prg.
        ZQa_iniz();
        ZQd_sys[ZQS_ADDIN] = c.addin ? 1 : 0;
        ZQd_sys[ZQS_SAVER_KIND] = 0;
        ZQa_scpy(ZQd_saver, "STARS -x", 0);
        ZQa_cls_prg = count_redraw;
        g_redraws = 0;
        g_redraw_result = 0;
        // Puts the frame's screen up first, so that the saver call has a state to leave and to
        // return to. ZQa_reset_crt gets the same add-in flag at the end of the case.
        ZQa_set_crt(ZQd_sys[ZQS_ADDIN]);
        ZQa_call_saver();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].first, c.program);
        EXPECT_EQ(runs[0].second, c.tail);
        EXPECT_EQ(key_line_during_run, !c.addin);
        EXPECT_FALSE(analog_during_run);  // the full restore: digital mode for the saver
        EXPECT_FALSE(m.dos().function_key_line_shown());
        EXPECT_TRUE(m.video().analog_mode());
        EXPECT_EQ(g_redraws, 1);
        ZQa_reset_crt(ZQd_sys[ZQS_ADDIN]);
    }
}

TEST_F(FrameTest, YesNoAnswers)
{
    struct Case {
        std::vector<std::uint16_t> keys;
        unsigned answer;
    };
    // 0x1071 gives 0 before ESC and 1 before Enter, so that key is passed over and the next one
    // decides. Both cases of Y and N are accepted, and a blank counts as no.
    const Case cases[] = {
        {{0x001B}, 0}, {{0x1C0D}, 1}, {{0x1071, 0x001B}, 0}, {{0x1071, 0x1C0D}, 1}, {{0x1559}, 1}, {{0x1579}, 1},
        {{0x15DD}, 1}, {{0x2E4E}, 0}, {{0x2E6E}, 0},         {{0x3420}, 0},         {{0x3600, 0x1E61, 0x1579}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        ScriptFrontend fe(kSecond);
        // Time 0 has already passed, so each idle() call delivers one key, and the wait judges it
        // before the next arrives.
        for (std::uint16_t k : c.keys)
            fe.key_at(0, k);
        m.set_host(&fe);
        EXPECT_EQ(ZQa_get_keys(1, 0), c.answer);
        m.set_host(nullptr);
    }
}

TEST_F(FrameTest, ShiftBitsAddedToKeysWithoutCharacter)
{
    struct Case {
        std::uint16_t key;
        std::uint8_t shift;
        int svf;
        unsigned result;
    };
    // Only the bits in 0x11 are added, so 0x1F gives 0x3611 and 0x04 adds nothing. A key with a
    // character in its low byte, such as 0x1E61, stays as it is.
    const Case cases[] = {
        {0x3600, 0x11, 3, 0x3611}, {0x3600, 0x1F, 3, 0x3611}, {0x3600, 0x04, 3, 0x3600},
        {0x1E61, 0x01, 3, 0x1E61}, {0x3600, 0x11, 1, 0x3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.key << " " << int(c.shift) << " svf " << c.svf);
        m.keyboard().set_shift_state(c.shift);
        m.keyboard().push_key(c.key);
        EXPECT_EQ(ZQa_get_keys(0, c.svf), c.result);
        // The masked bits are stored even where the key is returned unchanged: 0x1E61 with shift
        // 0x01 leaves 1 here.
        if (c.svf == 3) {
            EXPECT_EQ(ZQd_eds[2], c.shift & 0x11);
        }
    }
}

TEST_F(FrameTest, AcceptedKeyDropsTypeAheadAndClicks)
{
    for (std::uint16_t k : {0x1E61, 0x3000 | 'b', 0x001B})
        m.keyboard().push_key(k);
    ZQd_sys[ZQS_KEY_CLICK] = 1;  // B+
    EXPECT_EQ(ZQa_get_keys(0, 0), 0x1E61u);
    EXPECT_EQ(m.keyboard().pending(), 0);
    // One click makes two events, tone on and tone off; the dropped keys add none.
    ASSERT_EQ(m.beeper().timeline().size(), 2u);
    EXPECT_TRUE(m.beeper().timeline()[0].on);
    EXPECT_FALSE(m.beeper().sounding());
}

TEST_F(FrameTest, BeepSelector)
{
    struct Case {
        int tone, click;
        int tones;
    };
    // Tone 0 sounds only with the click setting on, while 1 to 4 sound with it off. The value -1
    // stays silent even with it on.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 2}, {4, 0, 1}, {5, 0, 0}, {-1, 1, 0}};
    std::vector<pc98::Micros> lengths(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tone " << c.tone << " click " << c.click);
        m.beeper().clear_timeline();
        ZQd_sys[ZQS_KEY_CLICK] = static_cast<signed char>(c.click);
        ZQa_beep(c.tone);
        const auto& t = m.beeper().timeline();
        int on = 0;
        for (const pc98::BeepEvent& e : t)
            on += e.on ? 1 : 0;
        EXPECT_EQ(on, c.tones);
        EXPECT_FALSE(m.beeper().sounding());
        // The length runs from the first event to the last, so for tone 3 it includes the pause
        // between its two tones. An empty timeline has no front() or back() to read.
        if (c.tone >= 1 && c.tone <= 4 && !t.empty())
            lengths[static_cast<std::size_t>(c.tone)] = t.back().time - t.front().time;
    }
    EXPECT_LT(lengths[1], lengths[2]);  // low is the shortest pattern, s_high the longest
    EXPECT_LT(lengths[3], lengths[4]);
}

TEST_F(FrameTest, ClockFieldsDrawnWhenSwitchedOn)
{
    m.clock().use_virtual(pc98::DateTime{1995, 2, 1, 9, 5, 3});
    const std::uint8_t* text = m.video().text_vram();
    const std::uint8_t* attr = m.video().attribute_vram();
    // Columns and rows count from 1, and 80 cells of two bytes make a row of 160. Column 62 in row
    // 2 is at 160 + 122 = 282.
    auto cell = [](int x, int y) { return (y - 1) * 160 + (x - 1) * 2; };
    auto row_text = [&](int x, int y, int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += static_cast<char>(text[cell(x + i, y)]);
        return s;
    };

    ZQa_iniz();
    ZQa_time_date();  // both fields off
    EXPECT_NE(row_text(62, 2, 10), "1995/02/01");

    ZQd_sys[ZQS_DATE_ON] = 1;
    ZQd_sys[ZQS_TIME_ON] = 1;
    ZQd_sys[ZQS_DATE_COLOR] = 2;
    ZQd_sys[ZQS_DATE_ATTR] = 4;
    // Both neighbours are read before drawing, to show later that the fields leave them alone.
    const std::uint8_t gap = attr[cell(72, 2)];
    const std::uint8_t before = attr[cell(61, 2)];
    ZQa_time_date();
    EXPECT_EQ(row_text(62, 2, 10), "1995/02/01");
    EXPECT_EQ(row_text(73, 2, 8), "09:05:03");
    for (int x = 62; x <= 80; x++) {
        if (x != 72) {
            // The colour goes into the top three bits: 2 * 32, plus 1, plus the attribute 4, gives
            // 69. Column 72 separates the date in 62 to 71 from the time in 73 to 80.
            EXPECT_EQ(attr[cell(x, 2)], 2 * 32 + 1 + 4) << x;
        }
    }
    EXPECT_EQ(attr[cell(72, 2)], gap);
    EXPECT_EQ(attr[cell(61, 2)], before);
}

}  // namespace
}  // namespace frame_test
