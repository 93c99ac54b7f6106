/*
 * Turns the beeper's on and off times into 16-bit mono samples and feeds them to SDL's audio
 * queue. BeepSynth carries over whether the tone is on and the sample position reached, so each
 * take() goes on from the one before. AudioOut opens its device at the first play() that has
 * samples, and idle() closes it once the queue is empty and kCloseAfterMs has passed since the
 * last play(). A failed start is remembered, and later calls of play() then do nothing.
 */
#include "host/window/sound.h"

#include <algorithm>

namespace host {

void BeepSynth::tone(std::vector<std::int16_t>& out, std::int64_t from, std::int64_t to) const {
    // The phase follows the absolute sample position, so a tone carried over
    // from one call to the next goes on without a seam.
    constexpr std::int64_t half = kRate / kToneHz / 2;
    for (std::int64_t s = from; s < to; ++s) {
        // 48000 / 2000 / 2 makes 12 samples per half wave: positions 0 to 11 are high, 12 to 23
        // low, 24 high again.
        out.push_back((s / half) % 2 == 0 ? kLevel : static_cast<std::int16_t>(-kLevel));
    }
}

std::vector<std::int16_t> BeepSynth::take(const std::vector<pc98::BeepEvent>& events, pc98::Micros now) {
    std::vector<std::int16_t> out;
    bool made = false;         // something was made in this call
    std::int64_t last_end = 0;  // where the last on-interval of this call ended
    for (const auto& e : events) {
        const std::int64_t at = sample_at(e.time);
        if (e.on && !on_) {
            if (made && at > last_end) out.insert(out.end(), static_cast<std::size_t>(at - last_end), 0);
            on_ = true;
            from_ = at;
        } else if (!e.on && on_) {
            if (at > from_) tone(out, from_, at);
            on_ = false;
            made = true;
            // An earlier call may have made the tone past this event's time; the later of the two
            // positions keeps the next gap from being counted too long.
            last_end = std::max(at, from_);
        }
    }
    if (on_) {
        const std::int64_t at = sample_at(now);
        if (at > from_) {
            tone(out, from_, at);
            from_ = at;
        }
    }
    return out;
}

AudioOut::~AudioOut() {
    close();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOut::open() {
    if (device_ != 0) return true;
    if (unavailable_) return false;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            unavailable_ = true;
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = BeepSynth::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // queued audio
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        unavailable_ = true;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void AudioOut::play(const std::vector<std::int16_t>& samples) {
    if (samples.empty() || !open()) return;
    // SDL counts the queue in bytes, not in samples.
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    last_play_ms_ = SDL_GetTicks64();
}

void AudioOut::idle() {
    if (device_ == 0) return;
    if (SDL_GetQueuedAudioSize(device_) == 0 && SDL_GetTicks64() - last_play_ms_ > kCloseAfterMs) close();
}

void AudioOut::drain() {
    if (device_ == 0) return;
    const std::uint64_t start = SDL_GetTicks64();
    while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetTicks64() - start < 1000) SDL_Delay(10);
}

}  // namespace host
