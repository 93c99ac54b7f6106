// How the library's routines reach the machine: peek and poke by segment and
// offset, port input and output, software interrupts, CLI/STI, and the delay
// loop. Private to device/.
#pragma once

#include <cstdint>

#include "pc98/machine.h"

namespace zqio {

using pc98::Regs;

inline std::uint8_t peekb(unsigned seg, unsigned off) { return pc98::machine().read8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off)); }
inline std::uint16_t peekw(unsigned seg, unsigned off) { return pc98::machine().read16(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off)); }
inline void pokeb(unsigned seg, unsigned off, unsigned v) { pc98::machine().write8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), static_cast<std::uint8_t>(v)); }
inline void pokew(unsigned seg, unsigned off, unsigned v) { pc98::machine().write16(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), static_cast<std::uint16_t>(v)); }
// The string instructions: REP STOSW of `count` words, REP MOVSB of `n`
// bytes within the machine, and REP MOVSB between the machine and the
// library's own arrays (poke_rows: `rows` of them, each `stride` bytes on;
// poke_pattern: the same n bytes on every one of the rows).
inline void fillw(unsigned seg, unsigned off, unsigned v, unsigned count) { pc98::machine().fill16(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), static_cast<std::uint16_t>(v), count); }
inline void movedata(unsigned src_seg, unsigned src_off, unsigned dst_seg, unsigned dst_off, unsigned n) { pc98::machine().move(static_cast<std::uint16_t>(src_seg), static_cast<std::uint16_t>(src_off), static_cast<std::uint16_t>(dst_seg), static_cast<std::uint16_t>(dst_off), n); }
inline void poke_bytes(unsigned seg, unsigned off, const unsigned char* src, unsigned n) { pc98::machine().copy_to(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), src, n); }
[[gnu::always_inline]] inline void poke_rows(unsigned seg, unsigned off, unsigned stride, const unsigned char* src, unsigned n, unsigned rows) { pc98::machine().copy_rows_to(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), stride, src, n, rows); }
inline void poke_pattern(unsigned seg, unsigned off, unsigned stride, const unsigned char* src, unsigned n, unsigned rows) { pc98::machine().repeat_rows_to(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), stride, src, n, rows); }
// poke_span: rows of `words` words, the first `first`, those between FFFFh, the last `last`.
[[gnu::always_inline]] inline void poke_span(unsigned seg, unsigned off, unsigned stride, unsigned words, unsigned first, unsigned last, unsigned rows) { pc98::machine().span_rows_to(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), stride, words, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last), rows); }
inline void peek_bytes(unsigned seg, unsigned off, unsigned char* dst, unsigned n) { pc98::machine().copy_from(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), dst, n); }
inline std::uint8_t inportb(unsigned port) { return pc98::machine().in(static_cast<std::uint16_t>(port)); }
inline void outportb(unsigned port, unsigned v) { pc98::machine().out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(v)); }
inline void int86(unsigned vector, Regs& r) { pc98::machine().intr(static_cast<std::uint8_t>(vector), r); }
inline bool save_flags() { return pc98::machine().interrupt_flag(); }  // PUSHF
inline void restore_flags(bool f) { pc98::machine().set_interrupt_flag(f); }  // POPF
inline void disable() { pc98::machine().set_interrupt_flag(false); }  // CLI
inline void enable() { pc98::machine().set_interrupt_flag(true); }    // STI
inline void delay_loop(std::uint32_t n) { pc98::machine().delay_loop(n); }

// The program's own data block: the library keeps its DOS call buffers here
// (file names, strings, key definitions), since DS:DX must point into the
// machine's memory.
inline unsigned data_seg() { return pc98::machine().dos().data_segment(); }

}  // namespace zqio
