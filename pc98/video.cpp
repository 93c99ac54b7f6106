// Placeholder until the display devices land.
#include "pc98/video.h"

#include "pc98/machine.h"

namespace pc98 {

struct Video::State {
    std::array<std::uint8_t, 0x4000> text{};
    std::array<std::array<std::array<std::uint8_t, kPlaneBytes>, 4>, 2> planes{};
};

Video::Video(Machine& m) : m_(m), s_(std::make_unique<State>()) {}
Video::~Video() = default;
void Video::reset() { *s_ = State{}; }
bool Video::claims(std::uint32_t a) { return (a >= 0xA0000 && a < 0xA4000) || (a >= 0xA8000 && a < 0xC0000) || (a >= 0xE0000 && a < 0xE8000); }
std::uint8_t Video::mem_read(std::uint32_t a) { return a < 0xA4000 ? s_->text[a - 0xA0000] : 0; }
void Video::mem_write(std::uint32_t a, std::uint8_t v) { if (a < 0xA4000) s_->text[a - 0xA0000] = v; }
bool Video::port_in(std::uint16_t, std::uint8_t&) { return false; }
bool Video::port_out(std::uint16_t, std::uint8_t) { return false; }
bool Video::int18(Regs&) { return false; }
const std::uint8_t* Video::text_vram() const { return s_->text.data(); }
const std::uint8_t* Video::attribute_vram() const { return s_->text.data() + 0x2000; }
const std::uint8_t* Video::plane(int bank, int index) const { return s_->planes[bank][index].data(); }
int Video::displayed_bank() const { return 0; }
int Video::drawn_bank() const { return 0; }
bool Video::graphics_on() const { return false; }
bool Video::text_on() const { return true; }
bool Video::analog_mode() const { return false; }
Rgb4 Video::analog_palette(int) const { return {}; }
std::uint8_t Video::digital_palette(int c) const { return static_cast<std::uint8_t>(c); }
std::uint8_t Video::crt_mode() const { return 0; }
int Video::text_rows() const { return 25; }
int Video::raster_lines_per_row() const { return 16; }
CursorState Video::cursor() const { return {}; }
std::bitset<kScreenHeight> Video::take_dirty_rows() { return {}; }

}  // namespace pc98
