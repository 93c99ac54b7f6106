#include "host/window/sound.h"

#include <gtest/gtest.h>

#include "host/window/window.h"

namespace host {
namespace {

constexpr std::int16_t kHi = BeepSynth::kLevel, kLo = -BeepSynth::kLevel;
constexpr int kHalfWave = BeepSynth::kRate / BeepSynth::kToneHz / 2;

TEST(BeepSynth, OnIntervalsBecomeASquareWave) {
    BeepSynth synth;
    const auto s = synth.take({{1000000, true}, {1010000, false}}, 1020000);
    ASSERT_EQ(s.size(), 480u);  // 10 ms at 48 kHz
    for (std::size_t i = 0; i < s.size(); ++i) {
        ASSERT_EQ(s[i], (i / kHalfWave) % 2 == 0 ? kHi : kLo) << i;
    }
    EXPECT_FALSE(synth.sounding());
    EXPECT_TRUE(synth.take({}, 2000000).empty());
}

TEST(BeepSynth, GapsBetweenBeepsAreSilentAndNothingBeforeTheFirst) {
    BeepSynth synth;
    const auto s = synth.take({{5000000, true}, {5001000, false}, {5003000, true}, {5004000, false}}, 6000000);
    ASSERT_EQ(s.size(), 48u + 96u + 48u);
    for (std::size_t i = 48; i < 144; ++i) ASSERT_EQ(s[i], 0) << i;
    EXPECT_NE(s[144], 0);
}

TEST(BeepSynth, ASoundingBeepGoesOnAtTheNextCallWithoutASeam) {
    BeepSynth synth;
    const auto first = synth.take({{0, true}}, 5000);  // 240 samples so far, still on
    EXPECT_EQ(first.size(), 240u);
    EXPECT_TRUE(synth.sounding());
    const auto second = synth.take({{10000, false}}, 20000);
    ASSERT_EQ(second.size(), 240u);
    EXPECT_EQ(second[0], (240 / kHalfWave) % 2 == 0 ? kHi : kLo);
    EXPECT_EQ(first.back(), (239 / kHalfWave) % 2 == 0 ? kHi : kLo);
}

}  // namespace
}  // namespace host
