// The frontend core on a bare machine: what it hands over at each poll, and
// in which order, with which shift byte; the paste's limit and ESC; the
// kana lock; the record of what was typed.
#include "host/frontend_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <string>
#include <vector>

#include "host/deadlines.h"
#include "host/font.h"

namespace host {
namespace {

class FrontendCoreTest : public ::testing::Test {
protected:
    pc98::Machine m;
    Font font;
    std::string record;
    int snapshots = 0;

    FrontendCore core(const std::string& script = "") {
        FrontendInputs inputs{parse_key_script(script), [this](pc98::Machine&) { ++snapshots; }, font};
        return FrontendCore(std::move(inputs), FrontendCore::Settings{.record = &record});
    }
    // Polls until nothing more is typed; the keys handed over with the
    // shift byte each came with.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> typed(FrontendCore& c) {
        std::vector<std::pair<std::uint16_t, std::uint8_t>> keys;
        for (int polls = 0; polls < 100000; ++polls) {
            const auto poll = c.poll(m, m.clock().now() + 20000);
            if (poll.kind == FrontendCore::Poll::Kind::Paused) m.clock().advance(poll.until - m.clock().now());
            std::uint16_t code = 0;
            if (m.keyboard().take_key(code)) keys.emplace_back(code, m.keyboard().shift_state());
            if (poll.kind == FrontendCore::Poll::Kind::Idle && c.nothing_to_type()) break;
        }
        return keys;
    }
};

TEST_F(FrontendCoreTest, ScriptFirstThenHostKeysThenThePasteEachWithItsShiftByte) {
    auto c = core("1{WAIT 2}2");
    c.paste("3\xC3\x97" "4");  // 3×4
    const auto shift = c.host_key(KeyPlace::Digit5, "%", KeyModifiers{.shift = true}, false);
    EXPECT_TRUE(shift.calculators);
    EXPECT_EQ(shift.queued, 0x0525);
    c.press(0x1C0D);
    const pc98::Micros start = m.clock().now();
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> want{
        {0x0131, 0}, {0x0232, 0}, {0x0525, 0x01}, {0x1C0D, 0}, {0x0333, 0}, {0x272A, 0}, {0x0434, 0}};
    EXPECT_EQ(typed(c), want);
    EXPECT_GE(m.clock().now() - start, 2000000);
    EXPECT_EQ(snapshots, 1);  // once, when the script was used up
    // In the order typed, not queued: a link types the same calculation.
    EXPECT_EQ(record, "1{WAIT 2}2%{RET}3*4");
}

TEST_F(FrontendCoreTest, APasteIsCutToItsLimitAndEscStopsIt) {
    auto c = core();
    const std::string digits(FrontendCore::kPasteLimit + 5, '7');
    EXPECT_EQ(c.paste(digits), FrontendCore::kPasteLimit + 5);
    EXPECT_TRUE(c.paste_cut());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.poll(m, m.clock().now() + 20000).kind, FrontendCore::Poll::Kind::Typed);
        m.keyboard().clear_buffer();
    }
    EXPECT_TRUE(c.pasting());
    // ESC stops the rest of the paste and does not reach the program.
    const auto esc = c.host_key(KeyPlace::Escape, "Escape", {}, false);
    EXPECT_TRUE(esc.calculators);
    EXPECT_EQ(esc.queued, std::nullopt);
    EXPECT_FALSE(c.pasting());
    EXPECT_FALSE(c.paste_cut());
    EXPECT_TRUE(typed(c).empty());
    EXPECT_EQ(record, "777");  // the keys the paste typed, not the ones ESC dropped
    // Without a paste ESC is a key like any other.
    EXPECT_EQ(c.host_key(KeyPlace::Escape, "Escape", {}, false).queued, kEscKey);
}

