// Date and time displays, number text, and the beeper patterns.
#include <cstring>

#include "device_fixture.h"

namespace {

class Clock : public DeviceTest {
protected:
    void at(int year, int month, int day, int hour, int minute, int second)
    {
        pc98::DateTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        t.second = second;
        m.clock().use_virtual(t);
    }
    std::string row_text(int x, int y, int n)
    {
        std::string s;
        for (int i = 0; i < n; i++) s.push_back(static_cast<char>(cell(x + i, y)));
        return s;
    }
};

TEST_F(Clock, DateAndTime)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* time;
        const char* date;
        int weekday;
    };
    const Case cases[] = {
        {1995, 2, 1, 9, 5, 3, "09:05:03", "1995/02/01", 3},
        {1995, 2, 5, 0, 0, 0, "00:00:00", "1995/02/05", 0},
        {2024, 12, 31, 23, 59, 59, "23:59:59", "2024/12/31", 2},
    };
    for (const Case& c : cases) {
        at(c.year, c.month, c.day, c.hour, c.minute, c.second);
        int y, mo, d, w, h, mi, s;
        zq_get_date(&y, &mo, &d, &w);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(mo, c.month);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(w, c.weekday);
        zq_get_time(&h, &mi, &s);
        EXPECT_EQ(h, c.hour);
        EXPECT_EQ(mi, c.minute);
        EXPECT_EQ(s, c.second);

        zq_color_box(60, 2, 80, 3, 5, 0);
        const int idle = m.dos().idle_calls();
        zq_time_disp(70, 2);
        EXPECT_EQ(m.dos().idle_calls(), idle + 1);  // DOS gets its idle call
        EXPECT_TRUE(m.interrupt_flag());
        zq_date_disp(60, 3);
        EXPECT_EQ(m.dos().idle_calls(), idle + 1);
        EXPECT_EQ(row_text(70, 2, 8), c.time);
        EXPECT_EQ(row_text(60, 3, 10), c.date);
        EXPECT_EQ(cell(78, 2), 0x0020);  // nothing past the text
        EXPECT_EQ(attr(70, 2), 0xA1);    // colours untouched
        EXPECT_EQ(attr(69, 3), 0xA1);
    }
}

TEST_F(Clock, NumberText)
{
    struct Case {
        unsigned long value;
        const char* text;
    };
    const Case cases[] = {
        {0, "        0"},         {7, "        7"},          {1995, "     1995"},      {10000, "    10000"},
        {100000, "   100000"},    {90000001, " 90000001"},  {655359999, "655359999"}, {655360000, ""},
        {0xFFFFFFFFUL, ""},
    };
    for (const Case& c : cases) {
        char buf[12];
        std::memset(buf, 'x', sizeof buf);
        disp_val_32(c.value, buf);
        EXPECT_STREQ(buf, c.text) << c.value;
        if (c.text[0] != '\0') {
            EXPECT_EQ(buf[10], 'x');  // ten bytes written, no more
        }
    }

    char text[] = "  1 2  ";
    cut_spc(text, text);
    EXPECT_STREQ(text, "12");
    char out[8];
    cut_spc("   ", out);
    EXPECT_STREQ(out, "");

    char zero[6] = "abcde";
    init_buff(zero, 3);
    EXPECT_EQ(std::memcmp(zero, "\0\0\0de", 6), 0);
}

TEST_F(Clock, BeeperPatterns)
{
    // tone lengths in machine microseconds
    auto tones = [this](void (*pattern)()) {
        m.beeper().clear_timeline();
        pattern();
        const auto& t = m.beeper().timeline();
        std::vector<pc98::Micros> lengths, gaps;
        for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
            EXPECT_TRUE(t[i].on);
            EXPECT_FALSE(t[i + 1].on);
            lengths.push_back(t[i + 1].time - t[i].time);
            if (i + 2 < t.size()) gaps.push_back(t[i + 2].time - t[i + 1].time);
        }
        EXPECT_EQ(t.size() % 2, 0u);
        EXPECT_FALSE(m.beeper().sounding());
        return std::make_pair(lengths, gaps);
    };
    const double us = pc98::Machine::kDelayLoopNanos / 1000.0;

    auto [low, low_gaps] = tones(zq_beep_low);
    auto [high, high_gaps] = tones(zq_beep_high);
    auto [lng, lng_gaps] = tones(zq_beep_long);
    auto [shigh, shigh_gaps] = tones(zq_beep_s_high);
    ASSERT_EQ(low.size(), 1u);
    ASSERT_EQ(high.size(), 1u);
    ASSERT_EQ(lng.size(), 2u);
    ASSERT_EQ(lng_gaps.size(), 1u);
    ASSERT_EQ(shigh.size(), 1u);
    EXPECT_NEAR(low[0], 5376 * us, 2);
    EXPECT_NEAR(low[0], 10000, 500);  // about 10 ms
    EXPECT_NEAR(high[0], 40960 * us, 2);
    EXPECT_NEAR(lng[0], 40960 * us, 2);
    EXPECT_NEAR(lng[1], 40960 * us, 2);
    EXPECT_NEAR(lng_gaps[0], 32768 * us, 2);
    EXPECT_NEAR(shigh[0], 719952 * us, 1700);  // 1696 loops, each rounded down
    EXPECT_GT(shigh[0], lng[0] + lng_gaps[0] + lng[1]);
}

TEST_F(Clock, KeyBeepSwitch)
{
    m.write8(0, 0x0500, 0x41);
    zq_key_beep_off();
    EXPECT_EQ(m.read8(0, 0x0500), 0x61);
    zq_key_beep_off();
    EXPECT_EQ(m.read8(0, 0x0500), 0x61);
    zq_key_beep_on();
    EXPECT_EQ(m.read8(0, 0x0500), 0x41);
}

}  // namespace
