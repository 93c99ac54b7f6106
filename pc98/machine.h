// The PC-9801 stand-in: a 1 MB real-mode address space (memory_map.h), an
// 8-bit I/O port bus with every port's chip in one listing (io_map.cpp), and
// software interrupts answered by the BIOS and DOS models. The device layer sees only memory, ports, interrupts, the CPU's
// interrupt flag and the delay loop; frontends feed keys and time and read
// the video state. What nobody answers is counted and may be traced (trace.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pc98/beeper.h"
#include "pc98/buzzer_bios.h"
#include "pc98/clock.h"
#include "pc98/crt_bios.h"
#include "pc98/dos.h"
#include "pc98/grcg.h"
#include "pc98/grcg_runs.h"
#include "pc98/keyboard.h"
#include "pc98/keyboard_bios.h"
#include "pc98/memory_map.h"
#include "pc98/port_map.h"
#include "pc98/regs.h"
#include "pc98/trace.h"
#include "pc98/video.h"
#include "pc98/zeroed_memory.h"

namespace pc98 {

// What drives the machine from outside (a host frontend): called when the
// program polls an empty key buffer, so that it may wait for input (real
// time) or move time on and type the next scripted key (virtual time)
// instead of letting the program spin.
class Host {
public:
    virtual ~Host() = default;
    virtual void idle(Machine& m, Micros deadline) = 0;
};

// A resident program hooked into a software interrupt ahead of the BIOS or DOS:
// returns true when it answered the call.
using Resident = std::function<bool(Machine&, Regs&)>;

class Machine {
public:
    Machine();  // the machine at start (see README): 25 rows, charger and fourth plane, no EGC
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static constexpr std::uint32_t linear(std::uint16_t seg, std::uint16_t off) {
        return ((static_cast<std::uint32_t>(seg) << 4) + off) & (kMemoryBytes - 1);
    }

    // Memory.
    std::uint8_t read8(std::uint16_t seg, std::uint16_t off);
    std::uint16_t read16(std::uint16_t seg, std::uint16_t off);  // little-endian
    void write8(std::uint16_t seg, std::uint16_t off, std::uint8_t value);
    void write16(std::uint16_t seg, std::uint16_t off, std::uint16_t value);

    // CPU string operations, each acting exactly as its single accesses in
    // order (the offset wrapping within the segment), with the address decoded
    // once per run of memory of one kind instead of once per access.
    void fill16(std::uint16_t seg, std::uint16_t off, std::uint16_t value, std::uint32_t count);  // REP STOSW
    // Zeros in conventional memory from seg:0 on (below the video memory):
    // a fresh program's block, most of which stays unused.
    void clear_ram(std::uint16_t seg, std::uint32_t bytes);
    void copy_to(std::uint16_t seg, std::uint16_t off, const std::uint8_t* bytes, std::uint32_t n);  // bytes in
    void copy_from(std::uint16_t seg, std::uint16_t off, std::uint8_t* bytes, std::uint32_t n);      // bytes out
    void move(std::uint16_t src_seg, std::uint16_t src_off, std::uint16_t dst_seg, std::uint16_t dst_off,
              std::uint32_t n);  // REP MOVSB
    // `rows` runs of `n` bytes in, each `stride` bytes after the one before
    // (a bitmap into the planes): copy_to row after row. repeat_rows_to puts
    // the same n bytes in every run (a box's row pattern).
    void copy_rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                      std::uint32_t n, std::uint32_t rows);
    void repeat_rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                        std::uint32_t n, std::uint32_t rows);
    // `rows` runs of `words` words, `stride` bytes apart: the first word
    // `first`, the words between FFFFh, the last `last` (one word: first AND
    // last). As repeat_rows_to with those bytes (a line's or a box's rows).
    void span_rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, std::uint32_t words,
                      std::uint16_t first, std::uint16_t last, std::uint32_t rows);

    // I/O ports. A port no chip answers reads FFh and ignores writes.
    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);

    // Software interrupts 18h, 21h, 28h, DCh (residents first).
    void intr(std::uint8_t vector, Regs& r);
    void install_resident(std::uint8_t vector, Resident handler);

    // Port accesses and interrupt functions nobody answered since power-on.
    const Unanswered& unanswered() const;
    const PortMap& ports() const;

    // The processor's interrupt flag (CLI/STI/PUSHF/POPF).
    bool interrupt_flag() const;
    void set_interrupt_flag(bool enabled);

    // A one-instruction delay loop of `iterations` turns. Each turn costs
    // kDelayLoopNanos of machine time; in real time the call also sleeps.
    static constexpr std::int64_t kDelayLoopNanos = 1860;  // 1500h turns = about 10 ms
    void delay_loop(std::uint32_t iterations);

    // Host side.
    void set_host(Host* host);  // null: virtual time advances by the slice
    void set_idle_slice(Micros slice);      // longest wait per empty poll (default 20 ms)
    void poll_empty();                      // called by the keyboard BIOS on an empty buffer
    // Ends the run without unwinding the program: from now on every poll of
    // an empty buffer finds ESC typed, without asking the host, so the
    // program takes the exit the user's ESC takes (a closed window, a signal,
    // a program that did not end after the final ESC). A flush of the buffer
    // still empties it.
    void request_stop();
    bool stop_requested() const;

    Clock& clock();
    Video& video();
    Keyboard& keyboard();
    Dos& dos();
    Beeper& beeper();
    CrtBios& crt_bios();  // for residents that hand a call on to the BIOS
    const CrtBios& crt_bios() const;
    const Clock& clock() const;
    const Video& video() const;
    const Keyboard& keyboard() const;
    const Dos& dos() const;
    const Beeper& beeper() const;

