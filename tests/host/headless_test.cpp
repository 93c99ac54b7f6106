/*
 * Drives the headless frontend by hand against a bare machine, with the test standing in for the
 * program that reads the keyboard. A script goes in as text, idle calls move its keys one by one
 * into the machine's key buffer, and the test takes them out again. A callback counts snapshots,
 * so the tests can pin the order of script, snapshot and ESC, and what finish adds when the
 * program ends early.
 */
#include "host/headless.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr pc98::Micros kSecond = 1000000;

class HeadlessTest : public ::testing::Test {
protected:
    pc98::Machine m;
    int snapshots = 0;
    std::size_t keys_at_snapshot = 0;

    HeadlessFrontend frontend(const std::string& script) {
        return HeadlessFrontend(parse_key_script(script), [this](pc98::Machine& machine) {
            ++snapshots;
            // Counted inside the callback, because ESC enters the same buffer right after it and a
            // later count would include it.
            keys_at_snapshot = static_cast<std::size_t>(machine.keyboard().pending());
        });
    }
    // What the program does between polls: take the key that came, if any.
    std::optional<std::uint16_t> poll(HeadlessFrontend& f) {
        // A key typed by idle is returned by the next call, not this one, so a script key shows up
        // as nullopt and then its code.
        std::uint16_t code = 0;
        if (m.keyboard().take_key(code)) return code;
        f.idle(m, m.clock().now() + 20000);
        return std::nullopt;
    }
};

TEST_F(HeadlessTest, OneKeyPerIdleThenSnapshotThenEsc) {
    auto f = frontend("1+");
    f.idle(m, m.clock().now() + 20000);
    EXPECT_EQ(m.keyboard().pending(), 1);
    std::uint16_t code = 0;
    ASSERT_TRUE(m.keyboard().take_key(code));
    EXPECT_EQ(code, 0x0131);
    f.idle(m, m.clock().now() + 20000);
    ASSERT_TRUE(m.keyboard().take_key(code));
    EXPECT_EQ(code, 0x262B);
    EXPECT_EQ(snapshots, 0);

    f.idle(m, m.clock().now() + 20000);  // the script is used up
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(keys_at_snapshot, 0u);  // taken before ESC is typed
    ASSERT_TRUE(m.keyboard().take_key(code));
    EXPECT_EQ(code, 0x001B);

    // Later polls type nothing more and take no second snapshot.
    f.idle(m, m.clock().now() + 20000);
    f.finish(m);
    EXPECT_EQ(m.keyboard().pending(), 0);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(HeadlessTest, WaitPassesVirtualTimeWithoutKeys) {
    auto f = frontend("{WAIT 120}5");
    const pc98::Micros start = m.clock().now();
    std::optional<std::uint16_t> key;
    // The bound only stops a hang: 120 s in steps of at most 20 ms is about 6000 polls if each
    // uses its full step.
    int polls = 0;
    while (!(key = poll(f)) && polls < 100000) ++polls;
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, 0x0535);
    EXPECT_GE(m.clock().now() - start, 120 * kSecond);
    EXPECT_LT(m.clock().now() - start, 121 * kSecond);
}

TEST_F(HeadlessTest, ScriptThatEndsTheRunGetsItsSnapshotAtFinish) {
    auto f = frontend("2{ESC}");
    EXPECT_EQ(poll(f), std::nullopt);
    EXPECT_EQ(poll(f), 0x0232);
    EXPECT_EQ(poll(f), std::nullopt);
    EXPECT_EQ(poll(f), 0x001B);
    EXPECT_EQ(snapshots, 0);  // the program ends here
    f.finish(m);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(HeadlessTest, FullBufferKeepsTheKeyForLater) {
    for (int i = 0; i < pc98::kKeyBufferSlots; ++i) ASSERT_TRUE(m.keyboard().push_key(0x0131));
    auto f = frontend("9");
    f.idle(m, m.clock().now() + 20000);
    // A key the full buffer refused is not counted as typed, and the script must not move past it.
    EXPECT_EQ(f.keys_typed(), 0u);
    m.keyboard().clear_buffer();
    f.idle(m, m.clock().now() + 20000);
    EXPECT_EQ(f.keys_typed(), 1u);
}

TEST_F(HeadlessTest, ProgramThatIgnoresEscIsStoppedAfterTheGrace) {
    auto f = frontend("");
    // Read before the poll that types ESC, so the grace is measured from no later than that key.
    const pc98::Micros esc_at = m.clock().now();
    EXPECT_EQ(poll(f), std::nullopt);  // snapshot and ESC
    EXPECT_EQ(poll(f), 0x001B);
    // Within the grace nothing more is typed.
    while (m.clock().now() - esc_at <= HeadlessFrontend::kExitGrace) {
        ASSERT_EQ(poll(f), std::nullopt);
        ASSERT_FALSE(f.stopped_stuck());
    }
    // Then every wait is answered with ESC, without unwinding the program.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(poll(f), std::nullopt);
        EXPECT_EQ(poll(f), 0x001B);
    }
    EXPECT_TRUE(f.stopped_stuck());
}

TEST_F(HeadlessTest, ProgramThatEndsOnEscIsNeverStopped) {
    auto f = frontend("1");
    // An empty poll also differs from 0x001B, so the loop runs on through nullopt and the 1 until
    // ESC is taken.
    while (poll(f) != 0x001B) {
    }
    f.finish(m);
    EXPECT_FALSE(f.stopped_stuck());
}

}  // namespace
}  // namespace host
