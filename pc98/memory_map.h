// The memory map: where each kind of memory lies in the 1 MB address space,
// and the bytes of the BIOS work area that the machine's BIOS keeps.
//
//   00000h-003FFh   interrupt vectors                    conventional memory
//   00400h-005FFh   BIOS work area                       conventional memory
//   00600h-9FFFFh   DOS and programs                     conventional memory
//   A0000h-A1FFFh   text VRAM: a character word per cell
//   A2000h-A3FFFh   attribute VRAM: an attribute byte in the even byte of each cell
//   A8000h-AFFFFh   graphics plane 0 (blue)              of the drawn bank
//   B0000h-B7FFFh   graphics plane 1 (red)
//   B8000h-BFFFFh   graphics plane 2 (green)
//   E0000h-E7FFFh   graphics plane 3 (the fourth plane)
// Memory outside the video's regions is plain memory.
#pragma once

#include <array>
#include <cstdint>

namespace pc98 {

inline constexpr std::uint32_t kMemoryBytes = 0x100000;

// A range of linear addresses, `end` one past the last byte.
struct Region {
    std::uint32_t start, end;
    constexpr std::uint32_t size() const { return end - start; }
    constexpr bool holds(std::uint32_t a) const { return a - start < end - start; }
    constexpr std::uint16_t segment() const { return static_cast<std::uint16_t>(start >> 4); }  // offset 0 at start
};

inline constexpr Region kBiosWorkArea{0x00400, 0x00600};
inline constexpr Region kTextVram{0xA0000, 0xA2000};
inline constexpr Region kAttributeVram{0xA2000, 0xA4000};
// A text attribute byte: bit 0 shown (off: the cell is secret), bit 1
// blinking, bit 2 reverse, bit 3 underline, bit 4 vertical line (at the
// cell's left), bits 5-7 the colour (G R B).
inline constexpr std::uint8_t kAttributeShown = 0x01, kAttributeBlink = 0x02, kAttributeReverse = 0x04,
                              kAttributeUnderline = 0x08, kAttributeVerticalLine = 0x10;
inline constexpr int kAttributeColourShift = 5;
inline constexpr Region kPlane0{0xA8000, 0xB0000};
inline constexpr Region kPlane1{0xB0000, 0xB8000};
inline constexpr Region kPlane2{0xB8000, 0xC0000};
inline constexpr Region kPlane3{0xE0000, 0xE8000};

// The video's regions in address order, and the plane windows by plane.
inline constexpr std::array<Region, 6> kVideoRegions{kTextVram, kAttributeVram, kPlane0, kPlane1, kPlane2, kPlane3};
inline constexpr std::array<Region, 4> kPlaneWindows{kPlane0, kPlane1, kPlane2, kPlane3};

inline constexpr std::uint32_t kVideoStart = kVideoRegions.front().start;  // nothing of the video lies below
inline constexpr int kTextAreaBytes = static_cast<int>(kTextVram.size());
inline constexpr int kPlaneBytes = static_cast<int>(kPlane0.size());  // 32 KB per plane, 32000 shown

// Text and attribute VRAM lie back to back, and so do planes 0-2: each pair
// of windows is decoded as one range.
inline constexpr Region kTextMemory{kTextVram.start, kAttributeVram.end};
inline constexpr Region kPlanes012{kPlane0.start, kPlane2.end};
static_assert(kTextVram.end == kAttributeVram.start && kAttributeVram.size() == kTextVram.size());
static_assert(kPlane0.end == kPlane1.start && kPlane1.end == kPlane2.start);
static_assert(kPlane1.size() == kPlane0.size() && kPlane2.size() == kPlane0.size() && kPlane3.size() == kPlane0.size());

// ---- the BIOS work area: offsets in segment 0000h

inline constexpr std::uint16_t kBiosMachineFlags = 0x0501;  // bit 3 high resolution
inline constexpr std::uint16_t kKeyBufferStart = 0x0502;    // 16 key words
inline constexpr std::uint16_t kKeyBufferEnd = 0x0522;      // one past the last word
inline constexpr std::uint16_t kKeyHead = 0x0524;           // the next key to read
inline constexpr std::uint16_t kKeyTail = 0x0526;           // where the next key goes
inline constexpr std::uint16_t kKeyCount = 0x0528;
inline constexpr std::uint16_t kKeyDownMap = 0x052A;  // 16 bytes, bit n of byte k: scan 8k+n held
inline constexpr std::uint16_t kShiftStateByte = 0x053A;
inline constexpr std::uint16_t kBiosRasterLines = 0x053B;    // raster lines per text row - 1
inline constexpr std::uint16_t kBiosGraphicsFlags = 0x054C;  // bit 1 charger, bit 2 fourth plane
inline constexpr std::uint16_t kBiosGraphicsFlags2 = 0x054D; // bit 6 EGC, bit 2 GDC clock
inline constexpr int kKeyBufferSlots = (kKeyBufferEnd - kKeyBufferStart) / 2;

static_assert(kBiosWorkArea.holds(kBiosMachineFlags) && kBiosWorkArea.holds(kBiosGraphicsFlags2));

}  // namespace pc98