private:
    void bind_ports();  // io_map.cpp
    bool answer(std::uint8_t vector, Regs& r);
    std::uint8_t read8_high(std::uint32_t linear);
    std::uint16_t read16_bytes(std::uint16_t seg, std::uint16_t off);
    void write16_bytes(std::uint16_t seg, std::uint16_t off, std::uint16_t value);
    void rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                 std::uint32_t n, std::uint32_t rows, std::uint32_t step);
    // Rows across kinds of memory or the segment's end: copy_to row by row.
    void rows_by_row(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                     std::uint32_t n, std::uint32_t rows, std::uint32_t step);
    // Span rows across kinds of memory or the segment's end: word by word.
    void span_rows_by_words(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, std::uint32_t words,
                            std::uint16_t first, std::uint16_t last, std::uint32_t rows);

    ZeroedMemory ram_;  // conventional memory and what lies outside the video
    Clock clock_;
    Video video_;
    Grcg& grcg_;  // the video's charger, whose ports every line, box and glyph writes
    Keyboard keyboard_;
    Dos dos_;
    Beeper beeper_;
    KeyboardBios keyboard_bios_;
    CrtBios crt_bios_;
    BuzzerBios buzzer_bios_;
    PortMap ports_;
    Trace trace_;
    std::vector<std::pair<std::uint8_t, Resident>> residents_;
    Host* host_ = nullptr;
    Micros idle_slice_ = 20000;
    bool interrupt_flag_ = true;
    bool stop_requested_ = false;
};

inline Clock& Machine::clock() { return clock_; }
inline Video& Machine::video() { return video_; }
inline const Video& Machine::video() const { return video_; }
inline bool Machine::interrupt_flag() const { return interrupt_flag_; }
inline void Machine::set_interrupt_flag(bool enabled) { interrupt_flag_ = enabled; }
inline Keyboard& Machine::keyboard() { return keyboard_; }
inline const Clock& Machine::clock() const { return clock_; }
inline const Keyboard& Machine::keyboard() const { return keyboard_; }

// The single accesses: conventional memory directly, the rest decoded.
inline std::uint8_t Machine::read8(std::uint16_t seg, std::uint16_t off) {
    const std::uint32_t a = linear(seg, off);
    return a < kVideoStart ? ram_[a] : read8_high(a);
}

inline std::uint16_t Machine::read16(std::uint16_t seg, std::uint16_t off) {
    const std::uint32_t a = linear(seg, off);
    if (off != 0xFFFF && a + 1 < kVideoStart) return static_cast<std::uint16_t>(ram_[a] | (ram_[a + 1] << 8));
    return read16_bytes(seg, off);
}

