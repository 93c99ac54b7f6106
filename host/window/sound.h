// The beeper heard through the host's audio: the beeper's timeline turned
// into a square wave near 2 kHz, queued on an SDL audio device. The device is
// opened when there is something to play and closed again after a quiet
// while, so that an idle calculator keeps no audio thread busy. Without an
// audio device the calculator is simply silent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/frontend.h"

namespace host {

class BeepSynth {
public:
    static constexpr int kRate = 48000;
    static constexpr int kToneHz = 2000;
    static constexpr std::int16_t kLevel = 4000;

    // The samples for the beeper's changes since the last call (in time
    // order), up to `now`: each on-interval as tone, the gaps between
    // on-intervals of one call as silence; an interval still sounding goes on
    // at the next call.
    std::vector<std::int16_t> take(const std::vector<pc98::BeepEvent>& events, pc98::Micros now);

    bool sounding() const { return on_; }

private:
    static std::int64_t sample_at(pc98::Micros t) { return t * kRate / 1000000; }
    void tone(std::vector<std::int16_t>& out, std::int64_t from, std::int64_t to) const;

    bool on_ = false;
    std::int64_t from_ = 0;  // sample position up to which the tone was made
};

class AudioOut {
public:
    static constexpr std::uint64_t kCloseAfterMs = 3000;

    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Queues samples, opening the device first if needed. Without a device
    // nothing happens.
    void play(const std::vector<std::int16_t>& samples);
    // Closes the device when it has played everything and been quiet a while.
    void idle();
    // Lets what is queued play out (a second at most), at the end of a run.
    void drain();
    // The device is open: idle() has yet to close it.
    bool is_open() const { return device_ != 0; }

private:
    bool open();
    void close();

    bool subsystem_ = false;
    bool unavailable_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::uint64_t last_play_ms_ = 0;
};

}  // namespace host