// ESC during the script's wait ends it at once, as it stops a paste; keys
// typed during the wait still wait behind it.
TEST_F(FrontendCoreTest, EscEndsTheScriptsWaitAsItStopsAPaste) {
    auto c = core("1{WAIT 999999999}2");
    EXPECT_EQ(c.poll(m, m.clock().now() + 20000).kind, FrontendCore::Poll::Kind::Typed);
    m.keyboard().clear_buffer();
    EXPECT_EQ(c.poll(m, m.clock().now() + 20000).kind, FrontendCore::Poll::Kind::Paused);
    EXPECT_EQ(c.host_key(KeyPlace::Digit3, "3", {}, false).queued, 0x0333);
    EXPECT_EQ(c.poll(m, m.clock().now() + 20000).kind, FrontendCore::Poll::Kind::Paused);
    const auto esc = c.host_key(KeyPlace::Escape, "Escape", {}, false);
    EXPECT_TRUE(esc.calculators);
    EXPECT_EQ(esc.queued, std::nullopt);
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> want{{0x0333, 0}};
    EXPECT_EQ(typed(c), want);  // the 2 after the wait is dropped with it
    EXPECT_EQ(c.host_key(KeyPlace::Escape, "Escape", {}, false).queued, kEscKey);
    // A script used up stops nothing: ESC is the calculator's.
    auto used_up = core("4");
    EXPECT_EQ(typed(used_up).size(), 1u);
    EXPECT_EQ(used_up.host_key(KeyPlace::Escape, "Escape", {}, false).queued, kEscKey);
}

// Waits whose sum passes any clock: time stops at the core's latest, the
// keys after them are still typed.
// Around the limit: a paste of limit - 1 and limit keys is typed whole, one
// more is cut to the limit.
TEST_F(FrontendCoreTest, APasteUpToItsLimitIsTypedWholeAndOneMoreIsCut) {
    for (const std::size_t n : {FrontendCore::kPasteLimit - 1, FrontendCore::kPasteLimit, FrontendCore::kPasteLimit + 1}) {
        auto c = core();
        EXPECT_EQ(c.paste(std::string(n, '7')), n);
        EXPECT_EQ(c.paste_cut(), n > FrontendCore::kPasteLimit) << n;
        EXPECT_EQ(typed(c).size(), std::min(n, FrontendCore::kPasteLimit)) << n;
    }
}

// A frontend that sleeps wakes for the end of a script's wait, though the
// program itself has no deadline.
TEST_F(FrontendCoreTest, SleepEndsWithTheScriptsWait) {
    auto c = core("{WAIT 5}1");
    const pc98::Micros start = m.clock().now();
    EXPECT_EQ(c.poll(m, kNoDeadline).kind, FrontendCore::Poll::Kind::Paused);
    EXPECT_EQ(c.sleep_until(m, kNoDeadline), start + 5000000);
}

TEST_F(FrontendCoreTest, WaitsAddingUpPastTheClockStopAtTheLatestTime) {
    std::string script = "1";
    for (int i = 0; i < 9300; ++i) script += "{WAIT 999999999}";
    auto c = core(script + "2");
    std::vector<std::uint16_t> keys;
    for (int polls = 0; polls < 100000 && !c.nothing_to_type(); ++polls) {
        const auto poll = c.poll(m, std::numeric_limits<pc98::Micros>::max());
        ASSERT_GE(poll.until, m.clock().now());
        if (poll.kind == FrontendCore::Poll::Kind::Paused) m.clock().advance(poll.until - m.clock().now());
        std::uint16_t code = 0;
        if (m.keyboard().take_key(code)) keys.push_back(code);
    }
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x0131, 0x0232}));
    EXPECT_EQ(m.clock().now(), FrontendCore::kLatestTime);
}

TEST_F(FrontendCoreTest, AutoRepeatWhileKeysWaitIsDroppedAndTheKanaLockIsTheCores) {
    auto c = core();
    EXPECT_EQ(c.host_key(KeyPlace::Digit1, "1", {}, false).queued, 0x0131);
    const auto repeat = c.host_key(KeyPlace::Digit1, "1", {}, true);
    EXPECT_TRUE(repeat.calculators);
    EXPECT_EQ(repeat.queued, std::nullopt);
    EXPECT_EQ(typed(c).size(), 1u);
    EXPECT_EQ(c.host_key(KeyPlace::Digit1, "1", {}, true).queued, 0x0131);  // nothing waits: typed
    typed(c);

    // The lock switches on a first press only; the kana keys then type kana,
    // with the lock in their shift byte.
    EXPECT_TRUE(c.host_key(KeyPlace::ScrollLock, "ScrollLock", {}, false).calculators);
    EXPECT_TRUE(c.host_key(KeyPlace::ScrollLock, "ScrollLock", {}, true).calculators);
    EXPECT_EQ(c.host_key(KeyPlace::KeyQ, "q", {}, false).queued, 0x10C0);
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> want{{0x10C0, pc98::shift::kKana}};
    EXPECT_EQ(typed(c), want);
    EXPECT_FALSE(c.host_key(std::nullopt, "\xC3\xA9", {}, false).calculators);  // é types nothing
}

}  // namespace
}  // namespace host
