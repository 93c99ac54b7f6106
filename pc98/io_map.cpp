// The I/O map: every port of the machine, the chip that answers it and what a
// read and a write of it do, in one place (as memory_map.h lists the memory).
// A port not listed is answered by no chip: it reads FFh, a write vanishes,
// and the machine reports it (trace.h). The device layer's names for these
// ports (device/zq_ports.h) are held to this listing by a test.
//
// Each line's handlers are plain functions of the chip that answers, so an
// access is one call of the chip's own routine. A charger write (7Ch, 7Eh)
// comes with every line, box and glyph the library draws: Machine::out hands
// those two to the charger itself, as listed here.
#include "pc98/gdc.h"
#include "pc98/grcg.h"
#include "pc98/machine.h"
#include "pc98/palette.h"

namespace pc98 {

void Machine::bind_ports() {
    using u8 = std::uint8_t;
    PortMap& io = ports_;
    Video& video = video_;
    Gdc& text_gdc = video.text_gdc();
    Gdc& graphics_gdc = video.graphics_gdc();
    Grcg& grcg = video.grcg();
    Palette& palette = video.palette();

    io.map(0x37, "system port C")
        .write("bit set/reset: 06h sounds the beeper (bit 3 off), 07h silences it", beeper_,
               [](Beeper& b, u8 v) { b.write_control(v); });
    io.map(0x41, "keyboard")
        .read("the latest scan code, bit 7 on release", keyboard_, [](Keyboard& k) { return k.read_data(); });
    io.map(0x60, "text GDC")
        .read("status", text_gdc, [](Gdc& g) { return g.read_status(); })
        .write("parameter", text_gdc, [](Gdc& g, u8 v) { g.write_parameter(v); });
    io.map(0x62, "text GDC")
        .read("data", text_gdc, [](Gdc& g) { return g.read_data(); })
        .write("command", text_gdc, [](Gdc& g, u8 v) { g.write_command(v); });
    io.map(0x68, "mode flip-flop 1")
        .write("flip-flop number * 2 + value (4: 400 lines)", video, [](Video& d, u8 v) { d.write_mode_flipflop1(v); });
    io.map(0x6A, "mode flip-flop 2")
        .write("flip-flop number * 2 + value (0: 00h 8 colours, 01h 16 colours)", video,
               [](Video& d, u8 v) { d.write_mode_flipflop2(v); });
    io.map(0x7C, "graphic charger")
        .write("mode: on, read-modify-write, planes left out", grcg, [](Grcg& g, u8 v) { g.write_mode(v); });
    io.map(0x7E, "graphic charger")
        .write("the tiles, planes 0-3 in turn", grcg, [](Grcg& g, u8 v) { g.write_tile(v); });
    io.map(0xA0, "graphics GDC")
        .read("status", graphics_gdc, [](Gdc& g) { return g.read_status(); })
        .write("parameter", graphics_gdc, [](Gdc& g, u8 v) { g.write_parameter(v); });
    io.map(0xA2, "graphics GDC")
        .read("data", graphics_gdc, [](Gdc& g) { return g.read_data(); })
        .write("command", graphics_gdc, [](Gdc& g, u8 v) { g.write_command(v); });
    io.map(0xA4, "bank selector")
        .read("the graphics bank shown", video, [](Video& d) { return static_cast<u8>(d.displayed_bank()); })
        .write("the graphics bank shown", video, [](Video& d, u8 v) { d.set_displayed_bank(v); });
    io.map(0xA6, "bank selector")
        .read("the graphics bank drawn on", video, [](Video& d) { return static_cast<u8>(d.drawn_bank()); })
        .write("the graphics bank drawn on", video, [](Video& d, u8 v) { d.set_drawn_bank(v); });
    io.map(0xA8, "palette")
        .read("16 colours: the entry chosen; 8 colours: colours 3 and 7", palette, [](Palette& p) { return p.read(0); })
        .write("16 colours: choose an entry; 8 colours: colours 3 and 7", palette,
               [](Palette& p, u8 v) { p.write(0, v); });
    io.map(0xAA, "palette")
        .read("16 colours: the entry's green; 8 colours: colours 1 and 5", palette, [](Palette& p) { return p.read(1); })
        .write("16 colours: the entry's green; 8 colours: colours 1 and 5", palette,
               [](Palette& p, u8 v) { p.write(1, v); });
    io.map(0xAC, "palette")
        .read("16 colours: the entry's red; 8 colours: colours 2 and 6", palette, [](Palette& p) { return p.read(2); })
        .write("16 colours: the entry's red; 8 colours: colours 2 and 6", palette,
               [](Palette& p, u8 v) { p.write(2, v); });
    io.map(0xAE, "palette")
        .read("16 colours: the entry's blue; 8 colours: colours 0 and 4", palette, [](Palette& p) { return p.read(3); })
        .write("16 colours: the entry's blue; 8 colours: colours 0 and 4", palette,
               [](Palette& p, u8 v) { p.write(3, v); });
}

}  // namespace pc98
