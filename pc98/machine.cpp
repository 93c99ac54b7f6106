#include "pc98/machine.h"

#include <chrono>
#include <thread>

namespace pc98 {

Machine* detail::current_machine = nullptr;

void set_machine(Machine* m) { detail::current_machine = m; }

Machine::Machine()
    : ram_(kMemoryBytes),
      grcg_(video_.grcg()),
      keyboard_(*this),
      dos_(*this),
      beeper_(clock_),
      keyboard_bios_(*this, keyboard_),
      crt_bios_(*this, video_),
      buzzer_bios_(*this) {
    bind_ports();
    // The machine at start: normal resolution, 25 rows of 16 raster lines,
    // graphic charger and fourth plane present, no EGC, normal GDC clock.
    ram_[kBiosMachineFlags] = 0x00;
    ram_[kBiosRasterLines] = 15;
    ram_[kBiosGraphicsFlags] = 0x06;
    ram_[kBiosGraphicsFlags2] = 0x00;
    video_.reset();
    keyboard_.reset();
    dos_.reset();
}

Machine::~Machine() {
    if (detail::current_machine == this) detail::current_machine = nullptr;
}

std::uint8_t Machine::read8_high(std::uint32_t a) {
    if (Video::claims(a)) return video_.mem_read(a);
    return ram_[a];
}

std::uint16_t Machine::read16_bytes(std::uint16_t seg, std::uint16_t off) {
    const std::uint8_t lo = read8(seg, off);
    const std::uint8_t hi = read8(seg, static_cast<std::uint16_t>(off + 1));
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

void Machine::write16_bytes(std::uint16_t seg, std::uint16_t off, std::uint16_t value) {
    write8(seg, off, static_cast<std::uint8_t>(value));
    write8(seg, static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(value >> 8));
}

// bind_ports(): the I/O map, io_map.cpp.

std::uint8_t Machine::in(std::uint16_t port) {
    if (const auto v = ports_.read(port)) return *v;
    trace_.port_read(port);
    return 0xFF;
}

void Machine::install_resident(std::uint8_t vector, Resident handler) {
    residents_.emplace_back(vector, std::move(handler));
}

inline bool Machine::answer(std::uint8_t vector, Regs& r) {
    // The latest resident hooked into a vector sees the call first.
    for (auto it = residents_.rbegin(); it != residents_.rend(); ++it) {
        if (it->first == vector && it->second(*this, r)) return true;
    }
    switch (vector) {
    case 0x18: return keyboard_bios_.int18(r) || crt_bios_.int18(r) || buzzer_bios_.int18(r);
    case 0x21: return dos_.int21(r);
    case 0x28: return dos_.int28(r);
    case 0xDC: return dos_.intdc(r);
    default: return false;
    }
}

void Machine::intr(std::uint8_t vector, Regs& r) {
    const Regs asked = r;
    if (!answer(vector, r)) trace_.call(vector, asked);
}

const Unanswered& Machine::unanswered() const { return trace_.counts(); }
const PortMap& Machine::ports() const { return ports_; }


void Machine::delay_loop(std::uint32_t iterations) {
    const std::int64_t nanos = static_cast<std::int64_t>(iterations) * kDelayLoopNanos;
    if (clock_.is_virtual()) {
        clock_.advance(nanos / 1000);
    } else {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanos));
    }
}

namespace {
constexpr std::uint16_t kEscapeKey = 0x001B;  // scan 00h, character 1Bh
}

void Machine::set_host(Host* host) { host_ = host; }
void Machine::set_idle_slice(Micros slice) { idle_slice_ = slice; }

void Machine::request_stop() { stop_requested_ = true; }

bool Machine::stop_requested() const { return stop_requested_; }

void Machine::poll_empty() {
    if (stop_requested_) {
        keyboard_.push_key(kEscapeKey);
        return;
    }
    const Micros deadline = clock_.now() + idle_slice_;
    if (host_ != nullptr) {
        host_->idle(*this, deadline);
    } else {
        clock_.advance(idle_slice_);
    }
}

Dos& Machine::dos() { return dos_; }
Beeper& Machine::beeper() { return beeper_; }
CrtBios& Machine::crt_bios() { return crt_bios_; }
const CrtBios& Machine::crt_bios() const { return crt_bios_; }
const Dos& Machine::dos() const { return dos_; }
const Beeper& Machine::beeper() const { return beeper_; }

}  // namespace pc98