inline void Machine::write8(std::uint16_t seg, std::uint16_t off, std::uint8_t value) {
    const std::uint32_t a = linear(seg, off);
    if (a < kVideoStart || !video_.write_claimed(a, value)) ram_[a] = value;
}

inline void Machine::write16(std::uint16_t seg, std::uint16_t off, std::uint16_t value) {
    const std::uint32_t a = linear(seg, off);
    if (off != 0xFFFF) {
        if (a + 1 < kVideoStart) {
            ram_[a] = static_cast<std::uint8_t>(value);
            ram_[a + 1] = static_cast<std::uint8_t>(value >> 8);
            return;
        }
        if (a >= kVideoStart && video_.write16_claimed(a, value)) return;
    }
    write16_bytes(seg, off, value);
}

// Rows that lie within one window of the video go to it as one run.
[[gnu::always_inline]] inline void Machine::rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                             std::uint32_t n, std::uint32_t rows, std::uint32_t step) {
    if (rows == 0 || n == 0) return;
    const std::uint32_t a = linear(seg, off);
    const std::uint64_t span = std::uint64_t{stride} * (rows - 1) + n;  // from the first byte to past the last
    if (span <= 0x10000u - off && span <= Video::region_end(a) - a && Video::claims(a)) {
        // A glyph's rows in one colour through the charger straight to the planes.
        std::uint32_t at;
        if (n == 2 && step == 2 && Video::plane_offset(a, at)) {
            const Video::Drawing& d = video_.drawing();
            if (const int colour = grcg_.rmw_colour(); colour >= 0 && !d.bank->overlaps(bytes, 2 * rows)) {
                grcg_runs::kBitmapRowsIn<std::uint16_t>[static_cast<unsigned>(colour)](d.bank->planes() + at, stride,
                                                                                       bytes, 2, rows);
                if (d.changes) d.changes->mark_plane_runs(at, stride, 2, rows);
                return;
            }
        }
        video_.write_rows(a, stride, bytes, n, rows, step);
        return;
    }
    rows_by_row(seg, off, stride, bytes, n, rows, step);
}

inline void Machine::copy_rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                                  std::uint32_t n, std::uint32_t rows) {
    rows_to(seg, off, stride, bytes, n, rows, n);
}

inline void Machine::repeat_rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride,
                                    const std::uint8_t* bytes, std::uint32_t n, std::uint32_t rows) {
    rows_to(seg, off, stride, bytes, n, rows, 0);
}

[[gnu::always_inline]] inline void Machine::span_rows_to(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, std::uint32_t words,
                                  std::uint16_t first, std::uint16_t last, std::uint32_t rows) {
    if (rows == 0 || words == 0) return;
    const std::uint32_t n = 2 * words;
    const std::uint32_t a = linear(seg, off);
    const std::uint64_t span = std::uint64_t{stride} * (rows - 1) + n;
    if (n <= kBytesPerRow && span <= 0x10000u - off && span <= Video::region_end(a) - a && Video::claims(a)) {
        // In one colour through the charger straight to the planes.
        std::uint32_t at;
        if (const int colour = grcg_.rmw_colour(); colour >= 0 && Video::plane_offset(a, at)) {
            const Video::Drawing& d = video_.drawing();
            grcg_runs::kSpanWordsIn[static_cast<unsigned>(colour)](d.bank->planes() + at, stride, words, first, last,
                                                                   rows);
            if (d.changes) d.changes->mark_plane_runs(at, stride, n, rows);
            return;
        }
        video_.write_span_rows(a, stride, words, first, last, rows);
        return;
    }
    span_rows_by_words(seg, off, stride, words, first, last, rows);
}

inline void Machine::out(std::uint16_t port, std::uint8_t value) {
    // The charger's two ports (as io_map.cpp lists them) straight to it.
    if (port == 0x7E) return grcg_.write_tile(value);
    if (port == 0x7C) return grcg_.write_mode(value);
    if (!ports_.write(port, value)) trace_.port_write(port, value);
}

// The machine of the run, as the device layer reaches it. Tests point it at a
// fresh machine; frontends at the one they own.
namespace detail {
extern Machine* current_machine;
}
inline Machine& machine() { return *detail::current_machine; }
void set_machine(Machine* m);

}  // namespace pc98
