// What a run of the program must give back to DOS: its memory blocks, the
// function-key table (cursor keys included), the line mode, the cursor, the
// function-key line, the CTRL+C, STOP and critical-error vectors, the palette
// mode and graphics switch, and the text screen under the window. Taken
// before and after a run and compared; used by the soak test and the fuzzers.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pc98/machine.h"

namespace zq_soak {

struct MachineSnapshot {
    std::vector<pc98::MemoryBlock> blocks;
    std::array<std::uint8_t, pc98::kKeyTableBytes> key_table{};
    bool function_key_line = false;
    std::uint8_t crt_mode = 0;
    int text_rows = 0;
    bool cursor_shown = false;
    std::array<std::uint32_t, 3> vectors{};  // 06h, 23h, 24h as segment:offset
    bool analog = false;
    bool graphics_on = false;
    std::vector<std::uint8_t> text;  // text VRAM, then attribute VRAM

    static MachineSnapshot take(pc98::Machine& m)
    {
        MachineSnapshot s;
        s.blocks = m.dos().memory_blocks();
        s.key_table = m.dos().key_table();
        s.function_key_line = m.dos().function_key_line_shown();
        s.crt_mode = m.crt_bios().mode();
        s.text_rows = m.video().text_rows();
        s.cursor_shown = m.video().cursor().shown;
        const std::uint8_t numbers[3] = {0x06, 0x23, 0x24};
        for (int i = 0; i < 3; ++i) {
            pc98::Regs r;
            r.ax = static_cast<std::uint16_t>(0x3500 | numbers[i]);
            m.intr(0x21, r);
            s.vectors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(r.es) << 16 | r.bx;
        }
        s.analog = m.video().analog_mode();
        s.graphics_on = m.video().graphics_on();
        const std::uint8_t* t = m.video().text_vram();
        const std::uint8_t* a = m.video().attribute_vram();
        s.text.assign(t, t + 0x2000);
        s.text.insert(s.text.end(), a, a + 0x2000);
        return s;
    }
};

// Empty when `after` gives back everything `before` had, else one line per
// difference.
inline std::string differences(const MachineSnapshot& before, const MachineSnapshot& after)
{
    std::ostringstream out;
    auto chain = [](const std::vector<pc98::MemoryBlock>& blocks) {
        std::ostringstream s;
        for (const auto& b : blocks) s << std::hex << b.segment << ":" << b.paragraphs << "/" << b.owner << " ";
        return s.str();
    };
    if (chain(before.blocks) != chain(after.blocks))
        out << "memory blocks: " << chain(before.blocks) << "became " << chain(after.blocks) << "\n";
    for (std::size_t i = 0; i < before.key_table.size(); ++i) {
        if (before.key_table[i] != after.key_table[i]) {
            out << "function-key table differs from byte " << i << "\n";
            break;
        }
    }
    if (before.function_key_line != after.function_key_line) out << "function-key line\n";
    if (before.crt_mode != after.crt_mode || before.text_rows != after.text_rows) out << "line mode\n";
    if (before.cursor_shown != after.cursor_shown) out << "cursor\n";
    for (std::size_t i = 0; i < before.vectors.size(); ++i)
        if (before.vectors[i] != after.vectors[i]) out << "break vector " << i << "\n";
    if (before.analog != after.analog) out << "palette mode\n";
    if (before.graphics_on != after.graphics_on) out << "graphics display\n";
    // Row 25 is the function-key line, which DOS draws itself.
    const std::size_t shown = 24 * 80 * 2;
    for (std::size_t i = 0; i < shown; ++i) {
        if (before.text[i] != after.text[i] || before.text[0x2000 + i] != after.text[0x2000 + i]) {
            out << "text screen differs at cell " << i / 2 << "\n";
            break;
        }
    }
    return out.str();
}

}  // namespace zq_soak
